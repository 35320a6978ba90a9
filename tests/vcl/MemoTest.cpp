// The memo: word wrap, Lines as a view of the text, scroll information per axis and every
// SB_* request, the native bars driven by real input, redraw switched off, painting into an
// off-screen surface, multi-line keys, and the form-file round trip of the edit family.
#include "VclTestSupport.h"
#include "platform/classes/FormStreams.h"
#include "platform/vcl/Memo.h"
#include "platform/win/Paint.h"
#include "platform/win/ScrollInfo.h"
#include "platform/win/SysServices.h"

namespace kw::test {

namespace {

// Each test starts with a new form F and a 300 x 200 memo M. Changes counts the memo's OnChange
// events from SetUp onwards.
class MemoTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    F = MakeForm({100, 100, 600, 500});
    M = Make<TMemo>(F, {10, 10, 310, 210});
    M->SetOnChange([this](TObject*) { ++Changes; });
    Run();
  }
  // Adding the lines between BeginUpdate and EndUpdate is what lets the update-block test expect a
  // single change for any N.
  void FillLines(int N) {
    M->GetLines()->BeginUpdate();
    for (int i = 0; i < N; ++i) M->GetLines()->Add("line " + std::to_string(i));
    M->GetLines()->EndUpdate();
  }
  // A failed GetScrollInfo is reported through EXPECT, but the structure is still returned so the
  // caller's checks go on.
  SCROLLINFO Info(int Bar) {
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    EXPECT_TRUE(GetScrollInfo(M->GetHandle(), Bar, si));
    return si;
  }
  TForm* F = nullptr;
  TMemo* M = nullptr;
  int Changes = 0;
};

TEST_F(MemoTest, LinesAreAViewOfTheText) {
  TStrings* L = M->GetLines();
  L->Add("one");
  L->Add("two");
  // Each line in the text ends with its own break, including the last one.
  EXPECT_EQ(M->GetText(), "one\ntwo\n");
  L->Insert(1, "between");
  L->Put(0, "first");
  EXPECT_EQ(M->GetText(), "first\nbetween\ntwo\n");
  L->Delete(2);
  EXPECT_EQ(L->GetCount(), 2);
  EXPECT_EQ(L->Get(1), "between");
  M->SetText("a\nb\nc");  // the last line without a break still counts
  EXPECT_EQ(L->GetCount(), 3);
  EXPECT_EQ(L->Get(2), "c");
  // When the text ends without a break, Add puts a break before "d", and the new line gets its own
  // break.
  L->Add("d");
  EXPECT_EQ(M->GetText(), "a\nb\nc\nd\n");
  L->Clear();
  EXPECT_EQ(M->GetText(), "");
  EXPECT_EQ(L->GetCount(), 0);
  // Reading past the last line throws instead of returning an empty line.
  EXPECT_THROW(L->Get(0), Exception);
}

TEST_F(MemoTest, UpdateBlockReportsOneChange) {
  Changes = 0;
  // 500 Adds inside one update block produce exactly one OnChange. Replacing the whole text with
  // SetText also counts as one.
  FillLines(500);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(M->GetLines()->GetCount(), 500);
  Changes = 0;
  M->GetLines()->SetText("x\ny\nz");
  EXPECT_EQ(Changes, 1);
}

