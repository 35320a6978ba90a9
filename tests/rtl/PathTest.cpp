/*
 * Covers path handling and the file-backed helpers. CombinePath and the name splitters turn
 * backslashes into '/'. File and stream failures raise their own exception types. TRegistry keeps
 * keys in a file that a second instance reads back. The TempDir fixture gives each test a fresh
 * directory ending in '/' and deletes it afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

namespace kw {
namespace {

struct PathCase {
  const char* Base;
  const char* Rel;
  const char* Want;
};
// Rules shown: '..' above the root stops at '/', an absolute Rel replaces Base, '..' that a
// relative Base cannot absorb stays, and an empty Rel returns Base unchanged.
const PathCase kPaths[] = {
    {"/opt/app/", "Skin/Default/a.png", "/opt/app/Skin/Default/a.png"},
    {"/opt/app", "Skin\\Custom\\b.svg", "/opt/app/Skin/Custom/b.svg"},
    {"/opt/app/bin/", "../res/./c.png", "/opt/app/res/c.png"},
    {"/opt/app/", "../../../../x.png", "/x.png"},
    {"/opt/app/", "/etc/abs.png", "/etc/abs.png"},
    {"/opt/app/", "\\abs\\win.png", "/abs/win.png"},
    {"rel/dir", "../../../up.png", "../up.png"},
    {"", "a/./b/../c", "a/c"},
    {"/opt/app/", "", "/opt/app/"},
};

TEST(Paths, CombineResolvesDotsAndKeepsAbsolutePaths) {
  for (auto& c : kPaths) EXPECT_EQ(CombinePath(c.Base, c.Rel), c.Want) << c.Base << " + " << c.Rel;
}

// Only the last segment gives an extension, so 'a/b.c/d' has none, and the extension keeps its
// case.
TEST(Paths, Parts) {
  EXPECT_EQ(ExtractFilePath("a\\b\\c.png"), "a/b/");
  EXPECT_EQ(ExtractFileName("a\\b\\c.png"), "c.png");
  EXPECT_EQ(ExtractFileExt("a/b.c/d"), "");
  EXPECT_EQ(ExtractFileExt("a/b/c.tar.PNG"), ".PNG");
  EXPECT_EQ(ChangeFileExt("a/b.png", ".svg"), "a/b.svg");
  EXPECT_FALSE(GetAppDir().empty());
  EXPECT_EQ(GetAppDir().back(), '/');
}

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place with a unique name and creates that directory.
    char tmpl[] = "/tmp/kwrtlXXXXXX";
    Dir = std::string(mkdtemp(tmpl)) + "/";
  }
  void TearDown() override { std::system(("rm -rf '" + Dir + "'").c_str()); }
  std::string Dir;
};

TEST_F(TempDir, FilesMissingOrUnwritableRaiseNamedErrors) {
  try {
    ReadFileBytes(Dir + "missing.bin");
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_NE(e.Message().find("missing.bin"), std::string::npos);
  }
  // fmCreate does not create missing parent directories.
  EXPECT_THROW(TFileStream(Dir + "no/such/dir/f", fmCreate), EFCreateError);
  WriteFileText(Dir + "f.txt", "hello");
  EXPECT_EQ(ReadFileText(Dir + "f.txt"), "hello");
}

TEST_F(TempDir, StreamsReadWriteAndReportShortReads) {
  TMemoryStream m;
  m.WriteBuffer("abcdef", 6);
  m.SetPosition(2);
  char buf[4] = {};
  m.ReadBuffer(buf, 3);
  EXPECT_STREQ(buf, "cde");
  // After three bytes are read the position is 5, so one byte remains and a two-byte read raises
  // EReadError.
  EXPECT_THROW(m.ReadBuffer(buf, 2), EReadError);
  m.SaveToFile(Dir + "m.bin");
  TFileStream f(Dir + "m.bin", fmOpenRead);
  EXPECT_EQ(f.GetSize(), 6);
  EXPECT_EQ(f.ReadAll().size(), 6u);
}

// The inner block ends the first TRegistry before the second opens the same file; afterwards key
// and value names match in any case, and '/' works as the key separator.
TEST_F(TempDir, SettingsStoreSurvivesReopen) {
  const std::string file = Dir + "cfg/registry.ini";
  {
    TRegistry r(file);
    r.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_FALSE(r.OpenKey("Software\\KwSkin", false));
    ASSERT_TRUE(r.OpenKey("Software\\KwSkin", true));
    r.WriteString("Path34", "/opt/kwskin\nsecond line \\ backslash");
    r.WriteInteger("Count", -3);
    r.WriteBool("On", true);
  }
  TRegistry r(file);
  EXPECT_TRUE(r.KeyExists("software\\kwskin"));
  ASSERT_TRUE(r.OpenKeyReadOnly("SOFTWARE/KwSkin"));
  EXPECT_TRUE(r.ValueExists("path34"));
  EXPECT_EQ(r.ReadString("Path34"), "/opt/kwskin\nsecond line \\ backslash");
  EXPECT_EQ(r.ReadInteger("Count"), -3);
  EXPECT_TRUE(r.ReadBool("On"));
  EXPECT_EQ(r.ReadString("Absent"), "");
  // Reading a string value as an integer raises, and a key opened read-only refuses writes.
  EXPECT_THROW(r.ReadInteger("Path34"), ERegistryException);
  EXPECT_THROW(r.WriteString("x", "read-only"), ERegistryException);
  r.CloseKey();
  EXPECT_FALSE(r.OpenKey("Software\\Other", false));
}

}  // namespace
}  // namespace kw
