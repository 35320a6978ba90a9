/*
 * Exercises form streaming end to end. Text forms are parsed to binary, converted back to text,
 * read into live components and written again, and the tests compare exact text or bytes. A
 * fixture registers two named handlers that form text can bind to events, and it counts their
 * calls. Error tests feed malformed text and binary. They check that the message names a line or
 * byte offset, and that nothing created before the failure stays owned.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/rtl/Utf8.h"
#include "tests/classes/StreamFixture.h"

namespace kw {
namespace {

// Parses a text form into binary through memory streams; parse errors escape as exceptions, which
// the error tests rely on.
std::vector<std::uint8_t> TextToBinary(std::string_view Text) {
  TStringStream in(Text);
  TMemoryStream out;
  ObjectTextToBinary(in, out);
  return out.Bytes();
}

// Goes text to binary and back, so the result is the writer's canonical spelling rather than the
// input's.
std::string RoundTrip(std::string_view Text) { return ObjectBinaryToText(TextToBinary(Text)); }

// A form with everything the text form can hold.
const char kForm[] =
    "object Form1: TTestModule\n"
    "  Tag = -7\n"
    "  OnCreate = Form1Create\n"
    "  object Images: TTestImageList\n"
    "    Bitmaps = <\n"
    "      item\n"
    "        ResID = 'KwSkinCheckBox'\n"
    "        Bitmap.DrawMode = dmBlend\n"
    "        Bitmap.Data = {\n"
    "          0200000001000000FF0000FF00FF00FF}\n"
    "      end\n"
    "      item\n"
    "        Description = 'second'\n"
    "      end>\n"
    "    AutoCacheMode = False\n"
    "    Left = 48\n"
    "    Top = 16\n"
    "  end\n"
    "  object Panel1: TTestPanel\n"
    "    object OK: TTestButton\n"
    "      Caption = 'Line one'#13#10 +\n"
    "        'Zeile zwei '#228'\xE4\xB8\xAD\xE6\x96\x87 ''quoted'''\n"
    "      Kind = bkDefault\n"
    "      Color = clRed\n"
    "      Width = 120\n"
    "      Ratio = 0.25\n"
    "      Mask = 4294967295\n"
    "      Sides = [sdLeft, sdBottom]\n"
    "      Font.Name = 'DejaVu Sans'\n"
    "      Font.Size = 11\n"
    "      Font.Color = clBtnFace\n"
    "      Font.Style = [sdRight]\n"
    "      Font.OnChange = OKClick\n"
    "      Lines.Strings = (\n"
    "        'a'\n"
    "        'b')\n"
    "      Link = Images\n"
    "      OnClick = OKClick\n"
    "    end\n"
    "  end\n"
    "end\n";

// The same form as the writer puts it (#228 is written as the character itself).
std::string CanonicalForm() {
  std::string s = kForm;
  const std::string from = "'Zeile zwei '#228'";
  // The search string spans the closing quote, the #228 code and the reopening quote, so the
  // pieces merge into one literal and code 228 becomes its two-byte UTF-8 form.
  s.replace(s.find(from), from.size(), "'Zeile zwei \xC3\xA4");
  return s;
}

// Options holds only a pointer to Handlers, so every Read in a test resolves the same handler
// names and Handlers must outlive any read that uses Options.
class FormStream : public ::testing::Test {
 protected:
  void SetUp() override {
    Handlers.Add<TNotifyEvent>("Form1Create", [this](TObject*) { ++Created; });
    Handlers.Add<TNotifyEvent>("OKClick", [this](TObject*) { ++Clicks; });
    Options.Handlers = &Handlers;
  }
  TTestModule* Read(std::string_view Text, TComponent* Owner = nullptr) {
    // No existing instance is passed, so the root's class comes from the text; the cast assumes
    // that class is TTestModule, and the caller owns the result.
    return static_cast<TTestModule*>(ReadComponentFromText(Text, nullptr, Owner, Options));
  }
  TEventHandlers Handlers;
  TReadOptions Options;
  int Created = 0, Clicks = 0;
};

// Both the hand-written form and its canonical version must come back as exactly the canonical
// text, so the writer's output is a fixed point of the round trip.
TEST_F(FormStream, TextBinaryTextIsByteIdentical) {
  const std::string canon = CanonicalForm();
  EXPECT_EQ(RoundTrip(kForm), canon);
  EXPECT_EQ(RoundTrip(canon), canon);
}

TEST_F(FormStream, ReadsEveryKindAndWritesTheSameText) {
  std::unique_ptr<TTestModule> m(Read(kForm));
  ASSERT_TRUE(m);
  auto* ok = dynamic_cast<TTestButton*>(m->FindComponent("OK"));
  // Lower-case 'images' still finds Images: name lookup ignores case, the same rule that makes
  // DuplicateName reject 'b' beside 'B'.
  auto* images = dynamic_cast<TTestImageList*>(m->FindComponent("images"));
  auto* panel = dynamic_cast<TTestPanel*>(m->FindComponent("Panel1"));
  ASSERT_TRUE(ok && images && panel);
  EXPECT_EQ(m->OK, ok) << "the root's field is bound by name";
  EXPECT_EQ(ok->Parent(), panel);
  EXPECT_EQ(m->GetTag(), -7);
  EXPECT_EQ(ok->GetCaption(), "Line one\r\nZeile zwei \xC3\xA4\xE4\xB8\xAD\xE6\x96\x87 'quoted'");
  EXPECT_EQ(ok->GetKind(), bkDefault);
  EXPECT_EQ(ok->GetColor(), clRed);
  EXPECT_EQ(ok->GetRatio(), 0.25);
  EXPECT_EQ(ok->GetMask(), 4294967295u);
  EXPECT_EQ(ok->GetSides(), (TTestSides{sdLeft, sdBottom}));
  EXPECT_EQ(ok->GetFont()->GetColor(), clBtnFace);
  EXPECT_EQ(ok->GetLines()->GetCommaText(), "a,b");
  EXPECT_EQ(ok->GetLink(), images);
  ASSERT_EQ(images->GetBitmaps()->GetCount(), 2);
  auto* item = static_cast<TTestItem*>(images->GetBitmaps()->GetItem(0));
  EXPECT_EQ(item->GetBitmap()->GetDrawMode(), dmBlend);
  EXPECT_EQ(item->GetBitmap()->Bits(), (std::vector<TColor32>{0xFF0000FF, 0xFF00FF00}));
  // DesignInfo holds Top in the high 16 bits and Left in the low 16: Top 16 and Left 48 give 16 <<
  // 16 | 48 = 1048624.
  EXPECT_EQ(images->GetDesignInfo(), 16 << 16 | 48);
  // Loaded runs once after the whole tree is read, and the loading and reading state flags are
  // cleared by the end.
  EXPECT_EQ(m->LoadedCalls, 1);
  EXPECT_FALSE(m->GetComponentState().Contains(csLoading));
  EXPECT_FALSE(ok->GetComponentState().Contains(csReading));
  EXPECT_EQ(Created, 0) << "binding a handler does not call it";
  // OKClick is bound both to OnClick and to Font.OnChange, so these two calls raise Clicks to 2.
  ok->GetOnClick()(ok);
  ok->GetFont()->GetOnChange()(ok);
  EXPECT_EQ(Clicks, 2) << "events of sub-objects bind too";

  EXPECT_EQ(ComponentToText(m.get()), CanonicalForm());
}

TEST_F(FormStream, DefaultsAreSkippedAndPropertiesWithoutDefaultAlwaysWritten) {
  TTestModule m(nullptr);
  m.SetName("M");
  auto* b = new TTestButton(&m);
  b->SetName("B");
  // Width has no declared default: written even at its initial value. Font.Name likewise.
  EXPECT_EQ(ComponentToText(&m),
            "object M: TTestModule\n"
            "  object B: TTestButton\n"
            "    Width = 75\n"
            "    Font.Name = 'Tahoma'\n"
            "  end\n"
            "end\n");
  // Each setter below moves a property off its default so that it must be written; Color is set
  // twice and only the last value, clNone, is streamed, by its name.
  b->SetSides({});
  b->SetRatio(2);
  b->SetColor(0x123456);
  b->SetColor(clNone);
  b->GetFont()->SetColor(SystemColor(99));  // a system colour without a name
  const std::string text = ComponentToText(&m);
  // Floating values always carry a fractional part, so 2 is written as 2.0, like -2.0 in the
  // legacy cases.
  EXPECT_NE(text.find("Ratio = 2.0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Sides = []\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Color = clNone\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Font.Color = -16777117\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Version"), std::string::npos) << "read-only values are not streamed";
  EXPECT_EQ(text.find("  Name ="), std::string::npos) << "the name travels in the header";
}

TEST_F(FormStream, StoredPredicateDecides) {
  TTestButton b(nullptr);
  b.SetName("B");
  b.SetHint("tip");
  EXPECT_NE(ComponentToText(&b).find("  Hint = 'tip'\n"), std::string::npos);
  // ParentHint acts as the stored predicate for Hint: once it is true, Hint is left out although
  // it still holds 'tip'.
  b.ParentHint = true;
  EXPECT_EQ(ComponentToText(&b).find("Hint"), std::string::npos);
}

// Older writers used other encodings for the same values; they read as the same text.
TEST_F(FormStream, LegacyValueEncodingsConvertToText) {
  struct Case {
    const char* Name;
    std::vector<std::uint8_t> Value;
    const char* Text;
  };
  // Each value is wrapped in the same minimal binary form, so only the value encoding differs
  // between cases.
  const Case cases[] = {
      {"Extended 1.5", {vaExtended, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F}, "1.5"},
      {"Extended -2", {vaExtended, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0}, "-2.0"},
      {"Single 0.25", {vaSingle, 0, 0, 0x80, 0x3E}, "0.25"},
      {"WString", {vaWString, 2, 0, 0, 0, 0xE4, 0x00, 0x2D, 0x4E}, "'\xC3\xA4\xE4\xB8\xAD'"},
      {"LString", {vaLString, 1, 0, 0, 0, 'q'}, "'q'"},
      {"Int64", {vaInt64, 0, 0, 0, 0, 1, 0, 0, 0}, "4294967296"},
      {"Int16 negative", {vaInt16, 0x00, 0x80}, "-32768"},
      {"Nil", {vaNil}, "nil"},
  };
  for (const auto& c : cases) {
    // Signature, a length-prefixed class name X, an empty component name, then property P as
    // length and name; the value bytes follow.
    std::vector<std::uint8_t> bin = {'T', 'P', 'F', '0', 1, 'X', 0, 1, 'P'};
    bin.insert(bin.end(), c.Value.begin(), c.Value.end());
    // Two zero bytes end X's property list and then its child list.
    bin.insert(bin.end(), {0, 0});
    EXPECT_EQ(ObjectBinaryToText(bin), std::string("object X\n  P = ") + c.Text + "\nend\n") << c.Name;
  }
  // Values a text form cannot carry are refused rather than written unreadable.
  const std::vector<std::vector<std::uint8_t>> refused = {
      {vaIdent, 3, 'a', ' ', 'b'},
      {vaDouble, 0, 0, 0, 0, 0, 0, 0xF0, 0x7F},  // infinity
      {vaUTF8String, 1, 0, 0, 0, 0xFF},
      {vaCurrency, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& v : refused) {
    std::vector<std::uint8_t> bin = {'T', 'P', 'F', '0', 1, 'X', 0, 1, 'P'};
    bin.insert(bin.end(), v.begin(), v.end());
    bin.insert(bin.end(), {0, 0});
    // The value-type byte is streamed on failure to tell the cases apart.
    EXPECT_THROW(ObjectBinaryToText(bin), EReadError) << int(v[0]);
  }
}

TEST_F(FormStream, ImageStoreLayout) {
  TTestImageList list(nullptr);
  list.SetName("KwSkinImageListMain");
  // An empty collection is still written, as an empty <> list.
  EXPECT_EQ(ComponentToText(&list),
            "object KwSkinImageListMain: TTestImageList\n"
            "  Bitmaps = <>\n"
            "end\n");
  TTestItem* a = list.Add("KwSkinCheckBox");
  a->GetBitmap()->SetDrawMode(dmBlend);
  a->GetBitmap()->SetSize(68, 17);
  // Gives each pixel the distinct value 0x80000000 | i, so the hex dump below is predictable.
  for (std::size_t i = 0; i < a->GetBitmap()->Bits().size(); ++i) a->GetBitmap()->Bits()[i] = 0x80000000u | i;
  // An item with an empty ResID writes no properties, which yields the bare item and end> lines
  // checked below.
  list.Add("");
  list.SetAutoCacheMode(false);
  // Top 39 and Left 151 packed as in DesignInfo; they come back as Left = 151 and Top = 39.
  list.SetDesignInfo(39 << 16 | 151);

  const std::string text = ComponentToText(&list);
  std::vector<std::string> lines;
  // Splits on newline; the writer ends every line with one, so the last find lands on the final
  // character and no empty entry is added.
  for (std::size_t p = 0; p < text.size();) {
    const auto e = text.find('\n', p);
    lines.push_back(text.substr(p, e - p));
    p = e + 1;
  }
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(lines[1], "  Bitmaps = <");
  EXPECT_EQ(lines[2], "    item");
  EXPECT_EQ(lines[3], "      ResID = 'KwSkinCheckBox'");
  EXPECT_EQ(lines[4], "      Bitmap.DrawMode = dmBlend");
  EXPECT_EQ(lines[5], "      Bitmap.Data = {");
  // 8 + 68 x 17 x 4 = 4632 bytes: 144 full lines of 64 digits and one of 48 with the brace.
  EXPECT_EQ(lines[6], "        4400000011000000000000800100008002000080030000800400008005000080");
  for (int i = 6; i < 6 + 144; ++i) EXPECT_EQ(lines[i].size(), 8u + 64u) << i;
  // 4632 = 144 x 32 + 24, so the last line carries 24 bytes, that is 48 digits, plus the closing
  // brace.
  EXPECT_EQ(lines[150].size(), 8u + 48u + 1u);
  EXPECT_EQ(lines[150].back(), '}');
  EXPECT_EQ(lines[151], "    end");
  EXPECT_EQ(lines[152], "    item");
  EXPECT_EQ(lines[153], "    end>");
  EXPECT_EQ(lines[154], "  AutoCacheMode = False");
  EXPECT_EQ(lines[155], "  Left = 151");
  EXPECT_EQ(lines[156], "  Top = 39");
  EXPECT_EQ(lines[157], "end");

  // The reader ignores indentation, as hand-edited files have it.
  std::string flat;
  // Trim strips all indentation; reading the flat text must still reproduce exactly the indented
  // output.
  for (auto& l : lines) flat += Trim(l) + "\n";
  TTestImageList back(nullptr);
  // Reads into an existing instance, so the root is not created from the class name.
  ReadComponentFromText(flat, &back);
  EXPECT_EQ(ComponentToText(&back), text);
}

TEST_F(FormStream, BinaryFormKeepsTheClassicLayout) {
  const auto bin = TextToBinary(
      "object A: TTestButton\n"
      "  Width = 300\n"
      "  Caption = 'x'\n"
      "  Lines.Strings = ()\n"
      "  Sides = [sdTop]\n"
      "end\n");
  // Width 300 needs two bytes, so it is vaInt16 with the low byte first. The empty list is vaList
  // closed at once by vaNull. The set gives length-prefixed members and ends with a zero byte. The
  // final two zeros end the properties and then the children.
  const std::vector<std::uint8_t> expected = {
      'T', 'P', 'F', '0', 11,  'T', 'T',     'e',  's',      't', 'B', 'u', 't', 't', 'o',    'n',    1, 'A',  //
      5,   'W', 'i', 'd', 't', 'h', vaInt16, 0x2C, 0x01,                                                       //
      7,   'C', 'a', 'p', 't', 'i', 'o',     'n',  vaString, 1,   'x',                                         //
      13,  'L', 'i', 'n', 'e', 's', '.',     'S',  't',      'r', 'i', 'n', 'g', 's', vaList, vaNull,          //
      5,   'S', 'i', 'd', 'e', 's', vaSet,   5,    's',      'd', 'T', 'o', 'p', 0,                            //
      0,   0};
  EXPECT_EQ(bin, expected);
}

TEST_F(FormStream, LongAndMultiLineStringsSplitWithContinuations) {
  TTestButton b(nullptr);
  b.SetName("B");
  std::string caption(70, 'x');
  caption += "\nzweite";
  b.SetCaption(caption);
  const std::string text = ComponentToText(&b);
  // The 70 x's split after 64: the first literal holds 64 x's, the next 6 x's followed by #10 for
  // the newline, then 'zweite' on its own continuation.
  EXPECT_NE(text.find("  Caption = '" + std::string(64, 'x') + "' +\n    'xxxxxx'#10 +\n    'zweite'\n"),
            std::string::npos)
      << text;
  TTestButton back(nullptr);
  ReadComponentFromText(text, &back);
  // Reading the split text joins the pieces back into the original caption.
  EXPECT_EQ(back.GetCaption(), caption);
}

TEST_F(FormStream, ComponentReferencesAreFixedUpAndClearedOnDestroy) {
  // The reference points forward to a component read later.
  std::unique_ptr<TTestModule> m(
      Read("object M: TTestModule\n"
           "  object A: TTestButton\n"
           "    Link = Z\n"
           "  end\n"
           "  object Z: TTestButton\n"
           "    Link = M\n"
           "  end\n"
           "  object Q: TTestButton\n"
           "    Link = Nowhere\n"
           "  end\n"
           "end\n"));
  auto* a = static_cast<TTestButton*>(m->FindComponent("A"));
  auto* z = static_cast<TTestButton*>(m->FindComponent("Z"));
  auto* q = static_cast<TTestButton*>(m->FindComponent("Q"));
  // A's Link names Z, which is read later, so references are fixed up only after the whole form is
  // read.
  EXPECT_EQ(a->GetLink(), z);
  EXPECT_EQ(z->GetLink(), m.get());
  EXPECT_EQ(q->GetLink(), nullptr) << "an unknown name leaves the reference empty";
  // Deleting Z sends a free notification that clears A's Link, so no pointer is left dangling.
  delete z;
  EXPECT_EQ(a->GetLink(), nullptr);
}

TEST_F(FormStream, ReferencesToOtherRootsGoThroughTheGlobalLookup) {
  TTestModule other(nullptr);
  other.SetName("Other");
  auto* target = new TTestButton(&other);
  target->SetName("Target");
  // The lookup resolves only the root name Other; Target is then found inside it.
  RegisterFindGlobalComponentProc(
      [&](std::string_view N) -> TComponent* { return SameText(N, "Other") ? &other : nullptr; });
  std::unique_ptr<TTestModule> m(
      Read("object M: TTestModule\n"
           "  object A: TTestButton\n"
           "    Link = Other.Target\n"
           "  end\n"
           "end\n"));
  // Unregistered right after the read so later tests see no global lookup; the fixup has already
  // happened by then.
  UnregisterFindGlobalComponentProcs();
  auto* a = static_cast<TTestButton*>(m->FindComponent("A"));
  EXPECT_EQ(a->GetLink(), target);
  // A reference outside the root is written as the other root's name, a dot and the component
  // name.
  EXPECT_NE(ComponentToText(m.get()).find("Link = Other.Target"), std::string::npos);
  delete target;
  EXPECT_EQ(a->GetLink(), nullptr);
}

TEST_F(FormStream, EventsAreWrittenOnlyWhenBoundByName) {
  TTestButton b(nullptr);
  b.SetName("B");
  // The handler is set without a name, so the writer has nothing to put after OnClick.
  b.SetOnClick([](TObject*) {});
  EXPECT_EQ(ComponentToText(&b).find("OnClick"), std::string::npos) << "an anonymous handler has no name";
  b.SetEventHandlerName("OnClick", "BClick");
  EXPECT_NE(ComponentToText(&b).find("  OnClick = BClick\n"), std::string::npos);
}

TEST_F(FormStream, InheritedChildrenAreReadIntoTheExistingComponents) {
  TTestModule m(nullptr);
  auto* b = new TTestButton(&m);
  b->SetName("Btn");
  // An inherited header matches an existing child by name instead of creating a new one.
  ReadComponentFromText(
      "inherited M: TTestModule\n"
      "  inherited Btn: TTestButton\n"
      "    Caption = 'changed'\n"
      "  end\n"
      "end\n",
      &m);
  ASSERT_EQ(m.GetComponentCount(), 1);
  EXPECT_EQ(b->GetCaption(), "changed");
  // Gone does not exist in M, so an inherited child with no match is an error, and nothing is
  // added.
  EXPECT_THROW(ReadComponentFromText("object M: TTestModule\n  inherited Gone: TTestButton\n  end\nend\n", &m),
               EReadError);
  EXPECT_EQ(m.GetComponentCount(), 1);
}

TEST_F(FormStream, DataModuleReadsItsEmbeddedForm) {
  TComponent owner(nullptr);
  // The constructor itself reads the form embedded for TTestResModule, setting the name and
  // creating Images. Owner still counts one component, so Images is not owned by owner directly.
  auto* dm = new TTestResModule(&owner);
  EXPECT_EQ(dm->GetName(), "ResModule");
  ASSERT_TRUE(dm->Images);
  EXPECT_EQ(dm->Images->GetBitmaps()->GetCount(), 1);
  EXPECT_EQ(owner.GetComponentCount(), 1);
}

TEST_F(FormStream, TextFormsCanBeReadFromAnyStream) {
  TStringStream s("object X: TTestButton\n  Caption = 'hi'\nend\n");
  // The same call reads this text stream and the binary one written below, telling them apart by
  // content.
  std::unique_ptr<TComponent> c(ReadComponentAuto(s));
  EXPECT_EQ(static_cast<TTestButton*>(c.get())->GetCaption(), "hi");
  TMemoryStream bin;
  WriteComponent(bin, c.get());
  // Rewinds so the read sees the bytes just written.
  bin.SetPosition(0);
  std::unique_ptr<TComponent> d(ReadComponentAuto(bin));
  EXPECT_EQ(static_cast<TTestButton*>(d.get())->GetCaption(), "hi");
}

// ---------------------------------------------------------------------------------------
// Bad input

struct BadText {
  // Message is matched as a substring, so cases without a line number pin only the wording.
  const char* Name;
  const char* Text;
  const char* Message;  // expected in the error text
};

const BadText kBadTexts[] = {
    {"MissingEnd", "object A: TTestButton\n  Width = 1\n", "Line 3: 'end' expected but end of file found"},
    {"MissingEndOfChild", "object A: TTestPanel\n  object B: TTestButton\nend\n",
     "Line 4: 'end' expected but end of file found"},
    {"BadHex", "object A: TTestImageList\n  Bitmaps = <\n    item\n      Bitmap.Data = {\n        0G}\n    end>\nend\n",
     "Line 5: hexadecimal digit expected but 'G' found"},
    {"OddHex", "object A: TTestImageList\n  Bitmaps = <\n    item\n      Bitmap.Data = {ABC}\n    end>\nend\n",
     "odd number of hexadecimal digits"},
    {"UnknownProperty", "object A: TTestButton\n  Width = 1\n  Hieght = 2\nend\n",
     "Line 3: property Hieght does not exist in TTestButton"},
    {"UnknownSubProperty", "object A: TTestButton\n  Font.Nme = 'x'\nend\n",
     "Line 2: property Font.Nme does not exist in TTestFont"},
    {"UnknownClass", "object A: TTestModule\n  object B: TNoSuchClass\n  end\nend\n",
     "Line 2: class TNoSuchClass not found"},
    {"BadEnum", "object A: TTestButton\n  Kind = bkMaybe\nend\n", "Line 2: invalid value bkMaybe for property Kind"},
    {"BadSetMember", "object A: TTestButton\n  Sides = [sdLeft, sdMiddle]\nend\n", "invalid set member sdMiddle"},
    {"BadColour", "object A: TTestButton\n  Color = clPlaid\nend\n", "invalid colour clPlaid"},
    {"OutOfRange", "object A: TTestButton\n  Width = 4294967296\nend\n", "value 4294967296 out of range"},
    {"StringForInteger", "object A: TTestButton\n  Width = 'wide'\nend\n", "Line 2: integer value expected"},
    {"UnterminatedString", "object A: TTestButton\n  Caption = 'abc\nend\n", "Line 2: unterminated string"},
    {"MissingEquals", "object A: TTestButton\n  Width 1\nend\n", "Line 2: '=' expected but number found"},
    {"ReadOnly", "object A: TTestButton\n  Version = 4\nend\n", "Line 2: property Version is read-only"},
    {"UnknownHandler", "object A: TTestButton\n  OnClick = Nobody\nend\n", "event handler Nobody not found"},
    {"WrongHandlerType", "object A: TTestButton\n  OnClick = Count\nend\n", "does not match the type of OnClick"},
    {"BadItem", "object A: TTestImageList\n  Bitmaps = <\n    thing\n  >\nend\n", "Line 3: 'item' or '>' expected"},
    {"BadRecord", "object A: TTestImageList\n  Bitmaps = <\n    item\n      Bitmap.Data = {01000000}\n    end>\nend\n",
     "Line 4: Stream read error"},
    {"RecordLengthMismatch",
     "object A: TTestImageList\n  Bitmaps = <\n    item\n      Bitmap.Data = {0100000001000000}\n    end>\nend\n",
     "Line 4: Bitmap record length does not match its size"},
    {"DuplicateName", "object A: TTestModule\n  object B: TTestButton\n  end\n  object b: TTestButton\n  end\nend\n",
     "Line 4: A component named b already exists"},
    {"BadName", "object A: TTestModule\n  object B: TTestButton\n  end\n  object Bad: TTestFont\n  end\nend\n",
     "class TTestFont not found"},
    {"TrailingGarbage", "object A: TTestButton\nend\nend\n", "Line 3: end of file expected"},
    {"BadCharCode", "object A: TTestButton\n  Caption = #55296\nend\n", "invalid character code"},
    {"InvalidUtf8", "object A: TTestButton\n  Caption = '\xC3('\nend\n", "invalid UTF-8"},
};

class BadTextForm : public FormStream, public ::testing::WithParamInterface<BadText> {};

TEST_P(BadTextForm, RaisesReadErrorAndLeavesNothingBehind) {
  // Count has a non-event signature, so WrongHandlerType finds a handler by name whose type does
  // not fit OnClick.
  Handlers.Add<std::function<void(int)>>("Count", [](int) {});
  TComponent owner(nullptr);
  try {
    ReadComponentFromText(GetParam().Text, nullptr, &owner, Options);
    FAIL() << "no error";
  } catch (const EReadError& e) {
    EXPECT_NE(e.Message().find(GetParam().Message), std::string::npos) << e.Message();
  }
  // A failed read must leave owner with no components, whichever case failed.
  EXPECT_EQ(owner.GetComponentCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadTextForm, ::testing::ValuesIn(kBadTexts),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(FormStream, FailedReadIntoAnInstanceDropsWhatItCreated) {
  TTestModule m(nullptr);
  auto* keep = new TTestButton(&m);
  keep->SetName("Keep");
  // The error in C's Width comes after OK, P and C were created; all three must go, while Keep,
  // which existed before, stays.
  EXPECT_THROW(ReadComponentFromText("object M: TTestModule\n"
                                     "  object OK: TTestButton\n"
                                     "  end\n"
                                     "  object P: TTestPanel\n"
                                     "    object C: TTestButton\n"
                                     "      Width = x\n"
                                     "    end\n"
                                     "  end\n"
                                     "end\n",
                                     &m, nullptr, Options),
               EReadError);
  EXPECT_EQ(m.GetComponentCount(), 1);
  EXPECT_EQ(m.GetComponent(0), keep);
  EXPECT_EQ(m.OK, nullptr) << "the field does not dangle";
  // The loading flag is cleared even though the read threw.
  EXPECT_FALSE(m.GetComponentState().Contains(csLoading));
}

TEST_F(FormStream, FailedCollectionReadKeepsNoHalfItem) {
  TTestImageList list(nullptr);
  EXPECT_THROW(ReadComponentFromText("object L: TTestImageList\n"
                                     "  Bitmaps = <\n"
                                     "    item\n"
                                     "      ResID = 'a'\n"
                                     "    end\n"
                                     "    item\n"
                                     "      ResID = 'b'\n"
                                     "      Bogus = 1\n"
                                     "    end>\n"
                                     "end\n",
                                     &list),
               EReadError);
  // The first item was complete before the error and stays; the second, which failed on Bogus, is
  // removed.
  ASSERT_EQ(list.GetBitmaps()->GetCount(), 1);
  EXPECT_EQ(static_cast<TTestItem*>(list.GetBitmaps()->GetItem(0))->GetResID(), "a");
}

struct BadBinary {
  const char* Name;
  std::size_t Cut;      // keep this many bytes of the good stream (0: keep all)
  std::size_t PatchAt;  // then overwrite this byte (0: none)
  std::uint8_t PatchValue;
  const char* Message;
};

TEST_F(FormStream, MalformedBinaryNamesTheOffset) {
  const auto good = TextToBinary("object A: TTestButton\n  Caption = 'abc'\n  Width = 1\nend\n");
  // Layout: TPF0 | 11 TTestButton | 1 A | 7 Caption vaString 3 abc | 5 Width vaInt8 1 | 0 | 0
  const BadBinary cases[] = {
      {"Empty", 3, 0, 0, "Offset 0: invalid stream format"},
      {"BadSignature", 0, 3, 'X', "Offset 0: invalid stream format"},
      {"TruncatedInHeader", 10, 0, 0, "Offset 5: unexpected end of stream"},
      {"TruncatedInString", 29, 0, 0, "Offset 28: unexpected end of stream"},
      {"TruncatedBeforeEnd", good.size() - 1, 0, 0, "unexpected end of stream"},
      {"BadValueType", 0, 26, 0x3F, "Offset 26: string value expected"},
      {"HugeLength", 0, 26, vaLString, "unexpected end of stream"},
  };
  // Offsets follow the layout: class name 5 to 15, A at 17, Caption's name 19 to 25, its value
  // type at 26, length at 27 and abc at 28 to 30. Cutting to 10 bytes breaks the class name read
  // from 5, and cutting to 29 breaks the string read from 28. As vaLString at 26, the length
  // becomes the four bytes 3, a, b, c, which reach far past the end.
  for (const auto& c : cases) {
    auto bin = good;
    if (c.Cut) bin.resize(c.Cut);
    if (c.PatchAt) bin[c.PatchAt] = c.PatchValue;
    TMemoryStream s(bin);
    try {
      std::unique_ptr<TComponent> r(ReadComponent(s));
      ADD_FAILURE() << c.Name << ": no error";
    } catch (const EReadError& e) {
      EXPECT_NE(e.Message().find(c.Message), std::string::npos) << c.Name << ": " << e.Message();
    }
    // The converter must reject the same damaged bytes as the reader.
    EXPECT_THROW(ObjectBinaryToText(bin), EReadError) << c.Name;
  }
}

// Inputs the fuzzers found, kept as files: each must fail cleanly.
TEST_F(FormStream, KeptMalformedInputsFailCleanly) {
  const auto dir = std::filesystem::path(KW_TEST_DATA_DIR) / "classes" / "malformed";
  int seen = 0;
  // Every file in the directory must make text parsing throw EReadError.
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::ifstream f(e.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(f)), {});
    EXPECT_THROW(TextToBinary(text), EReadError) << e.path();
    ++seen;
  }
  // Keeps a missing or empty directory from passing the loop with no checks at all.
  EXPECT_GT(seen, 0);
}

TEST_F(FormStream, DeepNestingIsRefusedNotOverflowed) {
  std::string text = "object A: TTestButton\n  Lines.Strings = ";
  // The parser must refuse 100000 nested lists with EParserError rather than descend through all
  // of them.
  text += std::string(100000, '(');
  EXPECT_THROW(TextToBinary(text), EParserError);
  std::vector<std::uint8_t> bin = {'T', 'P', 'F', '0', 1, 'A', 0, 1, 'P'};
  // The binary form gets the same depth as 100000 vaList bytes after property P.
  bin.insert(bin.end(), 100000, vaList);
  EXPECT_THROW(ObjectBinaryToText(bin), EReadError);
}

}  // namespace
}  // namespace kw
