// The form skin settings and the configuration file Skin/Config.xml: round trips, bad files,
// notifications (a load raises none, a missing file one), applying to the skinned forms, and
// streaming the components through form files.
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "src/forms/uKwFormSkinVar.h"
#include "src/forms/uKwSkinForm.h"
#include "src/forms/uKwSkinRes.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

// Fixture that gives each test its own skin root under the temp directory, named by process id and
// test name. SetUp wipes and recreates that folder, points the skin code at it and zeroes the
// global gHSB. TearDown undoes all three, so no test sees another's Config.xml, pictures or hue
// values.
class SkinResConfig : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    Root = fs::temp_directory_path() / ("kwskin-config-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder of the same name may be left over, for example when a process id is reused.
    // Removing it first keeps tests that expect defaults from reading an old Config.xml.
    fs::remove_all(Root);
    fs::create_directories(Root);
    SetKwSkinRootDir(Root.string());
    // gHSB is global state that Save writes as the HSB_H, HSB_S and HSB_B leaves and that loading
    // fills. It must start at zero in each test.
    gHSB = THSBRec{};
  }
  void TearDown() override {
    SetKwSkinRootDir("");
    gHSB = THSBRec{};
    fs::remove_all(Root);
    VclTest::TearDown();
  }

  // Write creates any missing parent folders, then writes Text byte for byte, since binary mode
  // does no newline translation. The temporary stream closes at the end of the statement, so the
  // file is complete before the next line reads it.
  void Write(const fs::path& Rel, const std::string& Text) {
    fs::create_directories((Root / Rel).parent_path());
    std::ofstream(Root / Rel, std::ios::binary) << Text;
  }
  // WriteConfig wraps the given leaves in the KwSkinRes/Config/Custom/Form path that the loader
  // reads. For example, "<TitleHeight>40</TitleHeight>" gives a file whose Form holds that one
  // leaf.
  void WriteConfig(const std::string& FormLeaves) {
    Write("Skin/Config.xml", "<?xml version=\"1.0\"?><KwSkinRes><Config><Custom><Form>" + FormLeaves +
                                 "</Form></Custom></Config></KwSkinRes>");
  }
  // Full path of a file under Root/Skin; the test compares this form of path with CustomPicture.
  std::string Picture(const std::string& Name) { return (Root / "Skin" / Name).string(); }

  fs::path Root;
};

// The file holds the tree and leaf order other tools read, and reads back into the same
// settings.
TEST_F(SkinResConfig, SaveWritesTheTreeInOrderAndLoadsBack) {
  // The picture must exist on disk, because the loader drops a FormBg that names a missing file
  // (see the bad-file table).
  Write("Skin/Custom/sea.png", "x");
  {
    // The block ends this object's life before the file is parsed and a second TKwSkinRes reads it
    // back.
    TKwSkinRes res(nullptr);
    TKwFormSkinRes* f = res.GetForm();
    f->BeginUpdate();
    f->SetStyle(ssPicture);
    f->SetCustomPictureName("sea.png");
    f->SetCustomPicture(Picture("Custom/sea.png"));
    f->SetDefaultSkinOrder(3);
    f->SetHitTestWidth(7);
    f->SetGradientHeight(120);
    f->SetTitleHeight(31);
    f->SetTitlerColor(0x123456);
    f->SetColor(clBtnFace);
    f->SetFramWidth(4);
    f->Lock();
    f->EndUpdate();
    f->UnLock();
    // gHSB is not a form setting, yet Save writes it after FramWidth as the last three leaves.
    gHSB = {20, -30, 10};
    res.Save();
  }
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file((Root / "Skin/Config.xml").c_str()));
  EXPECT_STREQ(doc.document_element().name(), "KwSkinRes");
  std::vector<std::string> names, values;
  for (pugi::xml_node n : doc.document_element().child("Config").child("Custom").child("Form").children()) {
    names.emplace_back(n.name());
    values.emplace_back(n.child_value());
  }
  // Vectors compare element by element, so a writer that changes the leaf order fails even with
  // the right values. Style is written as its number (ssPicture gives "1"), FormBg as the bare
  // name rather than the full path, and colours in decimal.
  EXPECT_EQ(names,
            (std::vector<std::string>{"Style", "FormBg", "DefaultSkinOrder", "HitTestWidth", "GradientHeight",
                                      "TitleHeight", "TitlerColor", "Color", "FramWidth", "HSB_H", "HSB_S", "HSB_B"}));
  EXPECT_EQ(values, (std::vector<std::string>{"1", "sea.png", "3", "7", "120", "31", std::to_string(0x123456),
                                              std::to_string(clBtnFace), "4", "20", "-30", "10"}));
  // Zeroing gHSB first proves that the expected values come from the file, not from memory left
  // over from the save.
  gHSB = THSBRec{};
  // Constructing a TKwSkinRes loads Config.xml from the root; no explicit Load call is needed.
  TKwSkinRes back(nullptr);
  const TKwFormSkinRes* f = back.GetForm();
  EXPECT_EQ(f->GetStyle(), ssPicture);
  EXPECT_EQ(f->GetCustomPictureName(), "sea.png");
  // The file holds only "sea.png", yet the full path under Skin/Custom is rebuilt on load.
  EXPECT_EQ(f->GetCustomPicture(), Picture("Custom/sea.png"));
  EXPECT_EQ(f->GetDefaultSkinOrder(), 3);
  EXPECT_EQ(f->GetHitTestWidth(), 7);
  EXPECT_EQ(f->GetGradientHeight(), 120);
  EXPECT_EQ(f->GetTitleHeight(), 31);
  EXPECT_EQ(f->GetTitlerColor(), 0x123456);
  EXPECT_EQ(f->GetColor(), clBtnFace);
  EXPECT_EQ(f->GetFramWidth(), 4);
  EXPECT_EQ(gHSB, (THSBRec{20, -30, 10}));
}

