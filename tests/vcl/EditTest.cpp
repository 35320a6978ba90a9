// The edit: a key table (keys x starting selection -> text, selection), limits that never
// split a character, case and password rules, undo, OnChange once per real change, the
// clipboard round trip through the window system, mouse selection, input-method commits and
// the composition window and the edit messages.
#include "VclTestSupport.h"
#include "platform/rtl/Utf8.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/SysServices.h"

namespace kw::test {

namespace {

// The fixture is one focused edit on a form. Changes counts OnChange calls and is zeroed by Start.
class EditTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    F = MakeForm({100, 100, 500, 300});
    E = Make<TEdit>(F, {10, 10, 310, 34});
    E->SetOnChange([this](TObject*) { ++Changes; });
    E->SetFocus();
    Run();
  }
  // Keys in a small script: words separated by blanks. "C-" Ctrl, "S-" Shift; names Left,
  // Right, Home, End, Up, Down, Del, BS, Ins, or a single letter (with a modifier); 'text'
  // in quotes is typed.
  void Keys(const std::string& Script) {
    std::size_t p = 0;
    while (p < Script.size()) {
      if (Script[p] == ' ') {
        ++p;
        continue;
      }
      // Everything between a pair of quotes goes out in a single Drv.Text call, so 'cde' arrives
      // as one text event of three characters.
      if (Script[p] == '\'') {
        const std::size_t e = Script.find('\'', p + 1);
        Drv.Text(Script.substr(p + 1, e - p - 1));
        p = e + 1;
        continue;
      }
      // A bare word runs up to the next blank or the end of the script.
      std::size_t e = Script.find(' ', p);
      if (e == std::string::npos) e = Script.size();
      std::string k = Script.substr(p, e - p);
      p = e;
      bool ctrl = false, shift = false;
      // Strips modifier prefixes one at a time, so "C-S-Left" sets ctrl, then shift, and leaves
      // "Left". Any letter other than C before the dash counts as Shift. The length guard keeps a
      // lone letter such as "S" as a key.
      while (k.size() > 2 && k[1] == '-') {
        (k[0] == 'C' ? ctrl : shift) = true;
        k = k.substr(2);
      }
      static const std::pair<const char*, int> kNames[] = {
          {"Left", VK_LEFT},  {"Right", VK_RIGHT}, {"Home", VK_HOME},  {"End", VK_END},
          {"Up", VK_UP},      {"Down", VK_DOWN},   {"Del", VK_DELETE}, {"BS", VK_BACK},
          {"Ins", VK_INSERT}, {"PgDn", VK_NEXT},   {"PgUp", VK_PRIOR}, {"Enter", VK_RETURN}};
      // A one-character word becomes its upper-case key code, so "a" and "A" both give 'A'. A
      // table name overrides this. Any other word leaves 0 and fails the assertion with the word
      // shown.
      int vk = k.size() == 1 ? std::toupper(k[0]) : 0;
      for (auto& n : kNames)
        if (k == n.first) vk = n.second;
      ASSERT_NE(vk, 0) << k;
      if (ctrl) Drv.KeyDown(VK_CONTROL);
      if (shift) Drv.KeyDown(VK_SHIFT);
      Drv.KeyDown(vk);
      // The characters a keyboard produces with these keys, as the drivers deliver them.
      if (vk == VK_BACK) Drv.Text("\b");
      if (vk == VK_RETURN) Drv.Text("\r");
      // Ctrl with a letter also delivers the matching control character, the letter minus 'A' plus
      // 1. For example, C-A sends 1 and C-Z sends 26, so commands arrive both as a key and as a
      // character.
      if (ctrl && vk >= 'A' && vk <= 'Z') Drv.Text(std::string(1, char(vk - 'A' + 1)));
      Drv.KeyUp(vk);
      // Modifiers are released in the reverse order they were pressed.
      if (shift) Drv.KeyUp(VK_SHIFT);
      if (ctrl) Drv.KeyUp(VK_CONTROL);
    }
    Run();
  }
  // Changes is zeroed after the text and selection are set, so events caused by the setup are not
  // counted.
  void Start(const std::string& Text, int SelStart, int SelLength) {
    E->SetText(Text);
    E->SetSelStart(SelStart);
    E->SetSelLength(SelLength);
    Changes = 0;
  }
  TForm* F = nullptr;
  TEdit* E = nullptr;
  int Changes = 0;
};

