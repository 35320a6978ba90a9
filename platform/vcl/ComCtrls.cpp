/*
 * Implements a page control with its tab sheets, and a header control with its sections, both
 * drawn in-process. Page-control changes call TabsChanged, which marks the tab layout stale,
 * places the pages and repaints. LayoutTabs then rebuilds FTabRects and FBand on demand, and hit
 * tests, tab rectangles and the display area are answered through tab-control messages in
 * Dispatch. The header control keeps a display order (FOrder) over its sections, which the
 * collection rebuilds after every change, and a mouse tracking state that switches between press,
 * drag-to-reorder and divider resizing.
 */
#include "platform/vcl/ComCtrls.h"

#include <algorithm>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Math.h"
#include "platform/text/DrawText.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"

namespace kw {

namespace {
// These have the same values as the DT_ flags in TextFlags.h.
constexpr unsigned kDtCenter = 0x1, kDtRight = 0x2, kDtVCenter = 0x4, kDtSingleLine = 0x20, kDtNoPrefix = 0x800,
                   kDtEndEllipsis = 0x8000;
// Space between the band's edge and the first tab, the caption's side padding, how far the
// selected tab grows out of its row, the margin of the page area inside its frame.
constexpr int kBandMargin = 2, kTabPad = 8, kSelGrow = 2, kPageMargin = 4, kArrow = 17;
constexpr TColor kTabFace = 0xEEEEEE, kTabFrame = 0xB4B4B4;
}  // namespace

// ---- TTabSheet ----------------------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* AOwner) : TCustomControl(AOwner) {
  // A sheet starts hidden; only the active page is made visible, by SetActivePage.
  FAlign = alClient;
  FVisible = false;
  FControlStyle += csAcceptsControls;
  FControlStyle += csNoDesignVisible;
  FWidth = 200;
  FHeight = 150;
}

// Leaves its page control so that the control drops its pointer to this sheet and picks another
// active page.
TTabSheet::~TTabSheet() {
  if (FPageControl) FPageControl->RemovePage(this);
}

// Goes through SetParent, so list membership always follows the parent.
void TTabSheet::SetPageControl(TPageControl* Value) {
  if (FPageControl == Value) return;
  SetParent(Value);
}

// The old control is saved before reparenting. Moving to another page control removes the sheet
// from the old one and inserts it into the new one; moving to any other parent only removes it.
void TTabSheet::SetParent(TWinControl* AParent) {
  TPageControl* old = FPageControl;
  TCustomControl::SetParent(AParent);
  auto* pc = dynamic_cast<TPageControl*>(AParent);
  if (old && old != pc) old->RemovePage(this);
  if (pc && pc != old) pc->InsertPage(this);
}

// The index in FPages counts hidden-tab pages as well.
int TTabSheet::GetPageIndex() const {
  if (!FPageControl) return -1;
  const auto& p = FPageControl->FPages;
  return static_cast<int>(std::find(p.begin(), p.end(), this) - p.begin());
}

void TTabSheet::SetPageIndex(int Value) {
  if (FPageControl) FPageControl->MovePage(this, Value);
}

// Counts only the visible tabs before this one. Example: for pages A (visible), B (hidden) and C
// (visible), C gets 1 and B gets -1.
int TTabSheet::GetTabIndex() const {
  if (!FPageControl || !FTabVisible) return -1;
  int k = 0;
  for (TTabSheet* p : FPageControl->FPages) {
    if (p == this) return k;
    if (p->FTabVisible) ++k;
  }
  return -1;
}

void TTabSheet::SetTabVisible(bool Value) {
  if (FTabVisible == Value) return;
  FTabVisible = Value;
  if (FPageControl) FPageControl->TabsChanged();
}

void TTabSheet::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  if (FPageControl) FPageControl->TabsChanged();
}

// Only the colour changes, not the tab size, so a repaint is enough.
void TTabSheet::SetHighlighted(bool Value) {
  if (FHighlighted == Value) return;
  FHighlighted = Value;
  if (FPageControl) FPageControl->Invalidate();
}

// The tab width depends on the caption, so a text change lays the tabs out again.
void TTabSheet::Dispatch(TMessage& M) {
  TCustomControl::Dispatch(M);
  if (M.Msg == CM_TEXTCHANGED && FPageControl) FPageControl->TabsChanged();
}

// ---- TPageControl ---------------------------------------------------------------------------

TPageControl::TPageControl(TComponent* AOwner) : TCustomControl(AOwner) {
  FWidth = 289;
  FHeight = 193;
  FTabStop = true;
  FColor = clBtnFace;
  FParentColor = false;
  FControlStyle += csAcceptsControls;
  FControlStyle += csDoubleClicks;
  FControlStyle += csOpaque;
}

// With their back pointers cleared, the pages' destructors and SetParent do not call RemovePage on
// this control.
TPageControl::~TPageControl() {
  // The pages go with the control's children; they must not call back into a dying control.
  for (TTabSheet* p : FPages) p->FPageControl = nullptr;
  FPages.clear();
  FActivePage = nullptr;
}

// Returns nullptr for an index out of range.
TTabSheet* TPageControl::GetPage(int Index) const {
  if (Index < 0 || Index >= GetPageCount()) return nullptr;
  return FPages[Index];
}

// While the form loads, no page becomes active here; Loaded picks one afterwards.
void TPageControl::InsertPage(TTabSheet* Page) {
  FPages.push_back(Page);
  Page->FPageControl = this;
  // The first page becomes the active one; later ones wait behind it.
  if (!FActivePage && !IsLoading()) SetActivePage(Page);
  TabsChanged();
}

// The next page is looked up before erasing, because FindNextPage needs the page's index.
// FActivePage is cleared first, so SetActivePage neither hides the removed page nor moves focus
// off it. When no other page has a visible tab, the search returns the page itself or nullptr, and
// the control is left with no active page.
void TPageControl::RemovePage(TTabSheet* Page) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  if (it == FPages.end()) return;
  const bool wasActive = FActivePage == Page;
  TTabSheet* next = wasActive ? FindNextPage(Page, true, true) : nullptr;
  FPages.erase(it);
  Page->FPageControl = nullptr;
  if (wasActive) {
    FActivePage = nullptr;
    SetActivePage(next == Page ? nullptr : next);
  }
  TabsChanged();
}

// Clamping happens after the erase, so NewIndex may equal the count and the page goes last.
// Example: with 3 pages, index 10 becomes 2.
void TPageControl::MovePage(TTabSheet* Page, int NewIndex) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  if (it == FPages.end()) return;
  FPages.erase(it);
  NewIndex = std::clamp(NewIndex, 0, GetPageCount());
  FPages.insert(FPages.begin() + NewIndex, Page);
  TabsChanged();
}

