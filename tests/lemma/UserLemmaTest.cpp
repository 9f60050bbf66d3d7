/*
 * Tests TUserLemma and TPOSCategory, which read a list file of name, separator and value lines,
 * and the free functions LemmatizeText and ExpandForms, which apply any TLemma to a
 * space-separated text. GetLemma maps a word to the value of its line, and GetForms builds a
 * bracketed, escaped pattern alternation of every name whose value matches. TListFile writes each
 * list into a temporary folder and keeps it there while the list is in use. TMapLemma records each
 * word it is asked for, so the tests can check how the free functions split a text into tokens.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "lemma/Lemma.h"

namespace korvelin {
namespace {

using test::TTempDir;

// A list file written into a temporary folder, kept as long as the lemma.
struct TListFile {
  // Dir must be declared before Path, because members are built in declaration order and Path's
  // initializer writes the file through Dir.
  TTempDir Dir;
  std::string Path;
  explicit TListFile(std::string_view text) : Path(Dir.Write("list.txt", text)) {}
};

TEST(UserLemma, WentGoesGone) {
  // The lines end in CR LF; a lookup trims spaces and tabs and folds ASCII case, and an unknown
  // word comes back exactly as given.
  TListFile file("went=go\r\ngoes=go\r\ngone=go\r\n");
  TUserLemma list(file.Path);
  EXPECT_EQ(list.GetLemma("WENT"), "go");
  EXPECT_EQ(list.GetLemma(" gone\t"), "go");
  EXPECT_EQ(list.GetLemma("go"), "go");
  EXPECT_EQ(list.GetLemma("Ran"), "Ran");
  // The queried lemma comes first, trimmed but with its case kept, and the names follow in file
  // order.
  EXPECT_EQ(list.GetForms("go"), "(go|went|goes|gone)");
  EXPECT_EQ(list.GetForms(" GO "), "(GO|went|goes|gone)");
  EXPECT_EQ(list.GetForms("run"), "(run)");
}

TEST(UserLemma, TheLastOfSeveralLinesWithOneNameWins) {
  const struct {
    const char* text;
    const char* lemma;
  } cases[] = {
      {"dogs=dog\ndogs=doggy\n", "doggy"},
      {"dogs=doggy\ndogs=dog\n", "dog"},
      {"dogs=dog\nDOGS=doggy\n", "doggy"},  // names differ in case only
      {"dogs=dog\ndogs=\n", "dogs"},         // the last line has no value
  };
  // When names repeat, the last line wins, and names that differ only in case count as the same
  // name; an empty value gives back the word itself.
  for (const auto& c : cases) {
    TListFile file(c.text);
    TUserLemma list(file.Path);
    EXPECT_EQ(list.GetLemma("dogs"), c.lemma) << c.text;
  }
  TListFile file("dogs=dog\ndogs=doggy\n");
  TUserLemma list(file.Path);
  // Forms come from every line, found or not by GetLemma.
  EXPECT_EQ(list.GetForms("dog"), "(dog|dogs)");
  // "dogs" appears under both values, because GetForms scans all lines and does not use the
  // winning entry.
  EXPECT_EQ(list.GetForms("doggy"), "(doggy|dogs)");
}

TEST(UserLemma, NamesAreTakenAsWrittenAndValuesTrimmedOnLookup) {
  TListFile file(
      "walk\n"            // no separator: kept, never found
      "sat =sit\n"        // the space belongs to the name
      "ran= run \n"       // and here to the value
      "=nothing\n"
      "eq=a=b\n"
      "x=\n"
      "\xC9T\xC9=summer\n"   // Windows-1252 upper half: not folded
      "\xB9\xFB=\xB9\xFB\xCA\xB5\n");  // GBK
  TUserLemma list(file.Path);
  // All eight lines are kept, including the one without a separator and the one with an empty
  // name. A line is split at its first separator only, as the "eq" line shows.
  EXPECT_EQ(list.List().Count(), 8);
  const struct {
    const char* word;
    const char* lemma;
  } cases[] = {
      {"walk", "walk"},   {"sat", "sat"},          {"sat ", "sat"},      {"ran", "run"},
      {"RAN", "run"},     {"nothing", "nothing"},  {"eq", "a=b"},        {"x", "x"},
      {"\xC9T\xC9", "summer"}, {"\xC9t\xC9", "summer"}, {"\xE9T\xE9", "\xE9T\xE9"},
      {"\xB9\xFB", "\xB9\xFB\xCA\xB5"},
  };
  // Names keep their spaces, so " sat " trims to "sat", which matches no stored name. Values are
  // trimmed on lookup, and bytes above 0x7F are compared exactly.
  for (const auto& c : cases) EXPECT_EQ(list.GetLemma(c.word), c.lemma) << c.word;

  // Forms compare the value as written, with ASCII letters folded.
  EXPECT_EQ(list.GetForms("run"), "(run)");
  EXPECT_EQ(list.GetForms(" run "), "(run)");
  // The value "sit" matches, so the name "sat " is listed with its trailing space. The value " run
  // " is compared untrimmed and never matches "run".
  EXPECT_EQ(list.GetForms("sit"), "(sit|sat )");
  EXPECT_EQ(list.GetForms("SIT"), "(SIT|sat )");
  EXPECT_EQ(list.GetForms("a=b"), "(a=b|eq)");
  EXPECT_EQ(list.GetForms("nothing"), "(nothing)");  // no empty alternative
  EXPECT_EQ(list.GetForms("walk"), "(walk)");
  EXPECT_EQ(list.GetForms("SUMMER"), "(SUMMER|\xC9T\xC9)");
}

// CR, LF and CR LF line ends are all accepted, mixed or unterminated, and a CR LF pair never
// yields an extra empty entry.
TEST(UserLemma, ReadsEveryLineEnd) {
  const char* texts[] = {
      "went=go\r\ngoes=go\r\nwalked=walk",
      "went=go\ngoes=go\nwalked=walk\n",
      "went=go\rgoes=go\rwalked=walk\r",
      "went=go\r\ngoes=go\rwalked=walk\n",
  };
  for (const char* text : texts) {
    TListFile file(text);
    TUserLemma list(file.Path);
    EXPECT_EQ(list.List().Count(), 3) << text;
    EXPECT_EQ(list.GetLemma("went"), "go") << text;
    EXPECT_EQ(list.GetLemma("walked"), "walk") << text;
    EXPECT_EQ(list.GetForms("go"), "(go|went|goes)") << text;
    EXPECT_EQ(list.GetForms("walk"), "(walk|walked)") << text;
  }
}

TEST(UserLemma, OtherSeparator) {
  TListFile file("went\tgo\ngoes=go\n");
  // With a tab as the separator, the "goes=go" line has no separator, so "goes" is not found.
  TUserLemma list(file.Path, '\t');
  EXPECT_EQ(list.GetLemma("went"), "go");
  EXPECT_EQ(list.GetLemma("goes"), "goes");
  EXPECT_EQ(list.GetForms("go"), "(go|went)");
}

TEST(UserLemma, Failures) {
  EXPECT_KV_ERROR(TUserLemma(""), "Please specify a lemma list!");
  EXPECT_KV_ERROR(TUserLemma(" \t "), "Please specify a lemma list!");
  EXPECT_KV_ERROR(TPOSCategory(""), "Please specify a lemma list!");

  TTempDir dir;
  const std::string missing = dir / "missing.txt";
  // A missing file and a directory fail the same way. rfind at position 0 checks that the message
  // starts with the given text.
  for (const std::string& path : {missing, dir.path()}) {
    try {
      TUserLemma list(path);
      ADD_FAILURE() << "no error for " << path;
    } catch (const EKorvelinError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"" + path + "\". ", 0), 0u) << e.what();
    }
  }

  TListFile file("went=go\n");
  TUserLemma list(file.Path);
  for (const char* blank : {"", "  ", "\t\r\n"}) {
    // A blank word is refused, and the GetForms message names GetType.
    EXPECT_KV_ERROR(list.GetLemma(blank), "GetLemma:Invalid input!");
    EXPECT_KV_ERROR(list.GetForms(blank), "GetType:Invalid input!");
  }
}

// Forms and tags read from a list go into patterns as literals.
TEST(UserLemma, FormsAreQuotedForPatterns) {
  TListFile file("st.=saint\nsaints=saint\na|b=or\n.*=NOUN\nNN(1)=NOUN\n\xB0.=x\n");
  TUserLemma list(file.Path);
  // Pattern metacharacters are escaped with a backslash. After a byte above 0x7F, an empty group
  // is inserted before the next escaped character.
  EXPECT_EQ(list.GetForms("saint"), "(saint|st\\.|saints)");
  EXPECT_EQ(list.GetForms("or"), "(or|a\\|b)");
  EXPECT_EQ(list.GetForms("x"), "(x|\xB0(?:)\\.)");
  EXPECT_EQ(list.GetForms("a+"), "(a\\+)");  // the lemma is a name from a list as well
  TPOSCategory tags(file.Path);
  // Unlike TUserLemma, TPOSCategory leaves the queried lemma out of its forms and lists only the
  // tags.
  EXPECT_EQ(tags.GetForms("NOUN"), "(\\.\\*|NN\\(1\\))");
  EXPECT_EQ(tags.GetForms("or"), "(a\\|b)");
}

TEST(POSCategory, ListsTheTagsOfACategory) {
  TListFile file("NN1=NOUN\nNN2=NOUN\nVV0=verb \nJJ=ADJ\n");
  TPOSCategory list(file.Path);
  EXPECT_EQ(list.GetLemma("nn1"), "NOUN");
  EXPECT_EQ(list.GetLemma("VV0"), "verb");
  EXPECT_EQ(list.GetLemma("XX"), "XX");
  EXPECT_EQ(list.GetForms("NOUN"), "(NN1|NN2)");
  EXPECT_EQ(list.GetForms(" noun "), "(NN1|NN2)");
  EXPECT_EQ(list.GetForms("ADJ"), "(JJ)");
  // GetLemma trims the value to "verb", but GetForms compares it as written, so nothing matches.
  // ExpandForms then keeps the token if it is alone and drops it otherwise.
  EXPECT_EQ(list.GetForms("VERB"), "");  // the value is "verb " as written
  EXPECT_EQ(ExpandForms(list, "VERB"), "VERB");
  EXPECT_EQ(ExpandForms(list, "NOUN ADJ"), "(NN1|NN2) (JJ)");
  EXPECT_EQ(ExpandForms(list, "NOUN VERB"), "(NN1|NN2)");
  EXPECT_EQ(LemmatizeText(list, "nn2 jj"), "NOUN ADJ");
  EXPECT_KV_ERROR(list.GetForms(" "), "GetType:Invalid input!");
}

// A lookup that remembers what it was asked.
class TMapLemma : public TLemma {
 public:
  std::map<std::string, std::string> Lemmas;
  // Asked records every argument in call order, so the tests can see which tokens were looked up.
  std::vector<std::string> Asked;
  std::string GetLemma(std::string_view word) override {
    Asked.emplace_back(word);
    const auto found = Lemmas.find(std::string(word));
    return found == Lemmas.end() ? std::string(word) : found->second;
  }
  std::string GetForms(std::string_view lemma) override {
    Asked.emplace_back(lemma);
    return "<" + std::string(lemma) + ">";
  }
};

TEST(LemmatizeText, AppliesTheLookupToEachToken) {
  const struct {
    const char* text;
    const char* result;
    std::vector<std::string> asked;
  } cases[] = {
      {"went home", "go home", {"went", "home"}},
      {"  went\t", "go", {"went"}},
      {"the cat", "cat", {"the", "cat"}},           // an empty lemma drops out
      {"cat the", "cat", {"cat", "the"}},
      {"the a", "the a", {"the", "a"}},             // all empty: the text itself
      {" the ", "the", {"the"}},
      {"went  home", "go  home", {"went", "", "home"}},  // the empty token is asked too
      {"went\thome", "went\thome", {"went\thome"}},     // only spaces separate
      {"", "", {""}},
  };
  // The text is trimmed and split on single spaces only. A word whose lemma is empty drops out,
  // unless every lemma is empty, and an empty token between two spaces is still looked up and
  // keeps its slot.
  for (const auto& c : cases) {
    TMapLemma map;
    map.Lemmas = {{"went", "go"}, {"the", ""}, {"a", ""}};
    EXPECT_EQ(LemmatizeText(map, c.text), c.result) << c.text;
    EXPECT_EQ(map.Asked, c.asked) << c.text;
  }

  TMapLemma map;
  EXPECT_EQ(ExpandForms(map, " went  home "), "<went> <> <home>");
  EXPECT_EQ(map.Asked, (std::vector<std::string>{"went", "", "home"}));
}

TEST(LemmatizeText, WithAUserList) {
  TListFile file("went=go\ngoes=go\nchildren=child\n");
  TUserLemma list(file.Path);
  EXPECT_EQ(LemmatizeText(list, "children went"), "child go");
  EXPECT_EQ(LemmatizeText(list, " WENT "), "go");
  EXPECT_EQ(ExpandForms(list, "go run"), "(go|went|goes) (run)");
  EXPECT_EQ(ExpandForms(list, "child"), "(child|children)");
  // Two spaces in a row give an empty token, which a list refuses.
  EXPECT_KV_ERROR(LemmatizeText(list, "went  goes"), "GetLemma:Invalid input!");
  EXPECT_KV_ERROR(ExpandForms(list, "go  run"), "GetType:Invalid input!");
  EXPECT_KV_ERROR(LemmatizeText(list, "  "), "GetLemma:Invalid input!");
}

}  // namespace
}  // namespace korvelin