// Files that are missing, broken, or hold values out of range: what is valid is taken, the
// rest keeps its value, and nothing raises.
struct TBadFile {
  const char* Name;
  const char* Text;  // nullptr: no file at all
  // Whether Skin/Default/skin_bk_leaf.jpg exists for the case. When it does and the file gives no
  // usable FormBg, that picture may be chosen.
  bool DefaultPicture;
  // Expected values after loading; 16761926, 15920353, 2 and 27 are the values kept when the file
  // offers nothing valid.
  TColor TitlerColor, Color;
  int FramWidth, TitleHeight;
  TKwSkinStyle Style;
  const char* PictureName;  // the picture chosen ("" = none)
};

// Traces: in "negative colour" the -5 is rejected and keeps 16761926, while 255 is taken. The
// system colour -16777201 comes back as clBtnFace, and 16777216 is rejected. In "numbers with
// junk", "3px" and Style 7 are rejected but " 33 " is taken with its spaces trimmed. An oversized
// TitleHeight is dropped while Style 1 in the same file is still taken. A malformed file takes the
// default picture like a missing one. A well-formed file without Form leaves the picture empty
// even when the default exists.
const TBadFile kBadFiles[] = {
    {"missing file", nullptr, false, 16761926, 15920353, 2, 27, ssColor, ""},
    {"missing file, default picture", nullptr, true, 16761926, 15920353, 2, 27, ssColor, "skin_bk_leaf.jpg"},
    {"malformed XML", "<KwSkinRes><Config><Custom><Form><Style>1</Sty", true, 16761926, 15920353, 2, 27, ssColor,
     "skin_bk_leaf.jpg"},
    {"not XML at all", "\x89PNG garbage", false, 16761926, 15920353, 2, 27, ssColor, ""},
    {"no Form element", "<?xml version=\"1.0\"?><KwSkinRes><Config/></KwSkinRes>", true, 16761926, 15920353, 2, 27,
     ssColor, ""},
    {"negative colour",
     "<R><Config><Custom><Form><TitlerColor>-5</TitlerColor><Color>255</Color></Form></Custom>"
     "</Config></R>",
     false, 16761926, 255, 2, 27, ssColor, ""},
    {"system colour", "<R><Config><Custom><Form><Color>-16777201</Color></Form></Custom></Config></R>", false, 16761926,
     clBtnFace, 2, 27, ssColor, ""},
    {"colour beyond RGB", "<R><Config><Custom><Form><Color>16777216</Color></Form></Custom></Config></R>", false,
     16761926, 15920353, 2, 27, ssColor, ""},
    {"FramWidth -1",
     "<R><Config><Custom><Form><FramWidth>-1</FramWidth><TitleHeight>30</TitleHeight></Form>"
     "</Custom></Config></R>",
     false, 16761926, 15920353, 2, 30, ssColor, ""},
    {"numbers with junk",
     "<R><Config><Custom><Form><FramWidth>3px</FramWidth><TitleHeight> 33 </TitleHeight>"
     "<Style>7</Style></Form></Custom></Config></R>",
     false, 16761926, 15920353, 2, 33, ssColor, ""},
    {"huge number",
     "<R><Config><Custom><Form><TitleHeight>99999999999</TitleHeight><Style>1</Style></Form>"
     "</Custom></Config></R>",
     false, 16761926, 15920353, 2, 27, ssPicture, ""},
    {"FormBg names a missing picture",
     "<R><Config><Custom><Form><FormBg>gone.png</FormBg></Form></Custom></Config></R>", true, 16761926, 15920353, 2, 27,
     ssColor, "skin_bk_leaf.jpg"},
    {"FormBg empty", "<R><Config><Custom><Form><FormBg></FormBg></Form></Custom></Config></R>", true, 16761926,
     15920353, 2, 27, ssColor, "skin_bk_leaf.jpg"},
    {"FormBg empty, no default", "<R><Config><Custom><Form><FormBg/></Form></Custom></Config></R>", false, 16761926,
     15920353, 2, 27, ssColor, ""},
    {"FormBg climbs out of the folder",
     "<R><Config><Custom><Form><FormBg>../Default/skin_bk_leaf.jpg</FormBg>"
     "</Form></Custom></Config></R>",
     false, 16761926, 15920353, 2, 27, ssColor, ""},
    {"FormBg names a folder", "<R><Config><Custom><Form><FormBg>sub</FormBg></Form></Custom></Config></R>", false,
     16761926, 15920353, 2, 27, ssColor, ""},
    {"FormBg present", "<R><Config><Custom><Form><FormBg>sea.png</FormBg></Form></Custom></Config></R>", true, 16761926,
     15920353, 2, 27, ssColor, "sea.png"},
};