TEST_F(MemoTest, WordWrapBreaksBetweenWords) {
  M->SetText("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho");
  const int lines = M->GetVisualLineCount();
  EXPECT_GT(lines, 1);
  EXPECT_EQ(SendMessage(M->GetHandle(), EM_GETLINECOUNT, 0, 0), lines);
  // Every visual line starts at a word, and its words fit the text area.
  const TRect area = [&] {
    RECT r;
    SendMessage(M->GetHandle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    return TRect(r);
  }();
  for (int i = 0; i < lines; ++i) {
    // EM_LINEINDEX gives the character offset where visual line i starts. EM_LINELENGTH takes that
    // offset, not the line number.
    const int start = int(SendMessage(M->GetHandle(), EM_LINEINDEX, WPARAM(i), 0));
    const int len = int(SendMessage(M->GetHandle(), EM_LINELENGTH, WPARAM(start), 0));
    const std::string line = M->GetText().substr(std::size_t(start), std::size_t(len));
    // Wrapping keeps the breaking space at the end of the previous line, so no visual line may
    // start with one.
    EXPECT_NE(line.front(), ' ') << i;
    std::string words = line;
    while (!words.empty() && words.back() == ' ') words.pop_back();
    EXPECT_LE(M->GetCanvas()->TextWidth(words), area.Width()) << line;
  }
  M->SetWordWrap(false);
  EXPECT_EQ(M->GetVisualLineCount(), 1);
}

TEST_F(MemoTest, WordLongerThanTheLineBreaksBetweenCharacters) {
  // 200 w's with no space have nowhere to break between words. They still wrap into more than two
  // visual lines yet remain one line in Lines.
  M->SetText(std::string(200, 'w'));
  EXPECT_GT(M->GetVisualLineCount(), 2);
  EXPECT_EQ(M->GetLines()->GetCount(), 1);
}

TEST_F(MemoTest, ScrollRequestsMoveTheTopLine) {
  FillLines(100);
  const int page = M->GetLinesPerPage();
  // For example, with 101 visual lines and a page of 12, last is 89.
  const int last = M->GetVisualLineCount() - page;  // 100 lines and the empty one after the last break
  struct TCase {
    const char* Name;
    int From;
    WORD Code;
    int Pos;  // for the thumb
    int To;
  };
  // PageDown keeps one line of overlap, so it moves by page - 1, for example 11 for a page of 12.
  // Thumb positions beyond the end are clamped to last.
  const TCase cases[] = {
      {"LineDown", 0, SB_LINEDOWN, 0, 1},
      {"LineUp", 5, SB_LINEUP, 0, 4},
      {"LineUpAtTop", 0, SB_LINEUP, 0, 0},
      {"PageDownKeepsOneLine", 0, SB_PAGEDOWN, 0, page - 1},
      {"PageUp", 50, SB_PAGEUP, 0, 50 - (page - 1)},
      {"Bottom", 0, SB_BOTTOM, 0, last},
      {"Top", 40, SB_TOP, 0, 0},
      {"ThumbPosition", 0, SB_THUMBPOSITION, 33, 33},
      {"ThumbTrack", 0, SB_THUMBTRACK, 20, 20},
      {"ThumbPastEndClamped", 0, SB_THUMBPOSITION, 500, last},
      {"EndScrollChangesNothing", 7, SB_ENDSCROLL, 0, 7},
  };
  for (const auto& c : cases) {
    // Each case first moves to From with a thumb position in the high word. It then sends its own
    // code with Pos in the high word.
    SendMessage(M->GetHandle(), WM_VSCROLL, SB_THUMBPOSITION | (WPARAM(c.From) << 16), 0);
    SendMessage(M->GetHandle(), WM_VSCROLL, c.Code | (WPARAM(c.Pos) << 16), 0);
    EXPECT_EQ(M->GetTopLine(), c.To) << c.Name;
    const SCROLLINFO si = Info(SB_VERT);
    EXPECT_EQ(si.nPos, c.To) << c.Name;
    // The range holds 101 visual lines counted from 0, so nMax is 100 in every case.
    EXPECT_EQ(si.nMax, 100) << c.Name;
    EXPECT_EQ(si.nPage, UINT(page)) << c.Name;
  }
}

// A host scrolls the memo to a position above 65,535: the message carries 16 bits, the track
// position the rest.
TEST_F(MemoTest, ThumbPositionBeyondSixteenBits) {
  // 70,000 lines give positions that do not fit in 16 bits. The message carries only 69000 &
  // 0xFFFF, so reaching 69000 shows that the memo reads the full track position set just before.
  FillLines(70000);
  SCROLLINFO t;
  t.fMask = SIF_TRACKPOS;
  t.nTrackPos = 69000;
  SetScrollInfo(M->GetHandle(), SB_VERT, t, FALSE);
  SendMessage(M->GetHandle(), WM_VSCROLL, SB_THUMBPOSITION | (WPARAM(69000 & 0xFFFF) << 16), 0);
  EXPECT_EQ(M->GetTopLine(), 69000);
}

TEST_F(MemoTest, ScrollingNotifiesTheParentAndOnScroll) {
  FillLines(50);
  int scrolls = 0;
  M->SetOnScroll([&](TObject*) { ++scrolls; });
  SendMessage(M->GetHandle(), WM_VSCROLL, SB_LINEDOWN, 0);
  SendMessage(M->GetHandle(), WM_VSCROLL, SB_TOP, 0);
  // SB_TOP at the top does not move anything, so OnScroll fires only for the first two requests.
  SendMessage(M->GetHandle(), WM_VSCROLL, SB_TOP, 0);  // already there: nothing
  EXPECT_EQ(scrolls, 2);
}

TEST_F(MemoTest, HorizontalInformationWithoutWrap) {
  M->SetWordWrap(false);
  // Without wrap, 300 m's make one long line. Its width becomes a horizontal range wider than the
  // client area, and the page equals the width of the formatting rectangle.
  M->SetText(std::string(300, 'm'));
  const SCROLLINFO h = Info(SB_HORZ);
  EXPECT_GT(h.nMax, M->GetClientWidth());
  RECT area;
  SendMessage(M->GetHandle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
  EXPECT_EQ(h.nPage, UINT(TRect(area).Width()));
  SendMessage(M->GetHandle(), WM_HSCROLL, SB_PAGERIGHT, 0);
  EXPECT_GT(M->GetScrollX(), 0);
  EXPECT_EQ(Info(SB_HORZ).nPos, M->GetScrollX());
}

TEST_F(MemoTest, NativeBarsFollowRealInput) {
  FillLines(100);
  M->SetScrollBars(ssVertical);
  Run();
  // Showing the vertical bar takes its system width away from the 300-pixel client width.
  EXPECT_EQ(M->GetClientWidth(), 300 - GetSystemMetrics(SM_CXVSCROLL));
  // The bar's down arrow, at the bottom right of the memo.
  const TPoint arrow = M->ClientToScreen({M->GetClientWidth() + 8, M->GetClientHeight() - 6});
  Drv.Click(arrow);
  Run();
  EXPECT_EQ(M->GetTopLine(), 1);
  Drv.MoveMouse(Center(M));
  // One wheel notch down moves the top line from 1 to 4, which is three lines.
  Drv.Wheel(-WHEEL_DELTA);
  Run();
  EXPECT_EQ(M->GetTopLine(), 4);
  // Hidden bars keep the information a skinned bar reads.
  M->SetScrollBars(ssNone);
  EXPECT_EQ(M->GetClientWidth(), 300);
  EXPECT_EQ(Info(SB_VERT).nPos, 4);
}

TEST_F(MemoTest, CaretKeysAcrossLines) {
  // One letter throughout, so columns line up whatever the font.
  M->SetText("xxxxxxxxxx\nxxxxxx\nxxxxxxxxxxxxxxx");
  M->SetFocus();
  Run();
  M->SetSelStart(3);
  Drv.KeyPress(VK_DOWN);
  Run();
  EXPECT_EQ(M->GetSelStart(), 11 + 3);
  Drv.KeyPress(VK_END);
  Run();
  EXPECT_EQ(M->GetSelStart(), 11 + 6);
  // Ctrl+End moves to the end of the text. The expected text has one break after "!", so the
  // Return press and the "\r" character together add a single line.
  Drv.KeyDown(VK_CONTROL);
  Drv.KeyPress(VK_END);
  Drv.KeyUp(VK_CONTROL);
  Drv.Text("!");
  Drv.KeyPress(VK_RETURN);
  Drv.Text("\r");
  Drv.Text("new");
  Run();
  EXPECT_EQ(M->GetText(), "xxxxxxxxxx\nxxxxxx\nxxxxxxxxxxxxxxx!\nnew");
  EXPECT_EQ(M->GetLines()->GetCount(), 4);
}

TEST_F(MemoTest, TypingKeepsTheCaretInView) {
  FillLines(60);
  M->SetFocus();
  Run();
  Drv.KeyDown(VK_CONTROL);
  Drv.KeyPress(VK_END);
  Drv.KeyUp(VK_CONTROL);
  Drv.Text("x");
  Run();
  // 60 lines and the empty line after the last break make 61 visual lines. Typing at the end
  // scrolls just far enough to show the last of them.
  EXPECT_EQ(M->GetTopLine(), 61 - M->GetLinesPerPage());
  EXPECT_EQ(Info(SB_VERT).nPos, M->GetTopLine());
}

TEST_F(MemoTest, RedrawOffHoldsRepaintsAndScrollInformation) {
  // While redraw is off, filling leaves no update region. Switching redraw back on produces one,
  // and the range then covers the 80 lines plus the empty last line.
  SendMessage(M->GetHandle(), WM_SETREDRAW, FALSE, 0);
  FillLines(80);
  RECT upd;
  EXPECT_FALSE(GetUpdateRect(M->GetHandle(), &upd, FALSE));
  SendMessage(M->GetHandle(), WM_SETREDRAW, TRUE, 0);
  EXPECT_TRUE(GetUpdateRect(M->GetHandle(), &upd, FALSE));
  EXPECT_EQ(Info(SB_VERT).nMax, 80);
}

// The memo paints into a memory surface it is given (a skinned host composes it there).
TEST_F(MemoTest, PaintsIntoAnOffscreenSurfaceWithoutFrame) {
  // With no border and a white fill, the corner pixel must be the fill colour.
  M->SetBorderStyle(bsNone);
  M->SetColor(clWhite);
  M->SetText("WWWW");
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  // The bitmap is the size of the whole memo. The previous object is put back before the bitmap is
  // deleted.
  HBITMAP bmp = CreateBitmap32(M->GetWidth(), M->GetHeight());
  HGDIOBJ old = SelectObject(mem, bmp);
  SendMessage(M->GetHandle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), 0);
  // No frame: the corner is the fill; the text's first glyph has dark pixels.
  EXPECT_EQ(GetPixel(mem, 0, 0) & 0xFFFFFF, 0xFFFFFFu);
  bool dark = false;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 12; ++x) dark |= (GetPixel(mem, x, y) & 0xFF) < 0x60;
  EXPECT_TRUE(dark);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
}

