// The skinned edit on the headless window system: the input filter per text kind, key
// sequences over multi-byte characters with and without a length limit, paste of several
// lines, change notifications, the caret kept in view, hit testing, the selection buffer,
// the context menu's captions and states, input-method commits and the composition window,
// items that reserve room, and the form file.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "platform/classes/TypInfo.h"
#include "src/controls/uKwSkinEdit.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

// A form with one focused TKwSkinEdit whose OnChange counts into Changes. The helpers drive the
// headless driver and then Run() so that queued messages are handled before the checks.
class Edit : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    Form = MakeForm({100, 100, 600, 400});
    E = Make<TKwSkinEdit>(Form, {20, 20, 220, 46});
    E->SetOnChange([this](TObject*) { ++Changes; });
    E->SetFocus();
    Run();
  }
  // Types UTF-8 text as the keyboard or an input method would.
  void Type(const std::string& S) {
    Drv.Text(S);
    Run();
  }
  // The modifiers go down before the key and come up in reverse order, so the edit sees Shift or
  // Ctrl held during the key press.
  void Key(int Vk, bool Shift = false, bool Ctrl = false) {
    if (Shift) Drv.KeyDown(VK_SHIFT);
    if (Ctrl) Drv.KeyDown(VK_CONTROL);
    Drv.KeyPress(Vk);
    if (Ctrl) Drv.KeyUp(VK_CONTROL);
    if (Shift) Drv.KeyUp(VK_SHIFT);
    Run();
  }
  // Puts Text in the edit with the caret at Caret and no selection.
  void Prepare(const std::string& Text, int Caret) {
    E->SetText(Text);
    E->SetCursorPos(Caret);
    // Reset after SetText so that only changes caused by the case's own steps are counted.
    Changes = 0;
  }

  TForm* Form = nullptr;
  TKwSkinEdit* E = nullptr;
  int Changes = 0;
};

// ---- filter -----------------------------------------------------------------------------------