// Selection positions count characters, not bytes. For example, LeftOverTwoByteChar moves from 2
// to 1 across a character stored as two bytes.
struct TKeyCase {
  const char* Name;
  const char* Text;
  int SelStart, SelLength;
  const char* Keys;
  const char* Result;
  int ResultStart, ResultLength;
};
// Worked rows: in "hello,  world", position 8 is the 'w', and C-Left goes to 0, so the comma and
// blanks count as separators. ShiftLeftTwiceThenRightShrinks anchors at 5 and selects 3..5, then
// S-Right moves the active end to 4, leaving start 4 and length 1. C-Del from 0 removes "hello "
// together with its blank.
const TKeyCase kKeys[] = {
    {"LeftMovesOne", "hello world", 11, 0, "Left", "hello world", 10, 0},
    {"LeftCollapsesSelectionToStart", "hello world", 6, 5, "Left", "hello world", 6, 0},
    {"RightCollapsesSelectionToEnd", "hello world", 0, 5, "Right", "hello world", 5, 0},
    {"RightAtEndStays", "hello", 5, 0, "Right", "hello", 5, 0},
    {"CtrlLeftToWordStart", "hello world", 11, 0, "C-Left", "hello world", 6, 0},
    {"CtrlLeftSkipsSeparators", "hello,  world", 8, 0, "C-Left", "hello,  world", 0, 0},
    {"CtrlRightToNextWord", "hello world", 0, 0, "C-Right", "hello world", 6, 0},
    {"HomeAndEnd", "hello world", 4, 0, "Home", "hello world", 0, 0},
    {"ShiftEndSelectsToEnd", "hello world", 6, 0, "S-End", "hello world", 6, 5},
    {"ShiftLeftTwiceThenRightShrinks", "hello", 5, 0, "S-Left S-Left S-Right", "hello", 4, 1},
    {"ShiftHomeFromMiddle", "hello world", 5, 0, "S-Home", "hello world", 0, 5},
    {"CtrlShiftLeftSelectsWord", "hello world", 11, 0, "C-S-Left", "hello world", 6, 5},
    {"TypingReplacesSelection", "hello world", 0, 5, "'X'", "X world", 1, 0},
    {"TypingInserts", "held", 3, 0, "'l'",
     "hell"
     "d",
     4, 0},
    {"BackspaceRemovesCharBefore", "hello", 5, 0, "BS", "hell", 4, 0},
    {"BackspaceAtStartDoesNothing", "hello", 0, 0, "BS", "hello", 0, 0},
    {"BackspaceRemovesSelection", "hello world", 5, 6, "BS", "hello", 5, 0},
    {"DeleteRemovesCharAfter", "hello", 0, 0, "Del", "ello", 0, 0},
    {"DeleteAtEndDoesNothing", "hello", 5, 0, "Del", "hello", 5, 0},
    {"CtrlBackspaceRemovesWord", "hello world", 11, 0, "C-BS", "hello ", 6, 0},
    {"CtrlDeleteRemovesWordAndBlank", "hello world", 0, 0, "C-Del", "world", 0, 0},
    {"CtrlASelectsAll", "hello", 2, 0, "C-A", "hello", 0, 5},
    {"UndoRestoresTypedRun", "ab", 2, 0, "'cde' C-Z", "ab", 2, 0},
    {"UndoRestoresDeletedSelection", "hello world", 0, 6, "Del C-Z", "hello world", 0, 6},
    // Multi-byte characters: one key, one character.
    {"LeftOverTwoByteChar", "h\xC3\xA9llo", 2, 0, "Left", "h\xC3\xA9llo", 1, 0},
    {"BackspaceRemovesWholeEmoji", "a\xF0\x9F\x98\x80", 2, 0, "BS", "a", 1, 0},
    {"DeleteRemovesWholeCjk", "\xE6\x97\xA5\xE6\x9C\xAC", 0, 0, "Del", "\xE6\x9C\xAC", 0, 0},
    {"CtrlLeftOverCjkWord", "ab \xE6\x97\xA5\xE6\x9C\xAC", 5, 0, "C-Left", "ab \xE6\x97\xA5\xE6\x9C\xAC", 3, 0},
    // Up and Down mean nothing on one line.
    {"UpIgnored", "hello", 3, 0, "Up", "hello", 3, 0},
};