// Pages of another control are rejected. The new page is placed and shown before the old one is
// hidden. If focus lay inside the old page, found by walking up from the focused control, it moves
// to the page control first.
void TPageControl::SetActivePage(TTabSheet* Value) {
  if (Value && Value->FPageControl != this) return;
  if (FActivePage == Value) return;
  TTabSheet* old = FActivePage;
  FActivePage = Value;
  if (Value) {
    LayoutPages();
    Value->BringToFront();
    Value->SetVisible(true);
  }
  if (old) {
    // The focus does not stay on a page going out of sight: the page control takes it.
    bool focusInside = false;
    if (old->HandleAllocated())
      for (TWinControl* c = FindControl(GetFocus()); c; c = c->GetParent())
        if (c == old) focusInside = true;
    if (focusInside && CanFocus()) SetFocus();
    old->SetVisible(false);
  }
  // Which line is active may have changed, so a multi-line layout must be rebuilt.
  FLayoutValid = false;
  Invalidate();
}

int TPageControl::GetActivePageIndex() const { return FActivePage ? FActivePage->GetPageIndex() : -1; }
void TPageControl::SetActivePageIndex(int Value) { SetActivePage(GetPage(Value)); }

int TPageControl::GetTabIndex() const { return FActivePage ? FActivePage->GetTabIndex() : -1; }

// The value counts visible tabs only; an index out of range is ignored.
void TPageControl::SetTabIndex(int Value) {
  const auto tabs = VisibleTabs();
  if (Value >= 0 && Value < static_cast<int>(tabs.size())) SetActivePage(tabs[Value]);
}

int TPageControl::GetVisibleTabCount() const { return static_cast<int>(VisibleTabs().size()); }

std::vector<TTabSheet*> TPageControl::VisibleTabs() const {
  std::vector<TTabSheet*> v;
  for (TTabSheet* p : FPages)
    if (p->FTabVisible) v.push_back(p);
  return v;
}

// A negative size becomes 0. Sending TCM_SETITEMSIZE stores both dimensions in FItemWidth and
// FItemHeight and relays the tabs; MAKELPARAM puts the width in the low word and the height in the
// high word.
void TPageControl::SetTabHeight(int Value) {
  Value = std::max(0, Value);
  if (FTabHeight == Value) return;
  FTabHeight = Value;
  Perform(TCM_SETITEMSIZE, 0, MAKELPARAM(FTabWidth, Value));
}

void TPageControl::SetTabWidth(int Value) {
  Value = std::max(0, Value);
  if (FTabWidth == Value) return;
  FTabWidth = Value;
  Perform(TCM_SETITEMSIZE, 0, MAKELPARAM(Value, FTabHeight));
}

void TPageControl::SetTabPosition(TTabPosition Value) {
  if (FTabPosition == Value) return;
  FTabPosition = Value;
  TabsChanged();
}

// Switching modes scrolls the tab row back to its first tab.
void TPageControl::SetMultiLine(bool Value) {
  if (FMultiLine == Value) return;
  FMultiLine = Value;
  FFirstTab = 0;
  TabsChanged();
}

void TPageControl::SetStyle(TTabStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  TabsChanged();
}

void TPageControl::SetOwnerDraw(bool Value) {
  if (FOwnerDraw == Value) return;
  FOwnerDraw = Value;
  Invalidate();
}

void TPageControl::SetRaggedRight(bool Value) {
  if (FRaggedRight == Value) return;
  FRaggedRight = Value;
  TabsChanged();
}

void TPageControl::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  TabsChanged();
}

void TPageControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    TabsChanged();
  }
}

// During loading this only marks the layout stale; Loaded calls it again at the end.
void TPageControl::TabsChanged() {
  FLayoutValid = false;
  if (IsLoading()) return;
  LayoutPages();
  Invalidate();
}

// FindNextPage with no current page starts past the last page, so going forward wraps to the first
// page with a visible tab.
void TPageControl::Loaded() {
  TCustomControl::Loaded();
  if (!FActivePage && !FPages.empty()) SetActivePage(FindNextPage(nullptr, true, true));
  TabsChanged();
}

void TPageControl::Resize() {
  TCustomControl::Resize();
  FLayoutValid = false;
  LayoutPages();
  Invalidate();
}

// A fixed item size wins on its own axis. Otherwise, with a 40-pixel caption and 16-pixel images,
// the width is 40 + 20 + 16 = 76 and the height is max(height of "Wg", 16) + 8; "Wg" covers both
// the ascender and the descender.
TSize TPageControl::TabSize(const TTabSheet* Page) const {
  const int imgW = FImages ? FImages->GetWidth() + 4 : 0, imgH = FImages ? FImages->GetHeight() : 0;
  const int tw = TextWidth(*FFont, Page->GetCaption()), th = TextHeight(*FFont, "Wg");
  TSize s{FItemWidth > 0 ? FItemWidth : tw + imgW + 2 * kTabPad,
          FItemHeight > 0 ? FItemHeight : std::max(th, imgH) + 8};
  return s;
}

// Only a single horizontal row scrolls; multi-line and side tabs never show arrows.
bool TPageControl::ScrollArrowsShown() {
  LayoutTabs();
  if (FMultiLine || !Horizontal() || FTabRects.empty()) return false;
  // The row overflows when its last tab reaches past the edge, or tabs lie before the first.
  return FFirstTab > 0 || FTabRects.back().Right > GetClientWidth() - kBandMargin;
}

// Which 0 is the left arrow and 1 the right one, both at the right end of the band. Example: with
// a client width of 300, they start at x 266 and 283.
TRect TPageControl::ScrollArrowRect(int Which) {
  const int w = GetClientWidth();
  const int y = FTabPosition == tpTop ? kBandMargin : GetClientHeight() - FBand + kBandMargin / 2;
  const int h = std::max(1, FBand - kBandMargin - 2);
  return Bounds(w - 2 * kArrow + Which * kArrow, y, kArrow, std::min(h, kArrow));
}