TEST_F(Edit, FilterByTextKind) {
  struct TCase {
    TKwTextKind Kind;
    const char* Text;
    int Caret;
    const char* Input;
    const char* Result;
  };
  // Numeric kinds refuse the whole insert when any character fails: "12a" leaves "12", and "1.2.3"
  // leaves "". A minus sign is taken only at position 0 and only once, so "-" at caret 0 of "12"
  // gives "-12" but at caret 1 is refused. Letter kinds drop the failing characters instead: tkEN
  // keeps "cd" out of "c1d-é", and tkENandNum keeps the hyphen and dot but drops "_" and "中".
  const TCase cases[] = {
      {tkNumInt, "", 0, "a", ""},
      {tkNumInt, "", 0, "-", "-"},
      {tkNumInt, "-", 1, "-", "-"},
      {tkNumInt, "12", 2, "12a", "12"},
      {tkNumInt, "12", 0, "-", "-12"},
      {tkNumInt, "12", 1, "-", "12"},
      {tkNumInt, "", 0, "-45", "-45"},
      {tkNumInt, "7", 1, "3", "73"},
      {tkNumReal, "1.5", 3, ".", "1.5"},
      {tkNumReal, "1", 1, ".", "1."},
      {tkNumReal, "", 0, "-2.50", "-2.50"},
      {tkNumReal, "", 0, "1.2.3", ""},
      {tkNumReal, "3", 1, "x", "3"},
      {tkEN, "ab", 2, "c1d-é", "abcd"},
      {tkENandNum, "", 0, "a-1.b_中", "a-1.b"},
      {tkAll, "中", 1, "文-1", "中文-1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.Kind) << " text '" << c.Text << "' input '" << c.Input << "'");
    // tkAll is set first so the starting text is not filtered by the previous row's kind. The
    // row's kind then applies only to the SetSelText insert.
    E->SetTextKind(tkAll);
    Prepare(c.Text, c.Caret);
    E->SetTextKind(c.Kind);
    E->SetSelText(c.Input);
    EXPECT_EQ(E->GetText(), c.Result);
  }
}

// Assigned text goes through the filter with an empty context.
TEST_F(Edit, AssignedTextIsFilteredAndCased) {
  E->SetTextKind(tkNumInt);
  E->SetText("-12");
  EXPECT_EQ(E->GetText(), "-12");
  // Assigned text that fails the filter as a whole leaves the text empty.
  E->SetText("1a");
  EXPECT_EQ(E->GetText(), "");
  E->SetTextKind(tkAll);
  E->SetText("Abc");
  Changes = 0;
  // The case change rewrites the existing text and counts as exactly one change.
  E->SetCharCase(ecUpperCase);
  EXPECT_EQ(E->GetText(), "ABC") << "converted at once, not at the next paint";
  EXPECT_EQ(Changes, 1);
  Key(VK_END);
  Type("d");
  EXPECT_EQ(E->GetText(), "ABCD");
}

// ---- keys -------------------------------------------------------------------------------------

// Key scripts over text with characters of 2, 3 and 4 UTF-8 bytes: the text and caret after.
TEST_F(Edit, KeySequencesNeverSplitACharacter) {
  struct TCase {
    const char* Name;
    const char* Text;
    int Caret;
    int MaxLength;
    std::function<void(Edit&)> Script;
    const char* Result;
    int CaretAfter;
  };
  // Carets count characters, not bytes: caret 2 in "a😀b" sits after the emoji, and one backspace
  // removes all four of its bytes. Limits count characters too: "中文" is two characters, so a limit
  // of 3 lets in only one of the two emoji. Pasting "CDX" at caret 2 of "abef" with a limit of 5
  // has room for one character, which gives "abCef" with the caret at 3.
  const TCase cases[] = {
      {"backspace removes a 4-byte character", "a😀b", 2, 0, [](Edit& t) { t.Key(VK_BACK); }, "ab", 1},
      {"delete removes a 3-byte character", "中文", 0, 0, [](Edit& t) { t.Key(VK_DELETE); }, "文", 0},
      {"left and right step whole characters", "é😀z", 0, 0,
       [](Edit& t) {
         t.Key(VK_RIGHT);
         t.Key(VK_RIGHT);
         t.Type("-");
       },
       "é😀-z", 3},
      {"shift+end then backspace", "abcdef", 2, 0,
       [](Edit& t) {
         t.Key(VK_END, true);
         t.Key(VK_BACK);
       },
       "ab", 2},
      {"ctrl+left stops after a space", "ab de", 5, 0, [](Edit& t) { t.Key(VK_LEFT, false, true); }, "ab de", 3},
      {"delete after the selection start moved keeps the selection in the text", "[", 0, 0,
       [](Edit& t) {
         // The inline check makes sure that the selection's end does not pass the text's length
         // after the delete.
         t.E->SetSelStart(1);
         t.Key(VK_DELETE);
         EXPECT_LE(t.E->GetSelStart() + t.E->GetSelLength(), t.E->GetTextLength());
       },
       "", 0},
      {"length limit refuses more", "abc", 3, 3, [](Edit& t) { t.Type("d"); }, "abc", 3},
      {"length limit counts characters", "中文", 2, 3, [](Edit& t) { t.Type("😀😀"); }, "中文😀", 3},
      {"typing replaces a selection at the limit", "abc", 3, 3,
       [](Edit& t) {
         t.Key(VK_LEFT, true);
         t.Type("文");
       },
       "ab文", 3},
      {"a paste at the limit keeps the text after the caret", "abef", 2, 5,
       [](Edit& t) {
         t.Drv.SetClipboardText("CDX");
         t.Key('V', false, true);
       },
       "abCef", 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The limit is cleared before Prepare so the previous row's limit cannot cut the starting
    // text. The row's limit is set only afterwards.
    E->SetMaxLength(0);
    Prepare(c.Text, c.Caret);
    E->SetMaxLength(c.MaxLength);
    c.Script(*this);
    EXPECT_EQ(E->GetText(), c.Result);
    EXPECT_EQ(E->GetCursorPos(), c.CaretAfter);
  }
}

TEST_F(Edit, MaxLengthCutsAndKeepsWholeCharacters) {
  Prepare("ab中文", 4);
  E->SetMaxLength(0);
  EXPECT_EQ(E->GetText(), "ab中文");
  // Lowering the limit below the current length keeps the first three characters, here "ab中", and
  // moves the caret to 0.
  E->SetMaxLength(3);
  EXPECT_EQ(E->GetText(), "ab中");
  EXPECT_EQ(E->GetCursorPos(), 0);
}

TEST_F(Edit, PasteKeepsTheFirstLineAndCutCopies) {
  // Each line-break style (LF, CRLF, CR) pastes only the text before the break, as one change.
  for (const char* clip : {"one\ntwo", "one\r\ntwo", "one\rtwo"}) {
    SCOPED_TRACE(clip);
    Prepare("", 0);
    Drv.SetClipboardText(clip);
    Key('V', false, true);
    EXPECT_EQ(E->GetText(), "one");
    EXPECT_EQ(Changes, 1);
  }
  E->SelectAll();
  Key('X', false, true);
  EXPECT_EQ(E->GetText(), "");
  EXPECT_EQ(Drv.GetClipboardText(), "one");
  E->SetText("keep");
  E->SetReadOnly(true);
  E->SelectAll();
  Key('X', false, true);
  EXPECT_EQ(E->GetText(), "keep") << "read-only cut does nothing";
}

// ---- change notifications ---------------------------------------------------------------------

TEST_F(Edit, OnChangeOncePerRealChange) {
  // The steps run in order on one edit and Changes is never reset, so each row's expected count is
  // the running total. Only the final typing raises it from 1 to 2.
  struct TStep {
    const char* Name;
    std::function<void(Edit&)> Op;
    int Changes;
  };
  const TStep steps[] = {
      {"set text", [](Edit& t) { t.E->SetText("abc"); }, 1},
      {"same text", [](Edit& t) { t.E->SetText("abc"); }, 1},
      {"font change", [](Edit& t) { t.E->GetFont()->SetSize(14); }, 1},
      {"caret moves", [](Edit& t) { t.Key(VK_HOME); }, 1},
      {"filtered-out typing",
       [](Edit& t) {
         t.E->SetTextKind(tkNumInt);
         t.Type("x");
       },
       1},
      {"backspace at 0", [](Edit& t) { t.Key(VK_BACK); }, 1},
      {"typing",
       [](Edit& t) {
         t.E->SetTextKind(tkAll);
         t.Type("z");
       },
       2},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Op(*this);
    EXPECT_EQ(Changes, s.Changes);
  }
}

// ---- caret, scrolling and hit testing ---------------------------------------------------------

// A long text scrolls so that the caret stays inside the text area; moving back scrolls back.
TEST_F(Edit, CaretStaysVisibleWhileScrolling) {
  Prepare("", 0);
  // Every third character is a CJK character, so the advances differ. After each paint the caret's
  // x must stay between TextLeft - 1 and TextRight.
  for (int i = 0; i < 60; ++i) {
    Type(i % 3 == 0 ? "中" : "w");
    E->Repaint();
    Run();
    ASSERT_GE(E->GetCursorXPos(), E->TextLeft() - 1) << i;
    ASSERT_LE(E->GetCursorXPos(), E->TextRight()) << i;
  }
  EXPECT_GT(E->GetFirstDisplayChar(), 1);
  Key(VK_HOME);
  // GetFirstDisplayChar counts from 1, so 1 means the text is scrolled back to its start.
  EXPECT_EQ(E->GetFirstDisplayChar(), 1);
  Key(VK_END);
  const int first = E->GetFirstDisplayChar();
  for (int i = 0; i < 60; ++i) Key(VK_LEFT);
  EXPECT_EQ(E->GetCursorPos(), 0);
  EXPECT_EQ(E->GetFirstDisplayChar(), 1);
  EXPECT_GT(first, 1);
}

// A click lands the caret at the nearer edge of the character under the pointer.
TEST_F(Edit, HitTestFindsTheCharacterUnderThePointer) {
  Prepare("iiWWii", 0);
  E->Repaint();
  Run();
  int x = E->TextLeft();
  std::vector<int> edges{x};
  const std::u32string chars = U"iiWWii";
  // Character edges are the running sum of advances from TextLeft. A point a quarter into
  // character i must give i, and a point 1 px before its right edge must give i + 1, the nearer
  // edge.
  for (int i = 0; i < 6; ++i) edges.push_back(edges.back() + E->GetCharAdvance(i));
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const int left = edges[i], right = edges[i + 1];
    EXPECT_EQ(E->HitTest(left + (right - left) / 4, 10).X, i);
    EXPECT_EQ(E->HitTest(right - 1, 10).X, i + 1);
  }
  // A point past the last character gives the text's length, 6.
  EXPECT_EQ(E->HitTest(E->GetWidth() - 2, 10).X, 6);
  Drv.Click(E->ClientToScreen({edges[3] + 1, 10}));
  Run();
  EXPECT_EQ(E->GetCursorPos(), 3);
}

TEST_F(Edit, SelTextBufTerminatesAndNeverSplits) {
  Prepare("a中b", 0);
  E->SelectAll();
  struct TCase {
    int Size;
    const char* Out;
  };
  // Size is the whole buffer including the terminator, and the return value is the byte count
  // without it. "a中b" is 1 + 3 + 1 bytes: a size of 4 holds only "a" because "a中" would need 5
  // with the terminator, and a size of 1 holds just the terminator. A size of 0 writes nothing, so
  // buf[0] keeps its 'X'.
  for (const TCase c : {TCase{0, ""}, TCase{1, ""}, TCase{2, "a"}, TCase{4, "a"}, TCase{5, "a中"}, TCase{64, "a中b"}}) {
    SCOPED_TRACE(c.Size);
    char buf[64];
    std::memset(buf, 'X', sizeof buf);
    const int n = E->GetSelTextBuf(buf, c.Size);
    EXPECT_EQ(n, int(std::strlen(c.Out)));
    if (c.Size > 0) {
      EXPECT_STREQ(buf, c.Out);
    } else {
      EXPECT_EQ(buf[0], 'X');
    }
  }
}

// ---- menu, input method, siblings -------------------------------------------------------------

TEST_F(Edit, DefaultMenuCaptionsAndStates) {
  struct TCase {
    const char* Lang;
    bool ReadOnly;
    bool Selection;
    const char* Clipboard;
    std::vector<std::string> Captions;
    std::vector<bool> Enabled;
  };
  // The chosen locale sets the captions: zh_CN gives Chinese and the other two give English. Copy
  // follows the selection. Paste needs clipboard text and an editable edit. Delete needs a
  // selection and an editable edit. The separator is always disabled.
  const TCase cases[] = {
      {"zh_CN.UTF-8", false, true, "x", {"剪切", "复制", "粘贴", "删除", "-", "全选"}, {1, 1, 1, 1, 0, 1}},
      {"en_US.UTF-8", false, false, "", {"Cut", "Copy", "Paste", "Delete", "-", "Select All"}, {1, 0, 0, 0, 0, 1}},
      {"de_DE.UTF-8", true, true, "x", {"Cut", "Copy", "Paste", "Delete", "-", "Select All"}, {0, 1, 0, 0, 0, 1}},
  };
  // LC_ALL is saved here and restored after the loop so that later tests keep the process's
  // locale.
  const char* saved = std::getenv("LC_ALL");
  const std::string keep = saved ? saved : "";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Lang);
    setenv("LC_ALL", c.Lang, 1);
    E->SetReadOnly(false);
    Prepare("text", 0);
    if (c.Selection) E->SelectAll();
    E->SetReadOnly(c.ReadOnly);
    Drv.SetClipboardText(c.Clipboard);
    TPopupMenu* m = E->GetEditPopupMenu();
    ASSERT_EQ(m, E->GetDefaultPopupMenu());
    E->DoDefaultPopupMenuPopupUp(m);
    // A count of 6 after two calls shows that each popup rebuilds the items rather than appending.
    E->DoDefaultPopupMenuPopupUp(m);  // rebuilt, not added to
    ASSERT_EQ(m->GetItems()->GetCount(), 6);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(m->GetItems()->GetItem(i)->GetCaption(), c.Captions[i]);
      EXPECT_EQ(m->GetItems()->GetItem(i)->GetEnabled(), c.Enabled[i]) << i;
    }
  }
  if (saved)
    setenv("LC_ALL", keep.c_str(), 1);
  else
    unsetenv("LC_ALL");
  E->SetReadOnly(false);
  E->SelectAll();
  E->DoDefaultPopupMenuPopupUp(E->GetDefaultPopupMenu());
  // Item 3 is Delete.
  E->GetDefaultPopupMenu()->GetItems()->GetItem(3)->Click();
  EXPECT_EQ(E->GetText(), "") << "Delete removes the selection";
}