// Every row runs on the same edit, and each failure message carries the row's name.
TEST_F(EditTest, KeyTable) {
  for (const auto& c : kKeys) {
    Start(c.Text, c.SelStart, c.SelLength);
    Keys(c.Keys);
    EXPECT_EQ(E->GetText(), c.Result) << c.Name;
    EXPECT_EQ(E->GetSelStart(), c.ResultStart) << c.Name;
    EXPECT_EQ(E->GetSelLength(), c.ResultLength) << c.Name;
  }
}

// Rules that change what typing does: (setup, typed, result).
struct TRuleCase {
  const char* Name;
  // Setup runs after the start text is placed, with the caret at its end.
  void (*Setup)(TEdit*);
  const char* Start;
  const char* Typed;
  const char* Result;
};
// MaxLength counts characters. With a limit of 5, typing three multi-byte characters after "abc"
// keeps only the first two. In the selection row, S-Left selects "c" and "xy" replaces it, but
// only "x" fits. In the read-only row, pasting is refused along with the keys.
const TRuleCase kRules[] = {
    {"ReadOnlyIgnoresTyping", [](TEdit* e) { e->SetReadOnly(true); }, "abc", "'x' BS Del C-V", "abc"},
    {"MaxLengthCutsAtCharBoundary", [](TEdit* e) { e->SetMaxLength(5); }, "abc",
     "'\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E'", "abc\xE6\x97\xA5\xE6\x9C\xAC"},
    {"MaxLengthFullRefusesMore", [](TEdit* e) { e->SetMaxLength(3); }, "abc", "'d'", "abc"},
    {"MaxLengthReplacingSelectionFits", [](TEdit* e) { e->SetMaxLength(3); }, "abc", "S-Left 'xy'", "abx"},
    {"UpperCase", [](TEdit* e) { e->SetCharCase(ecUpperCase); }, "", "'ab\xC3\xA9'", "AB\xC3\x89"},
    {"LowerCase", [](TEdit* e) { e->SetCharCase(ecLowerCase); }, "", "'AbC'", "abc"},
    {"ControlCharactersNotInserted", [](TEdit*) {}, "", "'a\x01\x1b' 'b'", "ab"},
};

// Read-only, the length limit and the case rule are reset before each row, so no row's rule
// carries over into the next.
TEST_F(EditTest, InputRules) {
  for (const auto& c : kRules) {
    E->SetReadOnly(false);
    E->SetMaxLength(0);
    E->SetCharCase(ecNormal);
    // Utf8Length gives a count of characters, which puts the caret at the end even when the text
    // is multi-byte.
    Start(c.Start, int(Utf8Length(c.Start)), 0);
    c.Setup(E);
    Keys(c.Typed);
    EXPECT_EQ(E->GetText(), c.Result) << c.Name;
  }
}

TEST_F(EditTest, SettingCharCaseConvertsExistingText) {
  // Converting existing text to another case counts as exactly one change.
  Start("Mixed Case", 0, 0);
  E->SetCharCase(ecUpperCase);
  EXPECT_EQ(E->GetText(), "MIXED CASE");
  EXPECT_EQ(Changes, 1);
}

TEST_F(EditTest, AssignedTextFollowsCharCase) {
  E->SetCharCase(ecUpperCase);
  E->SetText("kw-2026-edit");
  EXPECT_EQ(E->GetText(), "KW-2026-EDIT");
}