void TPageControl::LayoutTabs() {
  if (FLayoutValid) return;
  FLayoutValid = true;
  const auto tabs = VisibleTabs();
  FTabRects.assign(tabs.size(), TRect{});
  if (tabs.empty()) {
    FBand = 0;
    return;
  }
  const int cw = GetClientWidth(), ch = GetClientHeight();
  std::vector<TSize> sizes;
  for (TTabSheet* t : tabs) sizes.push_back(TabSize(t));
  const bool horz = Horizontal();
  // Along the row: widths for top/bottom tabs, heights for side tabs. Across: the other.
  int across = 0;
  for (const TSize& s : sizes) across = std::max(across, horz ? s.cy : s.cx);
  const int lineLength = (horz ? cw : ch) - 2 * kBandMargin;
  // Lines of tabs: [first, last) per line.
  std::vector<std::pair<int, int>> lines;
  int start = 0, pos = 0;
  for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
    const int len = horz ? sizes[i].cx : sizes[i].cy;
    if (FMultiLine && i > start && pos + len > lineLength) {
      lines.push_back({start, i});
      start = i;
      pos = 0;
    }
    pos += len;
  }
  lines.push_back({start, static_cast<int>(tabs.size())});
  const int nLines = static_cast<int>(lines.size());
  // The line holding the selected tab sits next to the pages; the others keep their order.
  int activeLine = nLines - 1;
  const int activeTab = GetTabIndex();
  for (int l = 0; l < nLines; ++l)
    if (activeTab >= lines[l].first && activeTab < lines[l].second) activeLine = l;
  FBand = nLines * across + kBandMargin + (FStyle == tsTabs ? 0 : kBandMargin);
  // The scroll position is held to a valid tab; other layouts never scroll.
  if (!FMultiLine && horz && FFirstTab > 0) {
    // A single line scrolled sideways: tabs before the first one shown lie left of the edge.
    FFirstTab = std::min(FFirstTab, static_cast<int>(tabs.size()) - 1);
  } else if (FMultiLine || !horz) {
    FFirstTab = 0;
  }
  for (int l = 0; l < nLines; ++l) {
    // Slot 0 is the outermost line, slot nLines - 1 the one touching the pages.
    const int slot = (l + (nLines - 1 - activeLine)) % nLines;
    int rowLen = 0;
    for (int i = lines[l].first; i < lines[l].second; ++i) rowLen += horz ? sizes[i].cx : sizes[i].cy;
    // Lines of a multi-line control fill the line unless ragged.
    const bool stretch = FMultiLine && !FRaggedRight && nLines > 1;
    // The leftover space is split evenly, one extra pixel going to each of the first extra % count
    // tabs. Example: 10 pixels over 3 tabs gives 4, 3, 3.
    const int extra = stretch ? std::max(0, lineLength - rowLen) : 0;
    const int count = lines[l].second - lines[l].first;
    int along = kBandMargin;
    // Tabs scrolled off the row get negative coordinates, left of the band.
    if (!FMultiLine && horz)
      for (int i = 0; i < FFirstTab; ++i) along -= sizes[i].cx;
    for (int i = lines[l].first; i < lines[l].second; ++i) {
      const int k = i - lines[l].first;
      int len = horz ? sizes[i].cx : sizes[i].cy;
      if (stretch) len += extra / count + (k < extra % count ? 1 : 0);
      TRect r;
      // off is measured from the band's outer edge, so slot 0 lies farthest from the pages.
      const int off = kBandMargin + slot * across;
      switch (FTabPosition) {
        case tpTop: r = Bounds(along, off, len, across); break;
        case tpBottom: r = Bounds(along, ch - off - across, len, across); break;
        case tpLeft: r = Bounds(off, along, across, len); break;
        case tpRight: r = Bounds(cw - off - across, along, across, len); break;
      }
      FTabRects[i] = r;
      along += len;
    }
  }
}

int TPageControl::BandThickness() {
  LayoutTabs();
  return FBand;
}

// Asks through the message, so a subclass's handling of TCM_GETITEMRECT applies. An invalid index
// gives an empty rectangle.
TRect TPageControl::TabRect(int Index) {
  TRect r;
  if (!Perform(TCM_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&r))) return {};
  return r;
}