TEST_F(SkinResConfig, BadFilesKeepWhatTheyCannotSay) {
  for (const TBadFile& c : kBadFiles) {
    SCOPED_TRACE(c.Name);
    // Each case rebuilds Skin from scratch so that a previous case's Config.xml or default picture
    // cannot leak in. Custom/sub exists for the "names a folder" case and sea.png for "FormBg
    // present".
    fs::remove_all(Root / "Skin");
    fs::create_directories(Root / "Skin/Custom/sub");
    Write("Skin/Custom/sea.png", "x");
    if (c.DefaultPicture) Write("Skin/Default/skin_bk_leaf.jpg", "x");
    // A null Text leaves no Config.xml at all.
    if (c.Text) Write("Skin/Config.xml", c.Text);
    TKwSkinRes res(nullptr);
    const TKwFormSkinRes* f = res.GetForm();
    EXPECT_EQ(f->GetTitlerColor(), c.TitlerColor);
    EXPECT_EQ(f->GetColor(), c.Color);
    EXPECT_EQ(f->GetFramWidth(), c.FramWidth);
    EXPECT_EQ(f->GetTitleHeight(), c.TitleHeight);
    EXPECT_EQ(f->GetStyle(), c.Style);
    EXPECT_EQ(f->GetCustomPictureName(), c.PictureName);
    // With a picture chosen, the full path must end in that name; with none, the path must be
    // empty as well.
    if (*c.PictureName)
      EXPECT_EQ(fs::path(f->GetCustomPicture()).filename().string(), c.PictureName);
    else
      EXPECT_EQ(f->GetCustomPicture(), "");
  }
}