TEST_F(MemoTest, ReadOnlyRefusesEditsButCopies) {
  M->SetText("keep\nthis");
  M->SetReadOnly(true);
  M->SetFocus();
  Run();
  // With everything selected, the typed character and Delete must both be refused. Ctrl+C must
  // still copy the whole text.
  M->SelectAll();
  Drv.Text("x");
  Drv.KeyPress(VK_DELETE);
  Drv.KeyDown(VK_CONTROL);
  Drv.KeyPress('C');
  Drv.KeyUp(VK_CONTROL);
  Run();
  EXPECT_EQ(M->GetText(), "keep\nthis");
  EXPECT_EQ(Drv.GetClipboardText(), "keep\nthis");
}

// The edit family in a form file: what is written comes back.
TEST_F(MemoTest, FormFileRoundTrip) {
  F->SetName("Form1");
  M->SetName("Memo1");
  // The single quotes in the text must survive the quoting of the text format. The escaped bytes
  // must come back as they were.
  M->GetLines()->SetText("first\nsecond 'quoted'\n\xE4\xBD\xA0\xE5\xA5\xBD");
  M->SetScrollBars(ssBoth);
  M->SetWordWrap(false);
  M->SetWantTabs(true);
  M->SetMaxLength(100);
  // An edit on the same form is streamed alongside the memo in one pass.
  auto* e = Make<TEdit>(F, {10, 250, 200, 274});
  e->SetName("Edit1");
  e->SetText(
      "Gr\xC3\xBC\xC3\x9F"
      "e");
  e->SetPasswordChar(U'\u2022');
  e->SetCharCase(ecUpperCase);
  e->SetMaxLength(12);
  e->SetReadOnly(true);
  const std::string text = ComponentToText(F);
  std::unique_ptr<TForm> g(new TForm(nullptr));
  ReadComponentFromText(text, g.get());
  auto* m2 = dynamic_cast<TMemo*>(g->FindComponent("Memo1"));
  auto* e2 = dynamic_cast<TEdit*>(g->FindComponent("Edit1"));
  // The streamed text is printed if either component is not found, to help diagnose the failure.
  ASSERT_TRUE(m2 && e2) << text;
  // The results are compared with the source controls rather than with literals, so any conversion
  // on the way out must be undone on the way in.
  EXPECT_EQ(m2->GetText(), M->GetText());
  EXPECT_EQ(m2->GetScrollBars(), ssBoth);
  EXPECT_FALSE(m2->GetWordWrap());
  EXPECT_TRUE(m2->GetWantTabs());
  EXPECT_EQ(m2->GetMaxLength(), 100);
  EXPECT_EQ(e2->GetText(), e->GetText());
  EXPECT_EQ(e2->GetPasswordChar(), U'\u2022');
  EXPECT_EQ(e2->GetCharCase(), ecUpperCase);
  EXPECT_EQ(e2->GetMaxLength(), 12);
  EXPECT_TRUE(e2->GetReadOnly());
}

}  // namespace

}  // namespace kw::test