int TPageControl::IndexOfTabAt(int X, int Y) {
  TTCHitTestInfo info;
  info.pt = {X, Y};
  return static_cast<int>(Perform(TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
}

// The client area minus the tab band and, for tsTabs, the page margin, computed by the
// TCM_ADJUSTRECT handler.
TRect TPageControl::GetDisplayRect() {
  TRect r = GetClientRect();
  Perform(TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  return r;
}

// Aligned children, the client-aligned pages among them, fill the display area rather than the
// whole control.
void TPageControl::AdjustClientRect(TRect& Rect) { Rect = GetDisplayRect(); }

// MulDiv scales by the ratio of the new density to the old one. Example: a tab height of 20 at 96
// becomes 30 at 144; a zero stays zero.
void TPageControl::ScaleControlsForDpi(int NewPPI) {
  const int old = FCurrentPPI;
  if (old > 0 && old != NewPPI) {
    FTabWidth = MulDiv(FTabWidth, NewPPI, old);
    FTabHeight = MulDiv(FTabHeight, NewPPI, old);
    FItemWidth = MulDiv(FItemWidth, NewPPI, old);
    FItemHeight = MulDiv(FItemHeight, NewPPI, old);
  }
  TCustomControl::ScaleControlsForDpi(NewPPI);
  TabsChanged();
}

// Every page, hidden ones included, gets the same bounds, so a page being activated is already in
// place. Sizes below zero are raised to 0.
void TPageControl::LayoutPages() {
  if (IsLoading()) return;
  const TRect r = GetDisplayRect();
  for (TTabSheet* p : FPages) p->SetBounds(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
}

// Pages come first, in page order, so that reading them back keeps their order.
void TPageControl::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  // Pages are written in page order, then any other children.
  for (TTabSheet* p : FPages)
    if (p->Owner() == Root) Proc(p);
  for (int i = 0; i < GetControlCount(); ++i) {
    TControl* c = GetControl(i);
    if (!dynamic_cast<TTabSheet*>(c) && c->Owner() == Root) Proc(c);
  }
}

// The search wraps around at either end. It may return CurPage itself after a full circle when
// that is the only match. Example: with 3 pages, going forward from page 2 yields page 0.
TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const {
  const int n = GetPageCount();
  if (n == 0) return nullptr;
  int start = CurPage ? CurPage->GetPageIndex() : -1;
  if (start < 0) start = GoForward ? n - 1 : 0;
  int i = start;
  for (int k = 0; k < n; ++k) {
    i = GoForward ? (i + 1) % n : (i + n - 1) % n;
    if (!CheckTabVisible || FPages[i]->FTabVisible) return FPages[i];
  }
  return nullptr;
}

// OnChanging can veto a switch by clearing allow.
bool TPageControl::CanChange() {
  bool allow = true;
  if (FOnChanging) FOnChanging(this, allow);
  return allow;
}

void TPageControl::Change() {
  if (FOnChange) FOnChange(this);
}

// After the switch, the row scrolls one tab at a time, relaying out at each step, until the
// selected tab is shown. The loop ends because FFirstTab only moves toward ti.
bool TPageControl::ChangeActivePage(TTabSheet* Page) {
  if (!Page || Page == FActivePage) return false;
  if (!CanChange()) return false;
  SetActivePage(Page);
  // Keep the selected tab in view on a scrolled line.
  const int ti = GetTabIndex();
  LayoutTabs();
  if (!FMultiLine && Horizontal() && ti >= 0) {
    const int limit = GetClientWidth() - kBandMargin - (ScrollArrowsShown() ? 2 * kArrow : 0);
    while (ti < FFirstTab || (FTabRects[ti].Right > limit && FFirstTab < ti)) {
      FFirstTab += ti < FFirstTab ? -1 : 1;
      FLayoutValid = false;
      LayoutTabs();
    }
  }
  Change();
  return true;
}

void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible) {
  ChangeActivePage(FindNextPage(FActivePage, GoForward, CheckTabVisible));
}

// Answers the tab-control messages itself from FTabRects; all other messages go on to the base
// class.
void TPageControl::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case TCM_GETITEMRECT: {
      LayoutTabs();
      const int i = static_cast<int>(M.WParam);
      auto* r = reinterpret_cast<TRect*>(M.LParam);
      if (i < 0 || i >= static_cast<int>(FTabRects.size()) || !r) {
        M.Result = FALSE;
        return;
      }
      *r = FTabRects[i];
      M.Result = TRUE;
      return;
    }
    // Reports the selected tab as an index among visible tabs, or -1.
    case TCM_GETCURSEL: M.Result = GetTabIndex(); return;
    // Returns the previous selection, then selects the new one.
    case TCM_SETCURSEL: {
      M.Result = GetTabIndex();
      SetTabIndex(static_cast<int>(M.WParam));
      return;
    }
    // The scroll arrows cover the tabs behind them, so a point on an arrow finds no tab.
    case TCM_HITTEST: {
      auto* info = reinterpret_cast<TTCHitTestInfo*>(M.LParam);
      M.Result = -1;
      if (!info) return;
      info->flags = TCHT_NOWHERE;
      if (ScrollArrowsShown() && (ScrollArrowRect(0).Contains(info->pt) || ScrollArrowRect(1).Contains(info->pt)))
        return;
      const int n = static_cast<int>(VisibleTabs().size());
      for (int i = 0; i < n; ++i) {
        // Through the message, so an adjusted rectangle is the one hit.
        if (TabRect(i).Contains(info->pt)) {
          info->flags = TCHT_ONITEM;
          M.Result = i;
          return;
        }
      }
      return;
    }
    // Example: tpTop, a band of 26 and a client rectangle of 0,0,289,193 give 4,30,285,189. WParam
    // is not read.
    case TCM_ADJUSTRECT: {
      auto* r = reinterpret_cast<TRect*>(M.LParam);
      if (!r) return;
      const int band = BandThickness();
      const int m = FStyle == tsTabs ? kPageMargin : 0;
      switch (FTabPosition) {
        case tpTop: *r = {r->Left + m, r->Top + band + m, r->Right - m, r->Bottom - m}; break;
        case tpBottom: *r = {r->Left + m, r->Top + m, r->Right - m, r->Bottom - band - m}; break;
        case tpLeft: *r = {r->Left + band + m, r->Top + m, r->Right - m, r->Bottom - m}; break;
        case tpRight: *r = {r->Left + m, r->Top + m, r->Right - band - m, r->Bottom - m}; break;
      }
      return;
    }
    // Returns the old size packed the same way. The int16 casts sign-extend each word.
    case TCM_SETITEMSIZE: {
      M.Result = MAKELPARAM(FItemWidth, FItemHeight);
      FItemWidth = static_cast<std::int16_t>(LOWORD(M.LParam));
      FItemHeight = static_cast<std::int16_t>(HIWORD(M.LParam));
      TabsChanged();
      return;
    }
    // Asking for the arrow keys lets KeyDown step through the tabs.
    case WM_GETDLGCODE: M.Result = DLGC_WANTARROWS; return;
    // Focus must be inside this control, found by walking up the parent chain from the focused
    // window; Shift reverses the direction.
    case CM_DIALOGKEY: {
      // Ctrl+Tab pages through from anywhere inside the control.
      const TShiftState shift = TShiftState::FromBits(static_cast<std::uint64_t>(M.LParam));
      if (M.WParam == VK_TAB && shift.Contains(ssCtrl) && FEnabled && HandleAllocated()) {
        bool inside = false;
        for (TWinControl* c = FindControl(GetFocus()); c; c = c->GetParent())
          if (c == this) inside = true;
        if (inside) {
          SelectNextPage(!shift.Contains(ssShift));
          M.Result = 1;
          return;
        }
      }
      TCustomControl::Dispatch(M);
      return;
    }
    // The tab sizes depend on the font, so the tabs are laid out again.
    case CM_FONTCHANGED:
      TCustomControl::Dispatch(M);
      TabsChanged();
      return;
    case CM_MOUSELEAVE:
      TCustomControl::Dispatch(M);
      if (FHotTab != -1) {
        FHotTab = -1;
        Invalidate();
      }
      return;
    default: TCustomControl::Dispatch(M); return;
  }
}

// An arrow click scrolls by one tab; the right arrow works only while the last tab still reaches
// under the arrows. The hit test that follows goes through TCM_HITTEST, which returns -1 on an
// arrow, so an arrow click never selects a tab.
void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    if (ScrollArrowsShown()) {
      const int tabs = static_cast<int>(FTabRects.size());
      if (ScrollArrowRect(0).Contains({X, Y}) && FFirstTab > 0) {
        --FFirstTab;
        FLayoutValid = false;
        Invalidate();
      } else if (ScrollArrowRect(1).Contains({X, Y}) && FFirstTab < tabs - 1 &&
                 FTabRects.back().Right > GetClientWidth() - kBandMargin - 2 * kArrow) {
        ++FFirstTab;
        FLayoutValid = false;
        Invalidate();
      }
    }
    const int i = IndexOfTabAt(X, Y);
    if (i >= 0) {
      // Focus is taken before switching pages, so SetActivePage does not find focus inside the
      // outgoing page.
      if (FTabStop && CanFocus() && !Focused()) SetFocus();
      const auto tabs = VisibleTabs();
      if (i < static_cast<int>(tabs.size())) ChangeActivePage(tabs[i]);
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

// A redraw happens only when the tab under the pointer changes, and -1 means no tab is hot.
void TPageControl::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (!FHotTrack) return;
  const int i = IndexOfTabAt(X, Y);
  if (i != FHotTab) {
    FHotTab = i;
    Invalidate();
  }
}