// Loading a file repaints nothing; without a file the component notifies once, so that the
// forms take the default picture.
TEST_F(SkinResConfig, LoadNotifiesOnlyWithoutAFile) {
  TKwSkinRes res(nullptr);
  int changes = 0;
  // The handler is attached after construction, so the load done by the constructor is not
  // counted.
  res.GetForm()->SetOnChanged([&](TObject*) { ++changes; });
  // No Config.xml exists yet, so this load notifies once.
  res.Load();
  EXPECT_EQ(changes, 1);
  WriteConfig("<TitleHeight>40</TitleHeight><Color>255</Color><Style>1</Style>");
  // This load changes values (TitleHeight becomes 40) but adds no notification, so the count stays
  // at 1.
  res.Load();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(res.GetForm()->GetTitleHeight(), 40);
  // Later changes notify as usual.
  res.GetForm()->SetTitleHeight(41);
  EXPECT_EQ(changes, 2);
}

TEST_F(SkinResConfig, ApplyDefaultForgetsThePictureInTheFile) {
  Write("Skin/Custom/sea.png", "x");
  // HSB_H 30 loads into gHSB, and ApplyDefault resets that too, as the saved zeros show.
  WriteConfig("<Style>1</Style><FormBg>sea.png</FormBg><TitleHeight>40</TitleHeight><HSB_H>30</HSB_H>");
  TKwSkinRes res(nullptr);
  ASSERT_EQ(res.GetForm()->GetCustomPictureName(), "sea.png");
  int changes = 0;
  res.GetForm()->SetOnChanged([&](TObject*) { ++changes; });
  // The whole reset gives a single notification, not one per setting.
  res.ApplyDefault();
  EXPECT_EQ(changes, 1);
  res.Save();
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file((Root / "Skin/Config.xml").c_str()));
  pugi::xml_node form = doc.child("KwSkinRes").child("Config").child("Custom").child("Form");
  // sea.png still exists on disk, but FormBg is saved empty: ApplyDefault drops the picture named
  // in the file.
  const std::pair<const char*, const char*> expected[] = {{"Style", "0"},        {"FormBg", ""},
                                                          {"HitTestWidth", "5"}, {"GradientHeight", "168"},
                                                          {"TitleHeight", "27"}, {"TitlerColor", "16761926"},
                                                          {"Color", "15920353"}, {"FramWidth", "2"},
                                                          {"HSB_H", "0"},        {"HSB_S", "0"},
                                                          {"HSB_B", "0"}};
  // A leaf missing from the file gives pugixml's empty node with child_value "". Only the FormBg
  // check would pass on a missing leaf; the others would fail.
  for (auto [leaf, value] : expected) EXPECT_STREQ(form.child(leaf).child_value(), value) << leaf;
}

TEST_F(SkinResConfig, SaveIntoAnUnwritablePlaceIsSilent) {
  // A regular file named Skin stands where the folder belongs, so Config.xml cannot be created
  // under it.
  Write("Skin", "a file where the folder should be");
  TKwSkinRes res(nullptr);
  EXPECT_NO_THROW(res.Save());
  // Save must neither throw nor replace the file that blocks the folder.
  EXPECT_TRUE(fs::is_regular_file(Root / "Skin"));
}

TEST_F(SkinResConfig, SetFormCopiesEverySettingWithOneNotification) {
  TKwSkinRes res(nullptr);
  TKwFormSkinRes other(nullptr);
  other.SetActiveGradient(false);
  other.SetDoubleFrame(false);
  other.SetFillStyle(kfsTile);
  other.SetFlatFrame(true);
  other.SetRoundWindow(false);
  other.SetTitleHeight(33);
  other.SetTitlerColor(1);
  other.SetColor(2);
  other.SetFramWidth(5);
  other.SetHitTestWidth(6);
  other.SetGradientHeight(7);
  other.SetCustomPicture("KwSkinButton");
  other.SetCustomPictureName("n.png");
  other.SetStyle(ssPicture);
  other.SetDefaultSkinOrder(9);
  int changes = 0;
  res.GetForm()->SetOnChanged([&](TObject*) { ++changes; });
  // Copying the fifteen settings set above into res must raise exactly one notification on res.
  res.SetForm(&other);
  EXPECT_EQ(changes, 1);
  const TKwFormSkinRes* f = res.GetForm();
  EXPECT_FALSE(f->GetActiveGradient());
  EXPECT_FALSE(f->GetDoubleFrame());
  EXPECT_EQ(f->GetFillStyle(), kfsTile);
  EXPECT_TRUE(f->GetFlatFrame());
  EXPECT_FALSE(f->GetRoundWindow());
  EXPECT_EQ(f->GetTitleHeight(), 33);
  EXPECT_EQ(f->GetTitlerColor(), 1);
  EXPECT_EQ(f->GetColor(), 2);
  EXPECT_EQ(f->GetFramWidth(), 5);
  EXPECT_EQ(f->GetHitTestWidth(), 6);
  EXPECT_EQ(f->GetGradientHeight(), 7);
  EXPECT_EQ(f->GetCustomPicture(), "KwSkinButton");
  EXPECT_EQ(f->GetCustomPictureName(), "n.png");
  EXPECT_EQ(f->GetStyle(), ssPicture);
  EXPECT_EQ(f->GetDefaultSkinOrder(), 9);
  // The owner stays res; copying the values does not take over other's owner, which is null.
  EXPECT_EQ(f->GetOwnerRes(), &res);
}

