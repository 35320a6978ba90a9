#pragma once
// A minimal host of a skinned scroll bar, for tests and benchmarks: an inner window with a
// vertical scroll range of Lines lines (a page of 10), a painted bar along its right edge
// bound by the host contract, and a count of the scroll messages the inner window answered.
#include "platform/vcl/Controls.h"
#include "platform/win/ScrollInfo.h"
#include "src/controls/uKwSkinScrollBar.h"

namespace kw::test {

class TScrollInner : public TWinControl {
 public:
  using TWinControl::TWinControl;
  int Messages = 0;
  void Dispatch(TMessage& M) override {
    if (M.Msg == WM_VSCROLL && LOWORD(M.WParam) == SB_THUMBPOSITION) {
      ++Messages;
      SetScrollPos(GetHandle(), SB_VERT, ScrollMessagePos(GetHandle(), M.Msg, M.WParam));
      return;
    }
    TWinControl::Dispatch(M);
  }
};

class TScrollHost : public TWinControl {
 public:
  explicit TScrollHost(TComponent* AOwner) : TWinControl(AOwner) {
    Inner = new TScrollInner(this);
    Inner->SetParent(this);
    Bar = new TKwSkinScrollBar(this);
    Bar->SetParent(this);
    // Host contract step 1: kind, opaque, own colour, empty range, OnChange bound.
    Bar->SetKind(sbVertical);
    Bar->SetTransparent(false);
    Bar->SetColor(GetColor());
    Bar->SetMin(0);
    Bar->SetPosition(0);
    Bar->SetPageSize(0);
    Bar->SetBindingWinControl(this);
    Bar->SetOnChange([this](TObject*) { ScrollHostTo(Inner->GetHandle(), sbVertical, Bar->GetPosition()); });
  }
  void SetLines(int Lines) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    si.nMax = Lines - 1;
    si.nPage = 10;
    SetScrollInfo(Inner->GetHandle(), SB_VERT, si);
    Mirror();
  }
  // Host contract step 2: the native range and position go into the bar.
  void Mirror() {
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    if (!GetScrollInfo(Inner->GetHandle(), SB_VERT, si)) return;
    Bar->SetRange(si.nMin, si.nMax, int(si.nPage), si.nPos);
    Bar->SetLargeChange(int(si.nPage));
  }
  int InnerPos() { return GetScrollPos(Inner->GetHandle(), SB_VERT); }
  void Resize() override {
    TWinControl::Resize();
    if (!Bar) return;
    Inner->SetBounds(0, 0, GetWidth() - Bar->GetWidth(), GetHeight());
    Bar->SetBounds(GetWidth() - Bar->GetWidth(), 0, Bar->GetWidth(), GetHeight());
  }

  TScrollInner* Inner = nullptr;
  TKwSkinScrollBar* Bar = nullptr;
};

}  // namespace kw::test