// Setting Key to 0 consumes the arrow key. Stepping past either end does nothing.
void TPageControl::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  const bool back = Key == VK_LEFT || Key == VK_UP, fwd = Key == VK_RIGHT || Key == VK_DOWN;
  if (!back && !fwd) return;
  Key = 0;
  // Arrows stop at the ends, as a row of tabs does.
  const auto tabs = VisibleTabs();
  const int ti = GetTabIndex() + (fwd ? 1 : -1);
  if (ti >= 0 && ti < static_cast<int>(tabs.size())) ChangeActivePage(tabs[ti]);
}

// When owner drawing is on, the handler gets a canvas whose font has been prepared, and it does
// all the drawing. The active tab grows on three sides and by one pixel toward its page, so it
// covers the page frame, and the erase below opens it.
void TPageControl::DrawTab(int TabIndex, const TRect& Rect, bool Active) {
  TCanvas* c = FCanvas.get();
  const auto tabs = VisibleTabs();
  TTabSheet* page = tabs[TabIndex];
  if (FOwnerDraw && FOnDrawTab) {
    c->GetFont()->Assign(FFont.get());
    FOnDrawTab(this, TabIndex, Rect, Active);
    return;
  }
  TRect r = Rect;
  c->GetBrush()->SetStyle(bsSolid);
  if (FStyle == tsTabs) {
    // The selected tab grows out of its line and opens into the page below it.
    if (Active) {
      switch (FTabPosition) {
        case tpTop: r = {r.Left - kSelGrow, r.Top - kSelGrow, r.Right + kSelGrow, r.Bottom + 1}; break;
        case tpBottom: r = {r.Left - kSelGrow, r.Top - 1, r.Right + kSelGrow, r.Bottom + kSelGrow}; break;
        case tpLeft: r = {r.Left - kSelGrow, r.Top - kSelGrow, r.Right + 1, r.Bottom + kSelGrow}; break;
        case tpRight: r = {r.Left - 1, r.Top - kSelGrow, r.Right + kSelGrow, r.Bottom + kSelGrow}; break;
      }
    }
    // Fill colour by priority: the control colour for the active tab, the highlight colour for a
    // highlighted tab, else the tab face.
    c->GetBrush()->SetColor(Active ? FColor : page->FHighlighted ? clHighlight : kTabFace);
    c->FillRect(r);
    c->GetBrush()->SetColor(kTabFrame);
    c->FrameRect(r);
    if (Active) {
      // Erase the frame line between the tab and its page.
      c->GetBrush()->SetColor(FColor);
      switch (FTabPosition) {
        case tpTop: c->FillRect({r.Left + 1, r.Bottom - 1, r.Right - 1, r.Bottom}); break;
        case tpBottom: c->FillRect({r.Left + 1, r.Top, r.Right - 1, r.Top + 1}); break;
        case tpLeft: c->FillRect({r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1}); break;
        case tpRight: c->FillRect({r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1}); break;
      }
    }
  } else {
    // Buttons: raised, the selected one pressed; flat buttons show only the pressed one.
    const bool flat = FStyle == tsFlatButtons;
    c->GetBrush()->SetColor(Active ? kTabFace : FColor);
    c->FillRect(r.Inflated(-1, -1));
    if (Active || !flat) {
      c->GetBrush()->SetColor(Active ? clBtnShadow : kTabFrame);
      c->FrameRect(r.Inflated(-1, -1));
    }
  }
  TRect tr = r;
  // The image is centred vertically and the text rectangle starts after it.
  if (FImages && page->FImageIndex >= 0) {
    const int iy = r.Top + (r.Height() - FImages->GetHeight()) / 2;
    FImages->Draw(c, r.Left + kTabPad / 2 + 2, iy, page->FImageIndex, FEnabled);
    tr.Left += FImages->GetWidth() + 4;
  }
  c->GetBrush()->SetStyle(bsClear);
  c->GetFont()->Assign(FFont.get());
  const bool hot = FHotTrack && FHotTab == TabIndex && !Active;
  // Text colour by priority: disabled, then highlighted, then hot, then the font's own colour.
  c->GetFont()->SetColor(!FEnabled                       ? clGrayText
                         : page->FHighlighted && !Active ? clHighlightText
                         : hot                           ? clHotLight
                                                         : FFont->GetColor());
  c->TextRect(tr, page->GetCaption(), kDtCenter | kDtVCenter | kDtSingleLine | kDtNoPrefix | kDtEndEllipsis);
  if (Active && ShowsFocusCue()) c->DrawFocusRect(r.Inflated(-3, -3));
}

// Tabs lying wholly left of 0 or under the arrows are skipped. The active tab is drawn last so its
// enlarged rectangle covers its neighbours.
void TPageControl::Paint() {
  TCanvas* c = FCanvas.get();
  const TRect client = GetClientRect();
  c->GetBrush()->SetStyle(bsSolid);
  c->GetBrush()->SetColor(FColor);
  c->FillRect(client);
  LayoutTabs();
  if (FStyle == tsTabs) {
    // The frame of the page area.
    TRect frame = client;
    switch (FTabPosition) {
      case tpTop: frame.Top += FBand; break;
      case tpBottom: frame.Bottom -= FBand; break;
      case tpLeft: frame.Left += FBand; break;
      case tpRight: frame.Right -= FBand; break;
    }
    c->GetBrush()->SetColor(kTabFrame);
    c->FrameRect(frame);
  }
  const int n = static_cast<int>(FTabRects.size());
  const int active = GetTabIndex();
  const bool arrows = ScrollArrowsShown();
  const int limit = arrows ? GetClientWidth() - 2 * kArrow : client.Right;
  // The selected tab last, over its neighbours.
  for (int i = 0; i < n; ++i)
    if (i != active) {
      const TRect r = TabRect(i);
      if (r.Right > 0 && r.Left < limit) DrawTab(i, r, false);
    }
  if (active >= 0) {
    const TRect r = TabRect(active);
    if (r.Right > 0 && r.Left < limit) DrawTab(active, r, true);
  }
  if (arrows) {
    for (int k = 0; k < 2; ++k) {
      const TRect a = ScrollArrowRect(k);
      c->GetBrush()->SetStyle(bsSolid);
      c->GetBrush()->SetColor(kTabFace);
      c->FillRect(a);
      c->GetBrush()->SetColor(kTabFrame);
      c->FrameRect(a);
      // A small solid triangle pointing left or right.
      const TPoint m = a.CenterPoint();
      c->GetPen()->SetColor(clBtnText);
      c->GetBrush()->SetColor(clBtnText);
      if (k == 0)
        c->Polygon({{m.X - 2, m.Y}, {m.X + 2, m.Y - 4}, {m.X + 2, m.Y + 4}});
      else
        c->Polygon({{m.X + 2, m.Y}, {m.X - 2, m.Y - 4}, {m.X - 2, m.Y + 4}});
    }
  }
}