TEST_F(EditTest, OnChangeOncePerRealChange) {
  struct TStep {
    const char* Keys;
    int Changes;
  };
  // Moving and selecting fire nothing. The second BS hits an empty edit and fires nothing, and so
  // does Del. 'xyz' fires once per character. Typing over a full selection fires once, not once
  // for the delete and once for the insert.
  const TStep steps[] = {
      {"'a'", 1}, {"Left Right S-Home", 0}, {"BS", 1}, {"BS", 0}, {"Del", 0}, {"'xyz'", 3}, {"C-A 'q'", 1},
  };
  Start("", 0, 0);
  for (const auto& s : steps) {
    Changes = 0;
    Keys(s.Keys);
    EXPECT_EQ(Changes, s.Changes) << s.Keys;
  }
  Changes = 0;
  // Assigning the text the edit already holds is not a change.
  E->SetText(E->GetText());
  EXPECT_EQ(Changes, 0);
  E->SetText("other");
  EXPECT_EQ(Changes, 1);
}

TEST_F(EditTest, ClipboardRoundTrip) {
  Start("hello world", 6, 5);
  Keys("C-C");
  EXPECT_EQ(Drv.GetClipboardText(), "world");  // through the driver's transport
  // Home collapses the selection to position 0 first, so the paste puts "world" in front of "hello
  // world".
  Keys("Home C-V");
  EXPECT_EQ(E->GetText(), "worldhello world");
  Keys("C-A C-X");
  EXPECT_EQ(E->GetText(), "");
  EXPECT_EQ(Drv.GetClipboardText(), "worldhello world");
  // What another program put there comes in; a single line keeps the first line only.
  Drv.SetClipboardText("one\r\ntwo");
  Keys("S-Ins");
  EXPECT_EQ(E->GetText(), "one");
  // S-Del cuts just as C-X does, and C-Z then brings the cut text back.
  Keys("C-A S-Del");
  EXPECT_EQ(E->GetText(), "");
  EXPECT_EQ(Drv.GetClipboardText(), "one");
  Keys("C-Z");
  EXPECT_EQ(E->GetText(), "one");
}

TEST_F(EditTest, PasswordIsNeitherCopiedNorCut) {
  // While a password character is set, copy and cut leave both the clipboard and the text
  // untouched.
  E->SetPasswordChar(U'*');
  Drv.SetClipboardText("before");
  Start("secret", 0, 6);
  Keys("C-C C-X");
  EXPECT_EQ(Drv.GetClipboardText(), "before");
  EXPECT_EQ(E->GetText(), "secret");
}

TEST_F(EditTest, GetTextNeverOverrunsTheBuffer) {
  Start("h\xC3\xA9llo", 0, 0);
  char buf[8];
  // The buffer is prefilled with 'Z' so any byte written beyond the room the message allows
  // becomes visible.
  std::fill(std::begin(buf), std::end(buf), 'Z');
  // With zero room, nothing is written and the call returns 0.
  EXPECT_EQ(SendMessage(E->GetHandle(), WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buf)), 0);
  EXPECT_EQ(buf[0], 'Z');
  // Three bytes of room: "h" and the terminator; the two-byte character is not split.
  EXPECT_EQ(SendMessage(E->GetHandle(), WM_GETTEXT, 3, reinterpret_cast<LPARAM>(buf)), 1);
  EXPECT_STREQ(buf, "h");
  // buf[2] holds the terminator, so buf[3] still being 'Z' shows nothing was written past the
  // three bytes allowed.
  EXPECT_EQ(buf[3], 'Z');
  // The length is in bytes: 1 + 2 + 3 = 6, while the text holds 5 characters.
  EXPECT_EQ(SendMessage(E->GetHandle(), WM_GETTEXTLENGTH, 0, 0), 6);
}

TEST_F(EditTest, EditMessages) {
  Start("hello world", 0, 0);
  HWND h = E->GetHandle();
  // An end of -1 selects through the end of the text, here 6..11, which is "world".
  SendMessage(h, EM_SETSEL, 6, -1);
  EXPECT_EQ(E->GetSelText(), "world");
  DWORD a = 0, b = 0;
  SendMessage(h, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 6u);
  EXPECT_EQ(b, 11u);
  // The replacement is undoable, which EM_CANUNDO reports and WM_UNDO reverses.
  SendMessage(h, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("there"));
  EXPECT_EQ(E->GetText(), "hello there");
  EXPECT_EQ(SendMessage(h, EM_CANUNDO, 0, 0), TRUE);
  SendMessage(h, WM_UNDO, 0, 0);
  EXPECT_EQ(E->GetText(), "hello world");
  SendMessage(h, EM_SETREADONLY, TRUE, 0);
  EXPECT_TRUE(E->GetReadOnly());
  // EM_LIMITTEXT and EM_SETREADONLY set the same properties that the edit's setters do.
  SendMessage(h, EM_LIMITTEXT, 4, 0);
  EXPECT_EQ(E->GetMaxLength(), 4);
  EXPECT_EQ(SendMessage(h, EM_GETLINECOUNT, 0, 0), 1);
}

