#!/usr/bin/env python3
"""Expected values for MeasuresTest.cpp, computed once from the published
formulas with 50-digit arithmetic (mpmath), independently of the C++ code.

    python3 tests/collocation/measure_vectors.py

Sources of the formulas:
  MI          Church & Hanks 1990: log2(O*N / (Fn*Fc*k))
  MI3         Daille 1994: log2(O^3*N / (Fn*Fc*k))
  z-score     Berry-Rogghe 1973: p = Fc/(N-Fn), E = p*Fn*k, (O-E)/sqrt(E*(1-p))
  t-score     Church, Gale, Hanks & Hindle 1991: (O - Fn*Fc*k/N)/sqrt(O)
  log-log     log2(MI) * log2(O), the product this program defines
  G2          Dunning 1993: 2 * sum O_ij ln(O_ij/E_ij) over the 2x2 table
  Dice        Dice 1945 (Smadja, McKeown & Hatzivassiloglou 1996): 2O/(Fn+Fc)
  logDice     Rychly 2008: 14 + log2(2O/(Fn+Fc))
  keyness LL  Rayson & Garside 2000: 2 * (a ln(a/E1) + b ln(b/E2))
  chi-square  Pearson, 2x2 (term / other tokens by corpus), no continuity correction
  Log Ratio   Hardie 2014: log2((a/C)/(b/D)), 0.5 for a zero frequency
Here G2 is computed in its entropy form, 2*(sum x ln x over cells - over row
sums - over column sums + N ln N), unlike the code's per-cell ratios.
"""
import struct
from mpmath import mp, mpf, log, sqrt

mp.dps = 50


def log2(x):
    return log(x) / log(2)


def xlnx(x):
    return x * log(x) if x > 0 else mpf(0)


def colloc(N, S, Fn, Fc, O):
    N, S, Fn, Fc, O = map(mpf, (N, S, Fn, Fc, O))
    out = {}
    for span, k in (("span", S), ("nospan", mpf(1))):
        mi = log2(O * N / (Fn * Fc * k))
        p = Fc / (N - Fn)
        E = p * Fn * k
        out["MI", span] = mi
        out["MI3", span] = log2(O ** 3 * N / (Fn * Fc * k))
        out["Z", span] = (O - E) / sqrt(E * (1 - p))
        out["T", span] = (O - Fn * Fc * k / N) / sqrt(O)
        out["LogLog", span] = log2(mi) * log2(O) if mi > 0 else mpf(0)
    cells = [O, Fn - O, Fc - O, N - Fn - Fc + O]
    out["LL"] = 2 * (sum(xlnx(c) for c in cells) - xlnx(Fn) - xlnx(N - Fn) - xlnx(Fc) - xlnx(N - Fc) + xlnx(N))
    out["Dice"] = 2 * O / (Fn + Fc)
    out["LogDice"] = 14 + log2(2 * O / (Fn + Fc))
    return out


def keyness(a, b, C, D):
    a, b, C, D = map(mpf, (a, b, C, D))
    E1 = C * (a + b) / (C + D)
    E2 = D * (a + b) / (C + D)
    ll = 2 * ((a * log(a / E1) if a else 0) + (b * log(b / E2) if b else 0))
    obs = [a, b, C - a, D - b]
    exp = [E1, E2, C - E1, D - E2]
    chi = sum((o - e) ** 2 / e for o, e in zip(obs, exp) if e)
    fa, fb = (a or mpf("0.5")), (b or mpf("0.5"))
    lr = log2((fa / C) / (fb / D))
    return ll, chi, lr


def f32(x):
    return struct.unpack("f", struct.pack("f", float(x)))[0]


def float_rounded_g2(N, Fn, Fc, O):
    """The same G2 in its entropy form with the three partial sums rounded to
    32-bit floats, as an earlier implementation did."""
    N, Fn, Fc, O = map(mpf, (N, Fn, Fc, O))
    A = f32(xlnx(O) + xlnx(Fn - O) + xlnx(Fc - O) + xlnx(N - Fn - Fc + O))
    B = f32(xlnx(Fn) + xlnx(Fc) + xlnx(N - Fn) + xlnx(N - Fc))
    T = f32(xlnx(N))
    return 2 * (A - B + T)


COLLOC = [
    (1_000_000, 10, 500, 2_000, 40),
    (1_000_000, 10, 500, 2_000, 5),
    (10_000, 8, 20, 300, 20),
    (10_000, 8, 50, 8, 8),
    (100_000_000, 10, 50_000, 80_000, 1_200),
    (5_000_000_000, 10, 3_000_000, 3_000_000_000, 2_000_000),
]
KEYNESS = [
    (23, 551, 263, 8870),
    (10, 10, 1000, 1000),
    (50, 0, 10_000, 1_000_000),
    (0, 40, 10_000, 1_000_000),
    (12_345, 2_000, 100_000_000, 50_000_000),
    (1_000_000, 3_500_000, 3_000_000_000, 4_000_000_000),
    (1000, 500, 1000, 500),
]

if __name__ == "__main__":
    for row in COLLOC:
        v = colloc(*row)
        print("colloc", row)
        for key in ("MI", "MI3", "Z", "T", "LogLog"):
            print(f"  {key:7s} span {mp.nstr(v[key, 'span'], 12):>22s}  nospan {mp.nstr(v[key, 'nospan'], 12):>22s}")
        for key in ("LL", "Dice", "LogDice"):
            print(f"  {key:7s} {mp.nstr(v[key], 12):>22s}")
    for row in KEYNESS:
        ll, chi, lr = keyness(*row)
        print("keyness", row, "LL", mp.nstr(ll, 12), "chi2", mp.nstr(chi, 12), "LogRatio", mp.nstr(lr, 12))
    N, S, Fn, Fc, O = COLLOC[4]
    print("float-rounded G2 at N = 100 million:", float_rounded_g2(N, Fn, Fc, O),
          "exact:", mp.nstr(colloc(N, S, Fn, Fc, O)["LL"], 12))