// ---- THeaderSection -------------------------------------------------------------------------

THeaderSection::THeaderSection(TCollection* ACollection) : TCollectionItem(ACollection) {}

// All seven fields are copied before a single change notification is sent.
void THeaderSection::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<THeaderSection*>(Source)) {
    FText = s->FText;
    FWidth = s->FWidth;
    FMinWidth = s->FMinWidth;
    FMaxWidth = s->FMaxWidth;
    FAlignment = s->FAlignment;
    FImageIndex = s->FImageIndex;
    FAllowClick = s->FAllowClick;
    Changed(false);
    return;
  }
  TCollectionItem::Assign(Source);
}

void THeaderSection::SetText(const std::string& Value) {
  if (FText == Value) return;
  FText = Value;
  Changed(false);
}
void THeaderSection::SetWidth(int Value) {
  // The upper bound is never below MinWidth, which std::clamp requires (its lower bound must not
  // exceed its upper one).
  Value = std::clamp(Value, FMinWidth, std::max(FMinWidth, FMaxWidth));
  if (FWidth == Value) return;
  FWidth = Value;
  Changed(true);
}
// A negative minimum becomes 0, and the width grows to the minimum if needed.
void THeaderSection::SetMinWidth(int Value) {
  FMinWidth = std::max(0, Value);
  if (FWidth < FMinWidth) SetWidth(FMinWidth);
}
void THeaderSection::SetMaxWidth(int Value) {
  FMaxWidth = std::max(FMinWidth, Value);
  if (FWidth > FMaxWidth) SetWidth(FMaxWidth);
}
void THeaderSection::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Changed(false);
}
void THeaderSection::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(false);
}

// SectionRect subtracts the scroll offset and this adds it back, giving the position in display
// order without scrolling.
int THeaderSection::GetLeft() const {
  auto* sections = static_cast<THeaderSections*>(GetCollection());
  auto* header = sections ? dynamic_cast<THeaderControl*>(sections->GetOwner()) : nullptr;
  if (!header) return 0;
  return header->SectionRect(GetIndex()).Left + header->GetOffsetX();
}

// ---- THeaderSections ------------------------------------------------------------------------

THeaderSections::THeaderSections(THeaderControl* Header)
    : TOwnedCollection(Header, ItemClass<THeaderSection>), FHeader(Header) {}

// Every collection change rebuilds the display order.
void THeaderSections::Update(TCollectionItem* Item) {
  TOwnedCollection::Update(Item);
  FHeader->SectionsChanged();
}

// ---- THeaderControl -------------------------------------------------------------------------

namespace {
constexpr int kDividerReach = 4, kDragThreshold = 5;
constexpr TColor kHeaderFace = 0xFAFAFA, kHeaderLine = 0xD9D9D9, kHeaderPressed = 0xE5E5E5, kHeaderHot = 0xF0F0F0;
}  // namespace

THeaderControl::THeaderControl(TComponent* AOwner)
    : TCustomControl(AOwner), FSections(std::make_unique<THeaderSections>(this)) {
  FAlign = alTop;
  FWidth = 200;
  FHeight = 24;
  FColor = clBtnFace;
  FParentColor = false;
  FControlStyle += csOpaque;
}

THeaderControl::~THeaderControl() = default;

void THeaderControl::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  Invalidate();
}

void THeaderControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    Invalidate();
  }
}

// Example: with FOrder {2,0,1}, growing to four sections gives {2,0,1,3}; shrinking to two gives
// {0,1}.
void THeaderControl::SectionsChanged() {
  // The order keeps the sections it knows in their places and adds new ones at the end.
  const int n = FSections->GetCount();
  std::vector<int> order;
  for (int i : FOrder)
    if (i < n) order.push_back(i);
  for (int i = 0; i < n; ++i)
    if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
  FOrder = std::move(order);
  Invalidate();
}

// The minimum is scaled first so that the old minimum does not raise the scaled width. Example:
// width 80 and minimum 60 halved give 40 and 30, where width-first would clamp to 60.
void THeaderControl::ScaleControlsForDpi(int NewPPI) {
  const int old = FCurrentPPI;
  if (old > 0 && old != NewPPI)
    for (int i = 0; i < FSections->GetCount(); ++i) {
      THeaderSection* s = FSections->GetItem(i);
      s->SetMinWidth(MulDiv(s->GetMinWidth(), NewPPI, old));
      s->SetWidth(MulDiv(s->GetWidth(), NewPPI, old));
    }
  TCustomControl::ScaleControlsForDpi(NewPPI);
}

// Only a permutation of 0..n-1 is accepted: for three sections {2,0,1} is taken, while {0,0,1} or
// {0,1} is ignored.
void THeaderControl::SetOrder(const std::vector<int>& Value) {
  const int n = FSections->GetCount();
  std::vector<int> sorted = Value;
  std::sort(sorted.begin(), sorted.end());
  // Only a permutation of the sections is an order.
  for (int i = 0; i < static_cast<int>(sorted.size()); ++i)
    if (sorted[i] != i) return;
  if (static_cast<int>(sorted.size()) != n) return;
  FOrder = Value;
  Invalidate();
}

void THeaderControl::SetOffsetX(int Value) {
  if (FOffsetX == Value) return;
  FOffsetX = Value;
  Invalidate();
}

// Walks the display order from -FOffsetX. A section that is not in the order gets an empty
// rectangle.
TRect THeaderControl::SectionRect(int Index) const {
  int x = -FOffsetX;
  for (int i : FOrder) {
    const int w = FSections->GetItem(i)->GetWidth();
    if (i == Index) return {x, 0, x + w, GetClientHeight()};
    x += w;
  }
  return {};
}

int THeaderControl::SectionAt(int X) const {
  int x = -FOffsetX;
  for (int i : FOrder) {
    const int w = FSections->GetItem(i)->GetWidth();
    if (X >= x && X < x + w) return i;
    x += w;
  }
  return -1;
}