TEST_F(EditTest, MouseClickDragAndDoubleClick) {
  Start("hello world", 0, 0);
  const TPoint p0 = E->ClientToScreen(E->PointFromChar(0));
  const TPoint p5 = E->ClientToScreen(E->PointFromChar(5));
  const TPoint p8 = E->ClientToScreen(E->PointFromChar(8));
  // y is the vertical middle of the edit in screen coordinates. The x positions come from
  // characters 0, 5 and 8.
  const int y = E->ClientToScreen({0, E->GetHeight() / 2}).Y;
  Drv.Click({p5.X, y});
  Run();
  EXPECT_EQ(E->GetSelStart(), 5);
  EXPECT_EQ(E->GetSelLength(), 0);
  // Time moves on a second between gestures so that presses are not paired into a double-click.
  Drv.Advance(1000);
  // A press just right of character 0, dragged to character 5, selects "hello".
  Drv.MoveMouse({p0.X + 1, y});
  Drv.Press();
  Drv.MoveMouse({p5.X, y});
  Drv.Release();
  Run();
  EXPECT_EQ(E->GetSelText(), "hello");
  Drv.Advance(1000);
  // A double-click at character 8, inside "world", selects that whole word.
  Drv.DoubleClick({p8.X, y});
  Run();
  EXPECT_EQ(E->GetSelText(), "world");
}

// An input method's commit arrives once, however long; the composition window follows the
// caret.
TEST_F(EditTest, InputMethodCommitInsertedOnce) {
  Start("ab", 1, 0);
  Drv.Text("\xE4\xBD\xA0\xE5\xA5\xBD");  // one commit of two characters
  Run();
  EXPECT_EQ(E->GetText(),
            "a\xE4\xBD\xA0\xE5\xA5\xBD"
            "b");
  // The caret ends at 3: one character before it plus the two committed.
  EXPECT_EQ(E->GetSelStart(), 3);
  E->Repaint();
  Run();
  // After a repaint the composition window sits at the caret point, converted to screen
  // coordinates.
  EXPECT_EQ(Drv.GetCompositionPos(), E->ClientToScreen(E->GetCaretPoint()));
  const TPoint before = Drv.GetCompositionPos();
  Keys("End");
  E->Repaint();
  Run();
  EXPECT_GT(Drv.GetCompositionPos().X, before.X);
}

TEST_F(EditTest, CaretBlinksWhileFocused) {
  Start("", 0, 0);
  // Compares the pixel at the caret with one 5 pixels to its right, both 4 pixels below the caret
  // point. A difference is taken to mean the caret is drawn.
  auto caretDrawn = [&] {
    E->Repaint();
    Run();
    auto shot = Drv.SnapshotWindow(E->GetHandle());
    const TPoint c = E->GetCaretPoint();
    return (shot->GetPixel(c.X, c.Y + 4) & 0xFFFFFF) != (shot->GetPixel(c.X + 5, c.Y + 4) & 0xFFFFFF);
  };
  EXPECT_TRUE(caretDrawn());
  // Each 500 ms step toggles the blink: drawn, hidden, drawn.
  Drv.Advance(500);
  EXPECT_FALSE(caretDrawn());
  Drv.Advance(500);
  EXPECT_TRUE(caretDrawn());
  // HideCaret keeps the caret hidden regardless of the blink phase.
  HideCaret(E->GetHandle());
  EXPECT_FALSE(caretDrawn());
  ShowCaret(E->GetHandle());
  Keys("'a'");  // typing shows the caret at once
  EXPECT_TRUE(caretDrawn());
}

}  // namespace

}  // namespace kw::test