// A change of the shared settings reaches every skinned form linked to them.
TEST_F(SkinResConfig, ChangesApplyToEveryLinkedForm) {
  TKwSkinRes res(nullptr);
  std::vector<TForm*> forms;
  std::vector<TKwSkinForm*> skins;
  for (int i = 0; i < 3; ++i) {
    forms.push_back(MakeForm({100 + 20 * i, 100, 400 + 20 * i, 300}));
    // Each skin form is owned by its form, so deleting the forms at the end frees the skins too.
    skins.push_back(new TKwSkinForm(forms.back()));
    skins.back()->SetSkinRes(&res);
  }
  // No Apply call is made here: changing the shared setting pushes it into every linked skin form.
  res.GetForm()->SetColor(0x00FF00);
  res.GetForm()->SetTitlerColor(0x0000FF);
  for (TKwSkinForm* s : skins) {
    EXPECT_EQ(s->GetColor(), 0x00FF00);
    EXPECT_EQ(s->GetTitlerColor(), 0x0000FF);
  }
  // The global form style follows the shared settings as well.
  EXPECT_EQ(gKwFormStyle()->GetColor(), 0x00FF00);
  for (TForm* f : forms) delete f;
}

// Apply lets the application process its messages between forms; a form destroyed meanwhile
// is skipped, and the forms after it still get the settings.
TEST_F(SkinResConfig, FormDestroyedWhileApplying) {
  TKwSkinRes res(nullptr);
  std::vector<TForm*> forms;
  std::vector<TKwSkinForm*> skins;
  for (int i = 0; i < 3; ++i) {
    forms.push_back(MakeForm({100, 100, 400, 300}));
    skins.push_back(new TKwSkinForm(forms.back()));
    skins.back()->SetSkinRes(&res);
  }
  // A private message number in the WM_APP range, so no system message is mistaken for it.
  constexpr UINT kKill = WM_APP + 23;
  // The hook runs while the application processes messages. On kKill it deletes the second form
  // and nulls its slot, which lets the test see the deletion happened.
  GetApplication()->SetOnMessage([&](MSG& Msg, bool& Handled) {
    if (Msg.message != kKill) return;
    delete forms[1];
    forms[1] = nullptr;
    Handled = true;
  });
  // The message is only posted, so it waits in the queue until the apply loop lets messages
  // through during SetColor.
  PostMessage(forms[0]->GetHandle(), kKill, 0, 0);
  res.GetForm()->SetColor(0x00FF00);
  // The slot is null only if the message was processed inside SetColor, that is, while the forms
  // were being updated.
  EXPECT_EQ(forms[1], nullptr);
  // skins[1] went with its form and is not read; the forms on both sides of it must still have the
  // colour.
  EXPECT_EQ(skins[0]->GetColor(), 0x00FF00);
  EXPECT_EQ(skins[2]->GetColor(), 0x00FF00);
  // The hook is removed before the other forms are deleted, so it cannot run against the vector
  // later.
  GetApplication()->SetOnMessage(nullptr);
  delete forms[0];
  delete forms[2];
}