// Example: with widths 100 and 0, both dividers sit at 100 and the zero-width section wins, so it
// can be widened again.
int THeaderControl::DividerAt(int X) const {
  int x = -FOffsetX, found = -1;
  for (int i : FOrder) {
    x += FSections->GetItem(i)->GetWidth();
    if (std::abs(X - x) <= kDividerReach) found = i;  // the rightmost within reach wins
  }
  return found;
}

// The divider is a one-pixel line inset 3 pixels from top and bottom; pressed text moves 1 pixel
// down and to the right.
void THeaderControl::DrawSection(THeaderSection* Section, const TRect& Rect, bool Pressed, bool Hot) {
  TCanvas* c = FCanvas.get();
  if (FOnDrawSection) {
    c->GetFont()->Assign(FFont.get());
    FOnDrawSection(this, Section, Rect, Pressed);
    return;
  }
  c->GetBrush()->SetStyle(bsSolid);
  c->GetBrush()->SetColor(Pressed ? kHeaderPressed : Hot ? kHeaderHot : kHeaderFace);
  c->FillRect(Rect);
  c->GetBrush()->SetColor(kHeaderLine);
  c->FillRect({Rect.Right - 1, Rect.Top + 3, Rect.Right, Rect.Bottom - 3});
  TRect tr{Rect.Left + 6, Rect.Top, Rect.Right - 6, Rect.Bottom};
  if (Pressed) tr.Offset(1, 1);
  if (FImages && Section->GetImageIndex() >= 0) {
    FImages->Draw(c, tr.Left, Rect.Top + (Rect.Height() - FImages->GetHeight()) / 2, Section->GetImageIndex(),
                  FEnabled);
    tr.Left += FImages->GetWidth() + 4;
  }
  // Indexed by the alignment value: 0 takes no flag (left), 1 right, 2 centre.
  static const unsigned kAlign[] = {0, kDtRight, kDtCenter};
  c->GetBrush()->SetStyle(bsClear);
  c->GetFont()->Assign(FFont.get());
  if (!FEnabled) c->GetFont()->SetColor(clGrayText);
  c->TextRect(tr, Section->GetText(),
              kAlign[Section->GetAlignment()] | kDtVCenter | kDtSingleLine | kDtNoPrefix | kDtEndEllipsis);
}

// right follows the last section's edge so that the empty part of the band gets the plain face.
// The drop bar sits after the first FDropIndex sections in display order.
void THeaderControl::Paint() {
  TCanvas* c = FCanvas.get();
  const TRect client = GetClientRect();
  int right = -FOffsetX;
  for (int i : FOrder) {
    const TRect r = SectionRect(i);
    right = r.Right;
    const bool pressed = FTrack == tkPress && FTrackSection == i;
    const bool dragged = FTrack == tkDrag && FTrackSection == i;
    DrawSection(FSections->GetItem(i), r, pressed || dragged, FHotTrack && FHot == i);
  }
  c->GetBrush()->SetStyle(bsSolid);
  c->GetBrush()->SetColor(kHeaderFace);
  if (right < client.Right) c->FillRect({std::max(0, right), 0, client.Right, client.Bottom});
  c->GetBrush()->SetColor(kHeaderLine);
  c->FillRect({0, client.Bottom - 1, client.Right, client.Bottom});
  if (FTrack == tkDrag && FDropIndex >= 0) {
    // Where the dragged section would land: a bar at the gap.
    int x = -FOffsetX;
    for (int k = 0; k < FDropIndex && k < static_cast<int>(FOrder.size()); ++k)
      x += FSections->GetItem(FOrder[k])->GetWidth();
    c->GetBrush()->SetColor(clHighlight);
    c->FillRect({x - 1, 0, x + 1, client.Bottom});
  }
}

// Shows the split cursor while resizing, or when idle over a divider.
void THeaderControl::Dispatch(TMessage& M) {
  if (M.Msg == WM_SETCURSOR && HandleAllocated()) {
    POINT p;
    GetCursorPos(p);
    const TPoint cp = ScreenToClient(p);
    if (FTrack == tkResize || (FTrack == tkNone && DividerAt(cp.X) >= 0)) {
      ::kw::SetCursor(GetScreen()->GetCursors(crHSplit));
      M.Result = TRUE;
      return;
    }
  }
  if (M.Msg == CM_MOUSELEAVE && FHot != -1) {
    FHot = -1;
    Invalidate();
  }
  TCustomControl::Dispatch(M);
}

// A divider hit takes precedence over pressing a section. The starting width and x position are
// stored for the resize.
void THeaderControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const int d = DividerAt(X);
  FTrackStartX = X;
  if (d >= 0) {
    FTrack = tkResize;
    FTrackSection = d;
    FTrackStartWidth = FSections->GetItem(d)->GetWidth();
    return;
  }
  FTrackSection = SectionAt(X);
  FTrack = FTrackSection >= 0 ? tkPress : tkNone;
  Invalidate();
}

// Width comes from the starting width plus the total movement, so clamping during the drag does
// not add up. A press becomes a drag after 5 pixels when reordering is allowed, and falls through
// so the drop gap is set at once. Example: widths 100 and 100 with X at 130 give gap distances
// 130, 30, 70, so gap 1.
void THeaderControl::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  switch (FTrack) {
    case tkResize: {
      THeaderSection* s = FSections->GetItem(FTrackSection);
      const int before = s->GetWidth();
      s->SetWidth(FTrackStartWidth + X - FTrackStartX);
      if (s->GetWidth() != before && FOnSectionResize) FOnSectionResize(this, s);
      return;
    }
    case tkPress:
      if (FDragReorder && std::abs(X - FTrackStartX) >= kDragThreshold) {
        FTrack = tkDrag;
        Invalidate();
      }
      [[fallthrough]];
    case tkDrag:
      if (FTrack == tkDrag) {
        // The gap nearest to the pointer.
        int x = -FOffsetX, best = 0, bestDist = std::abs(X - x);
        for (int k = 0; k < static_cast<int>(FOrder.size()); ++k) {
          x += FSections->GetItem(FOrder[k])->GetWidth();
          if (std::abs(X - x) < bestDist) {
            bestDist = std::abs(X - x);
            best = k + 1;
          }
        }
        if (best != FDropIndex) {
          FDropIndex = best;
          Invalidate();
        }
      }
      return;
    case tkNone:
      if (FHotTrack) {
        const int h = SectionAt(X);
        if (h != FHot) {
          FHot = h;
          Invalidate();
        }
      }
      return;
  }
}