// A right click opens the default menu with its states for that moment; choosing an item acts
// on the edit.
TEST_F(Edit, RightClickOpensTheMenuAndAnItemActs) {
  Prepare("text", 0);
  E->SelectAll();
  Drv.SetClipboardText("");
  std::vector<bool> enabled;
  TPopupMenu* m = E->GetDefaultPopupMenu();
  // The states are recorded when the menu closes, because the menu sets them for the moment it
  // opens.
  m->SetOnClose([&](TObject*) {
    for (int i = 0; i < m->GetItems()->GetCount(); ++i) enabled.push_back(m->GetItems()->GetItem(i)->GetEnabled());
  });
  Drv.Click(Center(E), mbRight);
  Drv.KeyPress(VK_DOWN);  // Cut
  Drv.KeyPress(VK_DOWN);  // Copy
  // Enter on the second item, Copy, puts the selection on the clipboard and leaves the text. Paste
  // is disabled because the clipboard was emptied above.
  Drv.KeyPress(VK_RETURN);
  Run();
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, false, true, false, true}));
  EXPECT_EQ(Drv.GetClipboardText(), "text");
  EXPECT_EQ(E->GetText(), "text");
}

// The caret blinks every 500 ms while the edit has the focus, shows at once after a change and
// stays hidden once the focus has gone.
TEST_F(Edit, CaretBlinksWhileFocused) {
  Type("a");
  std::vector<bool> phases;
  // Sampling every 250 ms shows phases of 500 ms: shown at 0 and 250, hidden at 500 and 750, shown
  // at 1000 and 1250.
  for (int i = 0; i < 6; ++i) {
    phases.push_back(E->GetCursorShowing());
    Drv.Advance(250);
  }
  EXPECT_EQ(phases, (std::vector<bool>{true, true, false, false, true, true}));
  Drv.Advance(250);
  ASSERT_FALSE(E->GetCursorShowing());
  Type("b");
  EXPECT_TRUE(E->GetCursorShowing()) << "a change shows the caret and restarts the blink";
  // 400 ms is less than one phase, so the restarted blink is still in its shown half.
  Drv.Advance(400);
  EXPECT_TRUE(E->GetCursorShowing());
  auto* other = Make<TKwSkinEdit>(Form, {20, 80, 220, 106});
  other->SetFocus();
  Run();
  // Once the focus is on the other edit, E's caret must stay hidden through two full blink
  // periods.
  for (int i = 0; i < 4; ++i) {
    Drv.Advance(250);
    EXPECT_FALSE(E->GetCursorShowing()) << i;
  }
}