// Published values survive a form file; the settings read from the stream apply once, after
// the whole form was read.
TEST_F(SkinResConfig, FormFileRoundTrip) {
  // The file says TitleHeight 29, but the stream sets UseSkinFile to False. The designed 35 must
  // win and is written back to the file.
  WriteConfig("<TitleHeight>29</TitleHeight>");
  constexpr const char* kText = R"(object F: TForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  object R: TKwSkinRes
    Form.TitleHeight = 35
    Form.Color = clRed
    Form.TitlerColor = clNavy
    UseSkinFile = False
  end
  object S: TKwSkinForm
    FlatFrame = True
    TitleHeight = 30
    TitlerColor = clNavy
    Color = clSilver
    Options.HideInTaskbar = True
    Options.DragFullWindows = wkDisable
    RoundWindow = False
    FramWidth = 3
    FrameColor = clGreen
    FillStyle = kfsTile
    HitTestWidth = 6
    EraseBackGround = True
    GradientHeight = 100
    CustomPicture = 'KwSkinButton'
    Style = ssPicture
    ActiveGradient = False
    SkinRes = R
    DoubleFrame = False
    KeepTitlerColor = True
    KeepFrameColor = True
    ShadowEnabled = True
    ShadowColor = clBlue
    ShadowSize = 12
    ShadowAlpha = 99
  end
end
)";
  static std::string text;
  // text holds this pass's input. After pass 0 it is replaced by the form as written back out, so
  // pass 1 reads what streaming produced.
  text = kText;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* f = new TForm(GetApplication());
    // The R block's settings apply only after the whole form is read, so S, linked through SkinRes
    // = R, ends up with R's colours.
    ReadFormFromText(f, text);
    auto* r = dynamic_cast<TKwSkinRes*>(f->FindComponent("R"));
    auto* s = dynamic_cast<TKwSkinForm*>(f->FindComponent("S"));
    // The message prints the text being read, so a failing second pass shows what was written.
    ASSERT_TRUE(r && s) << text;
    EXPECT_FALSE(r->GetUseSkinFile());
    EXPECT_EQ(r->GetForm()->GetTitleHeight(), 35);
    EXPECT_EQ(s->GetSkinRes(), r);
    EXPECT_TRUE(s->GetFlatFrame());
    EXPECT_EQ(s->GetTitleHeight(), 30);
    // R and S both say clNavy, so either source gives this value.
    EXPECT_EQ(s->GetTitlerColor(), clNavy);
    // The linked settings win for the colours they carry.
    EXPECT_EQ(s->GetColor(), clRed);
    EXPECT_TRUE(s->GetOptions()->GetHideInTaskbar());
    EXPECT_EQ(s->GetOptions()->GetDragFullWindows(), wkDisable);
    EXPECT_FALSE(s->GetRoundWindow());
    // FramWidth is read back through GetDesignFramWidth, the value as designed.
    EXPECT_EQ(s->GetDesignFramWidth(), 3);
    EXPECT_EQ(s->GetFrameColor(), clGreen);
    EXPECT_EQ(s->GetFillStyle(), kfsTile);
    EXPECT_EQ(s->GetHitTestWidth(), 6);
    EXPECT_TRUE(s->GetEraseBackGround());
    EXPECT_FALSE(s->GetActiveGradient());
    EXPECT_FALSE(s->GetDoubleFrame());
    EXPECT_TRUE(s->GetKeepTitlerColor());
    EXPECT_TRUE(s->GetKeepFrameColor());
    EXPECT_TRUE(s->GetShadowEnabled());
    EXPECT_EQ(s->GetShadowColor(), clBlue);
    EXPECT_EQ(s->GetShadowSize(), 12);
    EXPECT_EQ(s->GetShadowAlpha(), 99);
    // Without the skin file the designed settings were written over it.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((Root / "Skin/Config.xml").c_str()));
    EXPECT_STREQ(
        doc.child("KwSkinRes").child("Config").child("Custom").child("Form").child("TitleHeight").child_value(), "35");
    // The second pass must read back every value from the form as written here.
    text = ComponentToText(f);
    delete f;
  }
}

}  // namespace
}  // namespace kw::test
