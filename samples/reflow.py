#!/usr/bin/env python3
"""Reflows the English samples to one paragraph per line.

The texts came hard-wrapped at about 70 characters, so a context or a
paragraph view stopped at an arbitrary line break. A paragraph is a run of
non-blank lines between blank lines; its lines are stripped and joined with
single spaces. A run whose lines are all indented is verse, a table of
contents, an address or a row of asterisks, and keeps its lines as they are;
so do headings, which stand alone between blank lines anyway. Blank lines
stay where they are. The bytes stay Windows-1252 and the line ends CR LF.

The underscores of the texts are all plain-text italics (_Adieu_): they are
dropped. In a corpus an underscore joins a word to its tag, so a paragraph
holding three of them reads as tagged text when the format is detected from
it, and a search for Adieu would miss _Adieu_.

Usage: samples/reflow.py [FILE...]   (default: every samples/en/*.txt)
Running it again changes nothing.
"""
import pathlib
import sys


def reflow(text: bytes) -> bytes:
    lines = text.replace(b"_", b"").split(b"\r\n")
    ended = lines and lines[-1] == b""
    if ended:
        lines.pop()
    out, run = [], []

    def flush():
        if all(line[:1] in (b" ", b"\t") for line in run):
            out.extend(run)
        else:
            out.append(b" ".join(line.strip() for line in run))
        run.clear()

    for line in lines:
        if line.strip():
            run.append(line)
            continue
        if run:
            flush()
        out.append(line)
    if run:
        flush()
    return b"\r\n".join(out) + (b"\r\n" if ended else b"")


def main(paths):
    if not paths:
        paths = sorted(pathlib.Path(__file__).resolve().parent.joinpath("en").glob("*.txt"))
    for path in map(pathlib.Path, paths):
        before = path.read_bytes()
        rest = before.replace(b"\r\n", b"")
        if b"\n" in rest or b"\r" in rest:
            sys.exit(f"{path}: line ends are not all CR LF")
        after = reflow(before)
        if after != before:
            path.write_bytes(after)
            crlf = b"\r\n"
            print(f"{path}: {before.count(crlf)} -> {after.count(crlf)} lines")


if __name__ == "__main__":
    main(sys.argv[1:])