// An item with a hint shows it in a hint window near the pointer while the pointer is over
// it; an item without one shows none.
TEST_F(Edit, ItemHintsFollowThePointer) {
  TKwEditItem* withHint = E->CreateNewItem();
  withHint->SetKind(TItemKind::ikText);
  withHint->SetText("kg");
  withHint->SetHint("单位");
  withHint->GetPos()->SetAlign(agRight);
  withHint->GetPos()->SetX(24);
  TKwEditItem* plain = E->CreateNewItem();
  plain->SetKind(TItemKind::ikText);
  plain->SetText("#");
  plain->GetPos()->SetX(4);
  E->Repaint();
  Run();
  THintWindow* hint = E->GetHintWindow();
  const auto centre = [&](TKwEditItem* It) {
    const TRect r = It->GetRect();
    return E->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  };
  const auto shown = [&] { return hint->HandleAllocated() && IsWindowVisible(hint->GetHandle()); };
  const TPoint at = centre(withHint);
  Drv.MoveMouse(at);
  Run();
  ASSERT_TRUE(shown());
  EXPECT_EQ(hint->GetCaption(), "单位");
  RECT r{};
  GetWindowRect(hint->GetHandle(), r);
  // The hint window's top-left corner sits 16 px right of and below the pointer.
  EXPECT_EQ(TRect(r).TopLeft(), (TPoint{at.X + 16, at.Y + 16}));
  Drv.MoveMouse(Center(E));
  Run();
  EXPECT_FALSE(shown()) << "leaving the item hides its hint";
  Drv.MoveMouse(centre(plain));
  Run();
  EXPECT_FALSE(shown());
}