// The tracking state is reset before any events fire. A click counts only when released over the
// same section within the control's height. The target index is shifted down for a gap after the
// source: dragging section 0 of {0,1,2} to gap 2 gives to = 1 and the order {1,0,2}. OnSectionDrag
// receives the section now at the destination and can veto the move.
void THeaderControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const TTrack track = FTrack;
  const int section = FTrackSection;
  FTrack = tkNone;
  FTrackSection = -1;
  Invalidate();
  if (track == tkPress && section >= 0 && SectionAt(X) == section && Y >= 0 && Y < GetClientHeight()) {
    THeaderSection* s = FSections->GetItem(section);
    if (s->GetAllowClick() && FOnSectionClick) FOnSectionClick(this, s);
  } else if (track == tkDrag && section >= 0 && FDropIndex >= 0) {
    const int from = static_cast<int>(std::find(FOrder.begin(), FOrder.end(), section) - FOrder.begin());
    int to = FDropIndex > from ? FDropIndex - 1 : FDropIndex;
    FDropIndex = -1;
    if (to == from) return;
    THeaderSection* target = FSections->GetItem(FOrder[to]);
    bool allow = true;
    if (FOnSectionDrag) FOnSectionDrag(this, FSections->GetItem(section), target, allow);
    if (!allow) return;
    FOrder.erase(FOrder.begin() + from);
    FOrder.insert(FOrder.begin() + to, section);
    if (FOnSectionEndDrag) FOnSectionEndDrag(this, FSections->GetItem(section));
  }
  FDropIndex = -1;
}

// ---- published properties ---------------------------------------------------------------------

namespace {
// Registers the names form files use for the tab position and style values.
const bool kComCtrlsEnums = RegisterEnum<TTabPosition>("TTabPosition", {"tpTop", "tpBottom", "tpLeft", "tpRight"}) &&
                            RegisterEnum<TTabStyle>("TTabStyle", {"tsTabs", "tsButtons", "tsFlatButtons"});
}  // namespace

KW_PUBLISHED(TTabSheet, TCustomControl) {
  Property("Highlighted", &TTabSheet::GetHighlighted, &TTabSheet::SetHighlighted).Default(false);
  Property("ImageIndex", &TTabSheet::GetImageIndex, &TTabSheet::SetImageIndex).Default(-1);
  // The page's place comes from the order it is read in.
  Property("PageIndex", &TTabSheet::GetPageIndex, &TTabSheet::SetPageIndex).Stored(false);
  Property("TabVisible", &TTabSheet::GetTabVisible, &TTabSheet::SetTabVisible).Default(true);
}

// ActivePage has no default: it names one of the sheets.
KW_PUBLISHED(TPageControl, TCustomControl) {
  Property("ActivePage", &TPageControl::GetActivePage, &TPageControl::SetActivePage);
  Property("HotTrack", &TPageControl::GetHotTrack, &TPageControl::SetHotTrack).Default(false);
  Property("Images", &TPageControl::GetImages, &TPageControl::SetImages);
  Property("MultiLine", &TPageControl::GetMultiLine, &TPageControl::SetMultiLine).Default(false);
  Property("OwnerDraw", &TPageControl::GetOwnerDraw, &TPageControl::SetOwnerDraw).Default(false);
  Property("RaggedRight", &TPageControl::GetRaggedRight, &TPageControl::SetRaggedRight).Default(false);
  Property("ScrollOpposite", &TPageControl::GetScrollOpposite, &TPageControl::SetScrollOpposite).Default(false);
  Property("Style", &TPageControl::GetStyle, &TPageControl::SetStyle).Default(tsTabs);
  Property("TabHeight", &TPageControl::GetTabHeight, &TPageControl::SetTabHeight).Default(0);
  Property("TabPosition", &TPageControl::GetTabPosition, &TPageControl::SetTabPosition).Default(tpTop);
  Property("TabWidth", &TPageControl::GetTabWidth, &TPageControl::SetTabWidth).Default(0);
  Event("OnChange", &TPageControl::GetOnChange, &TPageControl::SetOnChange);
  Event("OnChanging", &TPageControl::GetOnChanging, &TPageControl::SetOnChanging);
  Event("OnDrawTab", &TPageControl::GetOnDrawTab, &TPageControl::SetOnDrawTab);
}

KW_PUBLISHED(THeaderSection, TCollectionItem) {
  Property("Alignment", &THeaderSection::GetAlignment, &THeaderSection::SetAlignment).Default(taLeftJustify);
  Property("AllowClick", &THeaderSection::GetAllowClick, &THeaderSection::SetAllowClick).Default(true);
  Property("ImageIndex", &THeaderSection::GetImageIndex, &THeaderSection::SetImageIndex).Default(-1);
  Property("MaxWidth", &THeaderSection::GetMaxWidth, &THeaderSection::SetMaxWidth).Default(10000);
  Property("MinWidth", &THeaderSection::GetMinWidth, &THeaderSection::SetMinWidth).Default(0);
  Property("Text", &THeaderSection::GetText, &THeaderSection::SetText);
  Property("Width", &THeaderSection::GetWidth, &THeaderSection::SetWidth).NoDefault();
}

// Sections goes through SetSections, whose body lives outside this file.
KW_PUBLISHED(THeaderControl, TCustomControl) {
  Property("DragReorder", &THeaderControl::GetDragReorder, &THeaderControl::SetDragReorder).Default(false);
  Property("FullDrag", &THeaderControl::GetFullDrag, &THeaderControl::SetFullDrag).Default(true);
  Property("HotTrack", &THeaderControl::GetHotTrack, &THeaderControl::SetHotTrack).Default(false);
  Property("Images", &THeaderControl::GetImages, &THeaderControl::SetImages);
  Property("Sections", &THeaderControl::GetSections, &THeaderControl::SetSections);
  Event("OnDrawSection", &THeaderControl::GetOnDrawSection, &THeaderControl::SetOnDrawSection);
  Event("OnSectionClick", &THeaderControl::GetOnSectionClick, &THeaderControl::SetOnSectionClick);
  Event("OnSectionDrag", &THeaderControl::GetOnSectionDrag, &THeaderControl::SetOnSectionDrag);
  Event("OnSectionEndDrag", &THeaderControl::GetOnSectionEndDrag, &THeaderControl::SetOnSectionEndDrag);
  Event("OnSectionResize", &THeaderControl::GetOnSectionResize, &THeaderControl::SetOnSectionResize);
}

}  // namespace kw
