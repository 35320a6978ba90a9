/*
 * Exercises TStringList: sorted insertion and lookup among equal keys, duplicate policies and case
 * sensitivity, text splitting and comma or delimited quoting, name=value access, UTF-8 files with
 * a byte order mark, owned objects, and change events batched by update brackets. Each test builds
 * its own list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/classes/StringList.h"

namespace kw {
namespace {

// Copies the entries by index, so whole lists can be compared with EXPECT_EQ.
std::vector<std::string> Items(const TStrings& L) {
  std::vector<std::string> v;
  for (int i = 0; i < L.GetCount(); ++i) v.push_back(L.Get(i));
  return v;
}

// Comparison ignores case by default, and an equal key goes ahead of the existing ones. Trace:
// [alpha, beta], then BETA at 1 gives [alpha, BETA, beta], then Beta at 1 gives [alpha, Beta,
// BETA, beta], then gamma at 4.
TEST(StringList, SortedInsertGoesAheadOfEqualKeys) {
  TStringList l;
  l.SetSorted(true);
  l.SetDuplicates(dupAccept);
  TObject first, second, third;
  l.AddObject("beta", &first);
  l.AddObject("alpha", nullptr);
  EXPECT_EQ(l.AddObject("BETA", &second), 1);
  EXPECT_EQ(l.AddObject("Beta", &third), 1);
  l.AddObject("gamma", nullptr);
  EXPECT_EQ(Items(l), (std::vector<std::string>{"alpha", "Beta", "BETA", "beta", "gamma"}));
  int index = -1;
  EXPECT_TRUE(l.Find("bEtA", index));
  EXPECT_EQ(index, 1) << "Find gives the first of the equal keys";
  EXPECT_EQ(l.GetObject(index), &third) << "the newest duplicate wins a lookup";
  EXPECT_EQ(l.IndexOf("beta"), 1);
  // A failed Find still sets index to the insertion point: "b" would go before Beta at 1, and
  // "zeta" past the end at 5.
  EXPECT_FALSE(l.Find("b", index));
  EXPECT_EQ(index, 1) << "insertion point";
  EXPECT_FALSE(l.Find("zeta", index));
  EXPECT_EQ(index, 5);
}

TEST(StringList, DuplicatePolicies) {
  TStringList l;
  l.SetSorted(true);
  l.Add("b");
  l.Add("a");
  // The default policy is dupIgnore. The list is sorted to [a, b], so "B" matches b and returns
  // its index 1 without adding.
  EXPECT_EQ(l.Add("B"), 1) << "dupIgnore answers the existing entry";
  EXPECT_EQ(l.GetCount(), 2);
  l.SetDuplicates(dupError);
  EXPECT_THROW(l.Add("A"), EStringListError);
  EXPECT_THROW(l.Insert(0, "x"), EStringListError) << "no positional insert in a sorted list";
  // With case sensitivity on, "A" differs from "a" and is accepted. Upper case sorts first.
  l.SetCaseSensitive(true);
  EXPECT_NO_THROW(l.Add("A"));
  EXPECT_EQ(Items(l), (std::vector<std::string>{"A", "a", "b"}));
}

TEST(StringList, UnsortedListKeepsOrderAndFindsCaseInsensitively) {
  TStringList l;
  l.SetCommaText("z,a,Z");
  // Unsorted lookup returns the first match, so "z" finds index 0 while case is ignored.
  EXPECT_EQ(l.IndexOf("z"), 0);
  EXPECT_EQ(l.IndexOf("A"), 1);
  l.SetCaseSensitive(true);
  EXPECT_EQ(l.IndexOf("Z"), 2);
  // Sorting with case sensitivity on orders Z, a, z.
  l.SetSorted(true);
  EXPECT_EQ(Items(l), (std::vector<std::string>{"Z", "a", "z"}));
}

struct TextCase {
  const char* Text;
  std::vector<std::string> Lines;
};

// CR LF, LF and a lone CR each end a line. A trailing break adds no empty line, but "\n" alone is
// one empty line. Multibyte text passes through unchanged.
TEST(StringList, TextSplitsAtAnyLineBreak) {
  const TextCase cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\n", {"a", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"\n", {""}},
      {"\xE4\xB8\xAD\n\xC3\xA4", {"\xE4\xB8\xAD", "\xC3\xA4"}},
  };
  for (const auto& c : cases) {
    TStringList l;
    l.SetText(c.Text);
    EXPECT_EQ(Items(l), c.Lines) << c.Text;
  }
  TStringList l;
  l.SetText("a\r\nb");
  // GetText ends every line, the last one included, with "\n".
  EXPECT_EQ(l.GetText(), "a\nb\n");
}

struct DelimitedCase {
  std::vector<std::string> Items;
  const char* Comma;  // what CommaText gives; setting it gives the items back
};

// Items containing a blank, a comma or a quote, and a lone empty item, come out quoted, with inner
// quotes doubled. A lone empty item must be written as "" because empty text reads back as no
// items.
TEST(StringList, CommaTextQuotesWhatNeedsIt) {
  const DelimitedCase cases[] = {
      {{"a", "b"}, "a,b"},
      {{"a b", "c"}, "\"a b\",c"},
      {{"x,y"}, "\"x,y\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{""}, "\"\""},
      {{"a", "", "b"}, "a,,b"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    TStringList l;
    for (auto& s : c.Items) l.Add(s);
    EXPECT_EQ(l.GetCommaText(), c.Comma);
    TStringList back;
    back.SetCommaText(c.Comma);
    EXPECT_EQ(Items(back), c.Items) << c.Comma;
  }
  TStringList l;
  // Without strict mode, blanks also separate items and runs of blanks collapse. The trailing ", "
  // yields one empty last item.
  l.SetCommaText(" a  b ,c, ");
  EXPECT_EQ(Items(l), (std::vector<std::string>{"a", "b", "c", ""})) << "blanks separate unless strict";
  l.SetDelimiter(';');
  // In strict mode only ';' separates, so "a b" stays whole and is written back unquoted.
  l.SetStrictDelimiter(true);
  l.SetDelimitedText("a b;c");
  EXPECT_EQ(Items(l), (std::vector<std::string>{"a b", "c"}));
  EXPECT_EQ(l.GetDelimitedText(), "a b;c");
}

TEST(StringList, NamesAndValues) {
  TStringList l;
  l.SetText("Left=10\nTop=20\nplain");
  // Name lookup ignores case. "plain" has no '=', so its name is empty.
  EXPECT_EQ(l.GetValue("top"), "20");
  EXPECT_EQ(l.GetName(2), "");
  l.SetValue("Width", "5");
  // Setting a new name appends an entry, while setting an empty value deletes the entry.
  l.SetValue("Left", "");
  EXPECT_EQ(Items(l), (std::vector<std::string>{"Top=20", "plain", "Width=5"}));
}

// KW_TEST_OUT_DIR comes from the build, and the file is written in binary, so both line-break
// kinds reach the loader unchanged.
TEST(StringList, FilesAreUtf8AndSkipAByteOrderMark) {
  const auto dir = std::filesystem::path(KW_TEST_OUT_DIR) / "classes";
  std::filesystem::create_directories(dir);
  const auto file = (dir / "lines.txt").string();
  {
    std::ofstream f(file, std::ios::binary);
    f << "\xEF\xBB\xBF\xE4\xB8\xAD\xE6\x96\x87\r\nzwei\n";
  }
  TStringList l;
  l.LoadFromFile(file);
  EXPECT_EQ(Items(l), (std::vector<std::string>{"\xE4\xB8\xAD\xE6\x96\x87", "zwei"}));
  l.Add("drei");
  l.SaveToFile(file);
  TStringList back;
  back.LoadFromFile(file);
  // A save followed by a load gives back an equal list.
  EXPECT_TRUE(back.Equals(l));
  EXPECT_THROW(back.LoadFromFile((dir / "missing.txt").string()), EFOpenError);
}

TEST(StringList, OwnedObjectsGoWithTheirEntries) {
  struct TCounted : TObject {
    explicit TCounted(int& N) : Live(N) { ++Live; }
    ~TCounted() override { --Live; }
    int& Live;
  };
  int live = 0;
  {
    // The true argument makes the list own its objects, so Delete frees one and the destructor
    // frees the rest.
    TStringList l(true);
    l.AddObject("a", new TCounted(live));
    l.AddObject("b", new TCounted(live));
    l.Delete(0);
    EXPECT_EQ(live, 1);
  }
  EXPECT_EQ(live, 0);
}

TEST(StringList, ChangeEventsFollowUpdates) {
  TStringList l;
  int changes = 0;
  // Outside an update, every Add fires OnChange once.
  l.SetOnChange([&](TObject*) { ++changes; });
  l.Add("a");
  EXPECT_EQ(changes, 1);
  l.BeginUpdate();
  l.Add("b");
  l.Add("c");
  // The two Adds inside the brackets fire OnChange only once, at EndUpdate.
  l.EndUpdate();
  EXPECT_EQ(changes, 2);
  // The list holds three entries, so index 3 is out of range.
  EXPECT_THROW(l.Get(3), EListError);
}

}  // namespace
}  // namespace kw