// An input-method commit arrives once and is inserted once; the composition window is
// placed at the caret; with the input method disabled the composition start is ignored.
TEST_F(Edit, InputMethodCommitAndCompositionWindow) {
  Prepare("ab", 2);
  E->Repaint();
  Run();
  E->Perform(WM_IME_STARTCOMPOSITION, 0, 0);
  // The composition window goes to the caret's x at client y 6, converted to screen coordinates.
  EXPECT_EQ(Drv.GetCompositionPos(), E->ClientToScreen({E->GetCursorXPos(), 6}));
  Type("中文");
  EXPECT_EQ(E->GetText(), "ab中文");
  EXPECT_EQ(Changes, 2);
  const TPoint before = Drv.GetCompositionPos();
  E->SetDisableIME(true);
  E->Repaint();
  Run();
  // With the input method disabled, the composition start leaves the last position untouched.
  E->Perform(WM_IME_STARTCOMPOSITION, 0, 0);
  EXPECT_EQ(Drv.GetCompositionPos(), before);
}

// The pointer over the edit leaves the z-order of its siblings as it was.
TEST_F(Edit, HoverDoesNotReorderSiblings) {
  auto* cover = Make<TKwSkinEdit>(Form, {0, 0, 300, 80});
  cover->SendToBack();
  // E's index among the form's controls is taken after the cover is sent to the back, and it must
  // be the same after the pointer enters and leaves E.
  const int index = [&] {
    for (int i = 0; i < Form->GetControlCount(); ++i)
      if (Form->GetControl(i) == E) return i;
    return -1;
  }();
  Drv.MoveMouse(Center(E));
  Run();
  Drv.MoveMouse({5, 5});
  Run();
  EXPECT_EQ(Form->GetControl(index), E);
}

// ---- items ------------------------------------------------------------------------------------

// Items that make space push the text area in; the room is the same however often and in
// whatever order the edit is painted, and gives way when an item hides.
TEST_F(Edit, ItemsReserveRoomWithoutDrift) {
  const int plainLeft = E->TextLeft(), plainRight = E->TextRight();
  TKwEditItem* right = E->CreateNewItem();
  right->SetKind(TItemKind::ikText);
  right->SetText("kg");
  right->GetPos()->SetAlign(agRight);
  right->GetPos()->SetX(30);
  E->SetShowCheckBox(true);
  // Three paints before measuring, then three more that must give the same edges, so the room an
  // item reserves is not added again on each paint.
  for (int i = 0; i < 3; ++i) {
    E->Repaint();
    Run();
  }
  const int left = E->TextLeft(), rightEdge = E->TextRight();
  EXPECT_GT(left, plainLeft);
  EXPECT_LT(rightEdge, plainRight);
  for (int i = 0; i < 3; ++i) {
    E->Repaint();
    Run();
    EXPECT_EQ(E->TextLeft(), left);
    EXPECT_EQ(E->TextRight(), rightEdge);
  }
  E->SetShowCheckBox(false);
  right->SetVisible(false);
  E->Repaint();
  Run();
  // With the checkbox off and the item hidden, the text area goes back exactly to its plain edges.
  EXPECT_EQ(E->TextLeft(), plainLeft);
  EXPECT_EQ(E->TextRight(), plainRight);
}

TEST_F(Edit, CheckItemTogglesOnClick) {
  E->SetShowCheckBox(true);
  E->Repaint();
  Run();
  // The check item's rectangle is known only after a paint, so the click target is read after Run.
  const TRect r = E->GetCheckItem()->GetRect();
  ASSERT_FALSE(r.IsEmpty());
  Drv.Click(E->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
  Run();
  EXPECT_TRUE(E->GetChecked());
  EXPECT_EQ(E->GetCheckItem()->GetImage(), "KwSkinCheckedCheckbox_18");
}

// ---- form file --------------------------------------------------------------------------------

// The edit's published names with their stream defaults, which a fresh edit must hold (or a
// value equal to the default would not be written and would not read back).
TEST_F(Edit, PublishedNamesAndDefaults) {
  struct TName {
    const char* Name;
    bool HasDefault;
    std::int64_t Ord;
  };
  // Rows with a default must match the stream default's ordinal, and a fresh edit must already
  // hold it. Rows without one only have to be published.
  const TName names[] = {
      {"AutoSelect", true, 1},
      {"ShowCheckBox", true, 0},
      {"CharCase", true, ecNormal},
      {"Checked", true, 0},
      {"BorderVisible", true, 1},
      {"ReadOnly", true, 0},
      {"TextKind", true, tkAll},
      {"MaxLength", true, 0},
      {"AutoSize", true, 1},
      {"BevelInner", true, bvRaised},
      {"BevelOuter", true, bvLowered},
      {"BevelKind", true, bkNone},
      {"BevelWidth", true, 1},
      {"ImeMode", true, imDontCare},
      {"ParentCtl3D", true, 1},
      {"TextHintHideInKey", true, 0},
      {"CursorColor", true, 0},
      {"DisableIME", true, 0},
      {"TabStop", true, 1},
      {"ParentBiDiMode", true, 1},
      {"ParentShowHint", true, 1},
      {"ParentDoubleBuffered", true, 1},
      {"DoubleBuffered", true, 0},
      {"Enabled", true, 1},
      {"Visible", true, 1},
      {"BevelEdges", false, 0},
      {"Ctl3D", false, 0},
      {"ImeName", false, 0},
      {"Text", false, 0},
      {"TextHint", false, 0},
      {"Font", false, 0},
      {"FontHint", false, 0},
      {"BorderNormal", false, 0},
      {"BorderHot", false, 0},
      {"EdItems", false, 0},
      {"Space", false, 0},
      {"Align", false, 0},
      {"Anchors", false, 0},
      {"BiDiMode", false, 0},
      {"Constraints", false, 0},
      {"ParentColor", false, 0},
      {"ParentFont", false, 0},
      {"PopupMenu", false, 0},
      {"ShowHint", false, 0},
      {"TabOrder", false, 0},
      {"OnChange", false, 0},
      {"OnMouseActivate", false, 0},
      {"OnMouseEnter", false, 0},
      {"OnMouseLeave", false, 0},
  };
  const TClassInfo* info = FindClassInfo("TKwSkinEdit");
  ASSERT_NE(info, nullptr);
  for (const TName& n : names) {
    SCOPED_TRACE(n.Name);
    const TPropInfo* p = info->FindProperty(n.Name);
    ASSERT_NE(p, nullptr) << "not published";
    if (!n.HasDefault) continue;
    ASSERT_TRUE(p->HasDefault);
    EXPECT_EQ(p->DefaultOrd, n.Ord);
    EXPECT_TRUE(p->IsDefaultValue(E)) << "a fresh edit differs from the stream default";
  }
  EXPECT_FALSE(info->FindProperty("Ctl3D")->IsStored(E)) << "Ctl3D follows the parent until set";
}

TEST_F(Edit, FormFileRoundTrip) {
  std::string text = R"(object F: TForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  object E: TKwSkinEdit
    Left = 5
    Top = 5
    Width = 150
    Height = 26
    TextHint = '请输入'
    CharCase = ecUpperCase
    Text = 'ABC中'
    TextKind = tkENandNum
    MaxLength = 10
    AutoSize = False
    BevelEdges = [beLeft, beTop]
    BevelKind = bkFlat
    BevelWidth = 2
    Ctl3D = False
    ImeMode = imOpen
    ImeName = '拼音'
    EdItems = <
      item
        Kind = ikText
        Text = 'kg'
        Pos.Align = agRight
        Pos.X = 24
      end>
  end
end
)";
  // Pass 0 reads the literal text. At its end, text is replaced by the form as written, so pass 1
  // checks that the edit's own output reads back the same. Neither pass may write BorderNormal.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* f = new TForm(GetApplication());
    ReadFormFromText(f, text);
    auto* e = dynamic_cast<TKwSkinEdit*>(f->FindComponent("E"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetText(), "ABC中");
    EXPECT_EQ(e->GetTextHint(), "请输入");
    EXPECT_EQ(e->GetCharCase(), ecUpperCase);
    EXPECT_EQ(e->GetTextKind(), tkENandNum);
    EXPECT_EQ(e->GetMaxLength(), 10);
    ASSERT_EQ(e->GetEdItems()->GetCount(), 1);
    EXPECT_EQ(e->GetEdItems()->GetItems(0)->GetKind(), TItemKind::ikText);
    EXPECT_EQ(e->GetEdItems()->GetItems(0)->GetPos()->GetX(), 24);
    EXPECT_FALSE(e->GetAutoSize());
    EXPECT_EQ(e->GetBevelEdges(), (TBevelEdges{beLeft, beTop}));
    EXPECT_EQ(e->GetBevelKind(), bkFlat);
    EXPECT_EQ(e->GetBevelWidth(), 2);
    EXPECT_FALSE(e->GetCtl3D());
    // Reading Ctl3D = False also clears ParentCtl3D.
    EXPECT_FALSE(e->GetParentCtl3D()) << "an own Ctl3D stops following the parent";
    EXPECT_EQ(e->GetImeMode(), imOpen);
    EXPECT_EQ(e->GetImeName(), "拼音");
    text = ComponentToText(f);
    EXPECT_EQ(text.find("BorderNormal"), std::string::npos) << text;
    delete f;
  }
}

}  // namespace
}  // namespace kw::test
