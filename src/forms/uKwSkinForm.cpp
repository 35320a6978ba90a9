// Sections: options | caption-control ids | geometry | life cycle | properties |
// the window procedure | non-client size, hit test, min/max | mouse in the title band |
// showing, minimize and restore | region and change propagation | painting | registration.
#include "src/forms/uKwSkinForm.h"

#include <algorithm>
#include <map>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/text/TextFlags.h"
#include "platform/vcl/CanvasText.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/SysServices.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"
#include "src/forms/uKwFormBorder.h"
#include "src/forms/uKwFormSkinVar.h"
#include "src/forms/uKwSkinFormShadow.h"
#include "src/forms/uKwSkinMainMenu.h"
#include "src/framework/uKwMessages.h"
#include "src/framework/uKwSkinCtrls.h"
#include "src/resources/uKwComm.h"
#include "src/resources/uKwGR32Lib.h"
#include "src/resources/uKwSkinResManager.h"

namespace kw {

// When set, WM_SETCURSOR for the form's own window is answered with 1 and never passed on, so the
// cursor already set stays.
bool gHookedCursor = false;

// In a unit of its own: the picture helpers' side names clash with the control library's.
void KwFadePictureEdges(TBitmap32& Picture, TColor& AverageColor);

// ---- options -------------------------------------------------------------------------------

void TKwSkinFormOptions::Assign(TPersistent* Source) {
  // A source of another class goes to the base Assign; only the three option flags are copied.
  auto* s = dynamic_cast<TKwSkinFormOptions*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  FMinimizeToTaskbar = s->FMinimizeToTaskbar;
  FHideInTaskbar = s->FHideInTaskbar;
  FDragFullWindows = s->FDragFullWindows;
}

// ---- caption-control ids ---------------------------------------------------------------------

namespace {

// Live maps ids to controls; Next starts at 1, so id 0 never names a control and KM_NCINVALIDATE
// can use wParam 0 for the whole title band.
struct TNCControlTable {
  std::map<TKwNCControlId, IKwNCControl*> Live;
  TKwNCControlId Next = 1;
};

TNCControlTable& NCTable() {
  // Built on first use and shared by every skinned form in the process.
  static TNCControlTable table;
  return table;
}

}  // namespace

TKwNCControlId KwRegisterNCControl(IKwNCControl* Control) {
  TNCControlTable& t = NCTable();
  // Ids only grow and are not handed out again, so an id kept after its control unregisters finds
  // nothing instead of a newer control.
  const TKwNCControlId id = t.Next++;
  t.Live[id] = Control;
  return id;
}

// Erasing an unknown id does nothing.
void KwUnregisterNCControl(TKwNCControlId Id) { NCTable().Live.erase(Id); }

IKwNCControl* KwFindNCControl(TKwNCControlId Id) {
  auto& live = NCTable().Live;
  auto it = live.find(Id);
  // nullptr for an unregistered id; callers rely on this to skip controls that are gone.
  return it == live.end() ? nullptr : it->second;
}

// ---- geometry ------------------------------------------------------------------------------

LRESULT KwSkinFormHitTest(const TKwSkinFormGeometry& G, const TPoint& P) {
  const int W = G.Width, H = G.Height, h = G.HitTestWidth;
  struct TZone {
    TRect R;
    LRESULT Hit;
  };
  // Tested in order; the first rectangle holding the point answers.
  const TZone zones[] = {
      {{0, 0, h, h}, HTTOPLEFT},
      {{h, 0, W - h, h}, HTTOP},
      {{W - h, 0, W, h}, HTTOPRIGHT},
      {{W - h, h, W, H - h}, HTRIGHT},
      {{W - h, H - h, W, H}, HTBOTTOMRIGHT},
      {{h, H - h, W - h, H}, HTBOTTOM},
      {{0, H - h, h, H}, HTBOTTOMLEFT},
      {{0, h, h, H - h}, HTLEFT},
  };
  // Resize zones only for a resizable frame; then the title band, then the client rectangle.
  // Example: W 400, H 300, HitTestWidth 5, title 27, frame 2: (200, 2) is HTTOP when resizable and
  // HTCAPTION when not; (1, 150) on a fixed frame is HTNOWHERE, left of the client rectangle.
  if (G.Resizable)
    for (const TZone& z : zones)
      if (z.R.Contains(P)) return z.Hit;
  if (TRect(0, 0, W, G.TitleHeight).Contains(P)) return HTCAPTION;
  if (KwSkinFormClientRect({0, 0, W, H}, G.TitleHeight, G.FramWidth).Contains(P)) return HTCLIENT;
  return HTNOWHERE;
}

TRect KwSkinFormClientRect(const TRect& Window, int TitleHeight, int FramWidth) {
  // Example: window (0,0,800,600), title 27, frame 2 gives (2,27,798,598).
  TRect r{Window.Left + FramWidth, Window.Top + TitleHeight, Window.Right - FramWidth, Window.Bottom - FramWidth};
  // Clamped so a window too small for its frame yields an empty rectangle, never an inverted one:
  // (0,0,100,20) with title 27 gets Bottom 27, equal to Top.
  r.Right = std::max(r.Right, r.Left);
  r.Bottom = std::max(r.Bottom, r.Top);
  return r;
}

TRegion KwSkinFormRegion(int Width, int Height, bool RoundWindow, bool Maximized, int FramWidth, bool FlatFrame) {
  // Our regions hold exactly the pixels of their rectangles, so the rounded rectangle is
  // the window's own size (no extra row and column).
  const TRect whole{0, 0, Width, Height};
  // A plain rectangle when the window is not rounded or is maximized.
  if (!RoundWindow || Maximized) return TRegion(whole);
  TRegion r = TRegion::RoundRect(whole, 4, 4);
  // A one-pixel frame keeps square bottom corners.
  if (FramWidth <= 1 && !FlatFrame) r.Union(TRect{0, Height - 10, Width, Height});
  return r;
}

namespace {

HRGN ToHRGN(const TRegion& R) {
  // Starts empty and ORs each rectangle in; every temporary part is deleted after merging and the
  // result goes to the caller.
  HRGN out = CreateRectRgn(0, 0, 0, 0);
  for (const TRect& rc : R.GetRects()) {
    HRGN part = CreateRectRgn(rc.Left, rc.Top, rc.Right, rc.Bottom);
    CombineRgn(out, out, part, RGN_OR);
    DeleteObject(part);
  }
  return out;
}

// The system's minimize animation, switched off by DisableWindowAnimate and put back when
// the last skinned form goes.
struct TAnimationSaver {
  // Forms counts every live TKwSkinForm, design-time ones included; Saved and Value hold the
  // system setting as it was before the first change.
  int Forms = 0;
  bool Saved = false;
  int Value = 1;
};
TAnimationSaver& Animation() {
  static TAnimationSaver a;
  return a;
}

// Lets the messages now pending run, except pointer and keyboard input: a release queued
// behind the press being handled must not be handled before it.
void PumpPending() {
  constexpr UINT kInputFirst = WM_NCMOUSEMOVE, kMouseLast = 0x020E;
  MSG m;
  // Messages from WM_NCMOUSEMOVE up to kMouseLast stay queued; everything below and above that
  // range is dispatched, untranslated.
  while (PeekMessage(m, nullptr, 0, kInputFirst - 1, PM_REMOVE) ||
         PeekMessage(m, nullptr, kMouseLast + 1, 0xFFFF, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      // Re-posted so the outer message loop still sees the quit request, and pumping stops there.
      PostQuitMessage(static_cast<int>(m.wParam));
      return;
    }
    DispatchMessage(m);
  }
}

}  // namespace

// ---- life cycle ----------------------------------------------------------------------------

TKwSkinForm::TKwSkinForm(TComponent* AOwner)
    : TKwHookWindowProc(AOwner),
      FColorBgBitmap(std::make_unique<TBitmap32>()),
      FColorBkGraphic(std::make_unique<TBitmap32>()),
      FPictureBgBitmap(std::make_unique<TBitmap32>()),
      FPictureBkGraphic(std::make_unique<TBitmap32>()),
      FNCBuf(std::make_unique<TBitmap32>()),
      FNCBorderBuf(std::make_unique<TBitmap32>()),
      FOptions(std::make_unique<TKwSkinFormOptions>()),
      FMainMenu(std::make_unique<TKwSkinMainMenu>(this)) {
  // Counted before any early return, matching the decrement every destructor makes.
  ++Animation().Forms;
  auto* form = dynamic_cast<TCustomForm*>(AOwner);
  FRegisteredForm = form;
  // Registered with the helper even at design time; the destructor removes it through
  // FRegisteredForm.
  if (form) TKwFormSkinHelperObj()->Add(form, this);
  if (GetComponentState().Contains(csDesigning) || !GetDestForm()) return;
  FActive = true;
  // Kept for later: the double-click maximize test, the maximized-size rule in OnGetMinMaxInfo and
  // the first show of a maximized form.
  FOldBorderIcons = form->GetBorderIcons();
  FOldWS = form->GetWindowState();
  form->SetAutoScroll(false);
  if (!AppIsHighDPIMode()) form->SetScaled(false);
  // A form that is already on screen takes its new frame at once.
  if (HWND h = Wnd()) {
    // SWP_FRAMECHANGED makes the system ask for WM_NCCALCSIZE again, so the new title band and
    // frame apply without a resize.
    ResetBackground();
    SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
}

TKwSkinForm::~TKwSkinForm() {
  TCustomForm* form = GetDestForm();
  // A form on its way out has torn down its window already.
  const bool formGoing = !form || form->GetComponentState().Contains(csDestroying);
  // The menu buttons show this component's records: they go with it.
  if (!formGoing) FMainMenu->ClearListItem(true);
  // After the menu goes, the shared alive flag is cleared: any handler further up the stack
  // holding a copy sees it and stops touching this object.
  FMainMenu.reset();
  *FAlive = false;
  if (!formGoing) {
    // Window work is skipped when the form is already being destroyed.
    if (HWND h = Wnd())
      for (UINT_PTR id : {KwNCPaintTimerID, KwMainMenuTimerID, KwBorderTimerID, KwShadowTimerID}) KillTimer(h, id);
    // A form left transparent by a first show or a minimize gets its saved alpha back.
    if (FMasking || FAlphaHeld) SetAlpha(FOldAlphaBlend.Enabled, FOldAlphaBlend.Value);
  }
  // The brush is only deleted while the window system is still installed.
  if (FBgDefBrush && WinSysInstalled()) DeleteObject(FBgDefBrush);
  if (FRegisteredForm) TKwFormSkinHelperObj()->Remove(FRegisteredForm, this);
  // Each registered control is unhooked and detached so it no longer calls into this object.
  for (TKwNCControlId id : FNCCtrlList)
    if (IKwNCControl* c = KwFindNCControl(id)) {
      c->SetHooked(false);
      c->SetParentObject(nullptr);
    }
  TAnimationSaver& a = Animation();
  // The last form to go puts back the saved minimize animation, once.
  if (--a.Forms == 0 && a.Saved && WinSysInstalled()) {
    ANIMATIONINFO ai;
    ai.cbSize = sizeof(ai);
    ai.iMinAnimate = a.Value;
    SystemParametersInfo(SPI_SETANIMATION, sizeof(ai), &ai, 0);
    a.Saved = false;
  }
}

void TKwSkinForm::DisableWindowAnimate() {
  TAnimationSaver& a = Animation();
  ANIMATIONINFO ai;
  ai.cbSize = sizeof(ai);
  // The original value is saved only by the first call, so later calls don't save the 0 written
  // below.
  if (!a.Saved && SystemParametersInfo(SPI_GETANIMATION, sizeof(ai), &ai, 0)) {
    a.Value = ai.iMinAnimate;
    a.Saved = true;
  }
  ai.iMinAnimate = 0;
  // Written with SPIF_SENDCHANGE; the restore in the destructor passes no flags.
  SystemParametersInfo(SPI_SETANIMATION, sizeof(ai), &ai, SPIF_SENDCHANGE);
}

void TKwSkinForm::Notification(TComponent* AComponent, TOperation Operation) {
  TKwHookWindowProc::Notification(AComponent, Operation);
  // Pointers to freed components are cleared; the main menu hears of every removal.
  if (Operation == opRemove && AComponent == FSkinRes) FSkinRes = nullptr;
  if (Operation == opRemove && FMainMenu) FMainMenu->ComponentRemoved(AComponent);
  if (Operation == opRemove && AComponent == FImageBorder) FImageBorder = nullptr;
}

void TKwSkinForm::SetImageBorder(TKwFormLayerBorder* Value) {
  if (FImageBorder == Value) return;
  // The free notification moves to the new border, so a freed border clears FImageBorder through
  // Notification.
  if (FImageBorder) FImageBorder->RemoveFreeNotification(this);
  FImageBorder = Value;
  if (!FImageBorder) return;
  FImageBorder->FreeNotification(this);
  TCustomForm* f = GetDestForm();
  // Shown at once only for an active, visible form with a window and no shadow, since the shadow
  // takes the border's place.
  if (FActive && f && f->GetVisible() && Wnd() && !FShadowEnabled) {
    FImageBorder->InitFrame(f);
    FImageBorder->CheckFormAlpha(false);
    FImageBorder->ShowWithForm(FNCCtrlList);
  }
}

void TKwSkinForm::SetMainMenu(TKwSkinMainMenu* Value) {
  // FMainMenu is owned, so another menu's settings are copied in; nullptr or the own menu changes
  // nothing.
  if (Value && Value != FMainMenu.get()) FMainMenu->Assign(Value);
}

void TKwSkinForm::CreateMainMenu() {
  // Buttons are built once; GetDone stops a rebuild on every paint.
  if (FMainMenu && FMainMenu->GetMainMenu() && !FMainMenu->GetDone()) FMainMenu->CreateButtons();
}

HWND TKwSkinForm::Wnd() const {
  TCustomForm* f = GetDestForm();
  return f && f->HandleAllocated() ? const_cast<TCustomForm*>(f)->GetHandle() : nullptr;
}

// Every framed-form branch of NewWndProc checks this; borderless forms are left to the system.
bool TKwSkinForm::HasFrame() const { return GetDestForm() && GetDestForm()->GetBorderStyle() != bsNone; }
bool TKwSkinForm::IsMaximized() const { return Wnd() && IsZoomed(Wnd()); }
bool TKwSkinForm::IsMinimized() const { return Wnd() && IsIconic(Wnd()); }
int TKwSkinForm::ScaledTitle() const { return GetDPIScaledPixels(GetDestForm(), FTitleHeight); }
int TKwSkinForm::ScaledGradient() const { return GetDPIScaledPixels(GetDestForm(), FGradientHeight); }

TKwSkinFormGeometry TKwSkinForm::Geometry() const {
  TKwSkinFormGeometry g;
  TCustomForm* f = GetDestForm();
  if (!f) return g;
  if (HWND h = Wnd()) {
    RECT r;
    GetWindowRect(h, r);
    // The window rectangle once there is a window, the form's size before that.
    g.Width = r.Width();
    g.Height = r.Height();
  } else {
    g.Width = f->GetWidth();
    g.Height = f->GetHeight();
  }
  const bool maximized = IsMaximized();
  g.TitleHeight = ScaledTitle();
  // No frame while maximized; FOldFramWidth otherwise.
  g.FramWidth = maximized ? 0 : FOldFramWidth;
  g.HitTestWidth = GetDPIScaledPixels(f, FHitTestWidth);
  const TFormBorderStyle bs = f->GetBorderStyle();
  // Only sizeable border styles get resize zones, and never while maximized.
  g.Resizable = (bs == bsSizeable || bs == bsSizeToolWin) && !maximized;
  return g;
}

// ---- properties ------------------------------------------------------------------------------

void TKwSkinForm::SetTitlerColor(TColor Value) {
  FTitlerColor = Value;
  // FNCBkColor follows at once; ResetBkColor later recomputes it with the colour adjustment.
  FNCBkColor = Value;
}

void TKwSkinForm::SetOptions(TKwSkinFormOptions* Value) {
  if (Value && Value != FOptions.get()) FOptions->Assign(Value);
}

void TKwSkinForm::SetFramWidth(int Value) {
  // Negative values and no change are ignored; 0 also turns on FFlatFrame, which nothing here
  // turns off again.
  if (Value < 0 || Value == FFramWidth) return;
  FFramWidth = Value;
  if (Value == 0) FFlatFrame = true;
  // FOldFramWidth keeps the normal-state width; FFramWidth drops to 0 while maximized and comes
  // back to this value.
  FOldFramWidth = Value;
  FRgnChanged = true;
}

void TKwSkinForm::SetFillStyle(TKwFillStyle Value) {
  FFillStyle = Value;
  // -1 matches no size, so the next BuildBackgroundIfNeeded rebuilds a stretched or nine-block
  // picture.
  FStretchBuiltW = FStretchBuiltH = -1;
}

void TKwSkinForm::SetCustomPicture(const TKwResID& Value) {
  if (FCustomPicture == Value) return;
  FCustomPicture = Value;
  PictureChanged();
}

void TKwSkinForm::SetStyle(TKwSkinStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  FStretchBuiltW = FStretchBuiltH = -1;
}

void TKwSkinForm::SetSkinRes(TKwSkinRes* Value) {
  if (FSkinRes == Value) return;
  if (FSkinRes) FSkinRes->RemoveFreeNotification(this);
  FSkinRes = Value;
  if (FSkinRes) FSkinRes->FreeNotification(this);
  // Also called when the resource is cleared; UseMainSkin then returns at once.
  UseMainSkin();
}

void TKwSkinForm::SetShadowEnabled(bool Value) {
  if (FShadowEnabled == Value) return;
  FShadowEnabled = Value;
  // Rebuilds or hides the shadow at once.
  UpdateFormShadow(true);
}

void TKwSkinForm::PictureChanged() {
  TKwFormSkinRes* g = gKwFormStyle();
  // Only the global style hears of the picture; the form's own background is rebuilt by
  // ResetBackground.
  g->SetCustomPicture(FCustomPicture);
}

void TKwSkinForm::ResetGKwFormStyle() {
  TKwFormSkinRes* g = gKwFormStyle();
  // The six settings are applied between BeginUpdate and EndUpdate.
  g->BeginUpdate();
  g->SetColor(FColor);
  g->SetCustomPicture(FCustomPicture);
  g->SetFramWidth(FOldFramWidth);
  g->SetHitTestWidth(FHitTestWidth);
  g->SetStyle(FStyle);
  g->SetTitlerColor(FTitlerColor);
  g->EndUpdate();
}

void TKwSkinForm::EndChange() {
  // Extra calls at count 0 are ignored; only the call that brings the count to 0 runs DoChanged.
  if (FChangeCount <= 0) return;
  if (--FChangeCount == 0) DoChanged(false);
}

void TKwSkinForm::InvalidateNC() {
  // Perform goes through the form's window procedure at once; wParam 0 asks for the whole title
  // band.
  if (TCustomForm* f = GetDestForm()) f->Perform(KM_NCINVALIDATE, 0, 0);
}

void TKwSkinForm::RefreshSkin() {
  // Handled in NewWndProc: the background is rebuilt, then DoChanged repaints.
  if (TCustomForm* f = GetDestForm()) f->Perform(KM_HSBCHANGED, 0, 0);
}

void TKwSkinForm::UseMainSkin() {
  if (!FSkinRes || GetComponentState().Contains(csDesigning)) return;
  TKwFormSkinRes* s = FSkinRes->GetForm();
  // Order matters: colours and picture first, then ResetBackground builds from them, the global
  // style copies them and DoChanged repaints.
  FColor = s->GetColor();
  SetCustomPicture(s->GetCustomPicture());
  FGradientHeight = s->GetGradientHeight();
  SetStyle(s->GetStyle());
  SetTitlerColor(s->GetTitlerColor());
  ResetBackground();
  ResetGKwFormStyle();
  DoChanged(true);
}

TBitmap32* TKwSkinForm::GetBackgroundPicture() {
  switch (FStyle) {
    case ssColor: return FColorBkGraphic.get();
    case ssPicture: return FPictureBkGraphic.get();
  }
  // nullptr for any style without a background bitmap.
  return nullptr;
}

int TKwSkinForm::GetSysBorderWidth() const {
  HWND h = Wnd();
  // Nonzero only for a window that still has WS_BORDER, which CreateNewRegion strips.
  if (h && (GetWindowLong(h, GWL_STYLE) & WS_BORDER)) return GetSystemMetrics(SM_CXDLGFRAME);
  return 0;
}

int TKwSkinForm::GetMaxWidth() const { return GetMonitorWorkArea(Wnd(), true).Width(); }
int TKwSkinForm::GetMaxHeight() const { return GetMonitorWorkArea(Wnd(), true).Height(); }

void TKwSkinForm::BroadcastMsg(UINT Msg) {
  TCustomForm* f = GetDestForm();
  if (!f) return;
  // Only direct children with windows, and the messages are posted, not sent.
  for (int i = 0; i < f->GetControlCount(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(f->GetControl(i)); w && w->HandleAllocated())
      PostMessage(w->GetHandle(), Msg, 0, 0);
}

std::vector<IKwNCControl*> TKwSkinForm::NCControls() {
  std::vector<IKwNCControl*> out;
  // Ids of unregistered controls are pruned first, so every pointer returned was live at the time
  // of the call.
  std::erase_if(FNCCtrlList, [](TKwNCControlId id) { return KwFindNCControl(id) == nullptr; });
  for (TKwNCControlId id : FNCCtrlList) out.push_back(KwFindNCControl(id));
  return out;
}

void TKwSkinForm::OnInsertNCCtrl(TKwNCControlId Id) {
  IKwNCControl* c = KwFindNCControl(Id);
  if (!c) return;
  // One entry per control, however often it asks.
  if (std::find(FNCCtrlList.begin(), FNCCtrlList.end(), Id) == FNCCtrlList.end()) FNCCtrlList.push_back(Id);
  // Set on every insert, a repeated one too; the KM_NCINVALIDATE with wParam 0 then repaints the
  // whole band.
  c->SetParentObject(this);
  c->SetHooked(true);
  if (TCustomForm* f = GetDestForm()) f->Perform(KM_NCINVALIDATE, 0, 0);
}

void TKwSkinForm::RemoveNCCtrl(TKwNCControlId Id) {
  // The last matching entry is removed; a control that is already gone only leaves the list.
  auto it = std::find(FNCCtrlList.rbegin(), FNCCtrlList.rend(), Id);
  if (it == FNCCtrlList.rend()) return;
  FNCCtrlList.erase(std::next(it).base());
  if (IKwNCControl* c = KwFindNCControl(Id)) {
    c->SetHooked(false);
    c->SetParentObject(nullptr);
  }
}

// ---- the window procedure ----------------------------------------------------------------------

void TKwSkinForm::NewWndProc(TMessage& M) {
  // Handlers may destroy this component, since PassOn runs the form's own code; the copy keeps the
  // flag alive so *alive can be checked after each such call.
  std::shared_ptr<bool> alive = FAlive;
  switch (M.Msg) {
    case WM_SIZE:
      PassOn(M);
      if (!*alive) return;
      // The region is rebuilt at the next CreateNewRegion.
      FRgnChanged = true;
      if (FActive && Wnd()) {
        KillTimer(Wnd(), KwNCPaintTimerID);
        // Restarting the timer on each size message paints the frame once, 50 ms after the last.
        SetTimer(Wnd(), KwNCPaintTimerID, 50, nullptr);
        if (FImageBorder) FImageBorder->SetBoundsWithForm();
        if (!*alive) return;
        // Stretched and nine-block pictures depend on the size, so they repaint now.
        if (FStyle == ssPicture && (FFillStyle == kfsStretch || FFillStyle == kfs9Block)) DoChanged(false);
      }
      return;
    case WM_PAINT: {
      // A nonzero wParam is a DC to paint into, as PaintGraphicChildren sends it.
      if (M.WParam) {
        DrawClient(reinterpret_cast<HDC>(M.WParam));
      } else if (HWND h = Wnd()) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, ps);
        if (dc) DrawClient(dc);
        EndPaint(h, ps);
      }
      M.Result = 1;
      return;
    }
    case WM_ERASEBKGND:
      // Always reported as erased; drawn here only with FEraseBackGround, otherwise WM_PAINT
      // covers the whole client area.
      M.Result = 1;
      if (FEraseBackGround) DrawERASEBKGND(reinterpret_cast<HDC>(M.WParam));
      return;
    case WM_SETCURSOR:
      // A caption button showing its own cursor keeps it.
      if (reinterpret_cast<HWND>(M.WParam) == Wnd() && gHookedCursor) {
        M.Result = 1;
        return;
      }
      PassOn(M);
      return;
    case WM_GETMINMAXINFO:
      // The component's limits are written first, then the message goes on.
      if (FActive && HasFrame() && M.LParam) OnGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(M.LParam));
      PassOn(M);
      return;
    case WM_WINDOWPOSCHANGING: OnWindowPosChanging(M); return;
    case WM_WINDOWPOSCHANGED: OnWindowPosChanged(M); return;
    case WM_NCCALCSIZE:
      if (FActive && HasFrame())
        OnNCCalcSize(M);
      else
        PassOn(M);
      return;
    case WM_NCHITTEST:
      if (FActive && HasFrame() && Wnd()) {
        RECT r;
        GetWindowRect(Wnd(), r);
        const TPoint p{GET_X_LPARAM(M.LParam) - r.Left, GET_Y_LPARAM(M.LParam) - r.Top};
        // The point is turned into window coordinates before KwSkinFormHitTest sees it.
        M.Result = KwSkinFormHitTest(Geometry(), p);
        // Kept so a press on a resize zone is not handed to a caption control by DoNCLButton.
        FIgnoreNCHit = IsResizeHit(M.Result);
      } else {
        PassOn(M);
      }
      return;
    case WM_NCPAINT:
      if (!HasFrame()) {
        PassOn(M);
        return;
      }
      // A framed form's WM_NCPAINT never reaches the default handler; an inactive one gets nothing
      // painted at all.
      if (FActive) {
        CreateNewRegion();
        DrawNCRect();
      }
      M.Result = 1;
      return;
    case WM_NCACTIVATE:
      if (!HasFrame()) {
        PassOn(M);
        return;
      }
      // Result 1 lets the activation change go ahead while the default handler, which would draw
      // the system caption, is skipped.
      M.Result = 1;
      return;
    case WM_NCMOUSEMOVE: {
      PassOn(M);
      if (!*alive || !FActive || !HasFrame()) return;
      POINT p;
      // The current cursor position in screen coordinates is used, not the message's lParam.
      GetCursorPos(p);
      for (IKwNCControl* c : NCControls()) {
        c->NCMouseMove(p);
        if (!*alive) return;
      }
      return;
    }
    case WM_NCLBUTTONDOWN: OnNCLButtonDown(M); return;
    case WM_NCLBUTTONUP:
      // A release taken by a caption control is not passed on.
      if (FActive && HasFrame() && DoNCLButton(false)) return;
      if (*alive) PassOn(M);
      return;
    case WM_NCLBUTTONDBLCLK:
      if (!HasFrame()) {
        PassOn(M);
        return;
      }
      OnNCLButtonDblClk(M);
      return;
    case WM_SYSCOMMAND: OnSysCommand(M); return;
    case WM_TIMER:
      // Each component timer is one-shot: killed first, then handled.
      switch (M.WParam) {
        case KwNCPaintTimerID:
          KillTimer(Wnd(), KwNCPaintTimerID);
          // Reaches the WM_NCPAINT branch above, which rebuilds the region and paints the frame
          // once after a burst of size changes.
          SendMessage(Wnd(), WM_NCPAINT, 0, 0);
          return;
        case KwShadowTimerID:
          KillTimer(Wnd(), KwShadowTimerID);
          UpdateFormShadow(true);
          return;
        case KwMainMenuTimerID:
          KillTimer(Wnd(), KwMainMenuTimerID);
          FMainMenu->OpenNext();
          return;
        case KwBorderTimerID: KillTimer(Wnd(), M.WParam); return;
        // Timers of other ids belong to the form.
        default: PassOn(M); return;
      }
    case WM_ENTERSIZEMOVE:
      // Read by UpdateFormShadow and by the stretched picture build.
      FInSizeMove = true;
      PassOn(M);
      return;
    case WM_EXITSIZEMOVE:
      FInSizeMove = false;
      PassOn(M);
      if (!*alive) return;
      // The final shadow update builds at the exact size.
      UpdateFormShadow(true);
      if (FStyle == ssPicture && (FFillStyle == kfsStretch || FFillStyle == kfs9Block) && Wnd()) {
        // A picture stretched cheaply during the loop is rebuilt at the exact size and repainted.
        FStretchBuiltW = FStretchBuiltH = -1;
        InvalidateRect(Wnd(), nullptr, FALSE);
        SendMessage(Wnd(), WM_NCPAINT, 0, 0);
      }
      return;
    case WM_DPICHANGED:
      PassOn(M);
      if (!*alive) return;
      for (IKwNCControl* c : NCControls()) {
        c->DPIChanged();
        if (!*alive) return;
      }
      // A new scale needs a new background and a new region.
      ResetBackground();
      FRgnChanged = true;
      DoChanged(false);
      return;
    case KM_HSBCHANGED:
      ResetBackground();
      DoChanged(false);
      return;
    case KM_NCINVALIDATE:
      // Nothing is drawn for a borderless, inactive or minimized form.
      if (FActive && HasFrame() && !IsMinimized()) {
        CreateNewRegion();
        // wParam names one caption control: only its rectangle changed.
        IKwNCControl* c = M.WParam ? KwFindNCControl(M.WParam) : nullptr;
        // A missing or foreign id repaints the whole band.
        if (!c || std::find(FNCCtrlList.begin(), FNCCtrlList.end(), M.WParam) == FNCCtrlList.end()) {
          DrawNCRect();
          return;
        }
        const TRect before = c->GetNCRect();
        // A control with no rectangle yet also repaints the whole band.
        if (before.IsEmpty()) {
          DrawNCRect();
          return;
        }
        DrawNCRect(before);
        // A control that grew while painting (a longer caption) repaints its new extent.
        if (!*alive) return;
        if (IKwNCControl* again = KwFindNCControl(M.WParam)) {
          const TRect after = again->GetNCRect();
          // Example: before (100,0,160,27), after (100,0,190,27): the union (100,0,190,27) differs
          // from before, so the grown part is painted.
          if (UnionRect(before, after) != before) DrawNCRect(UnionRect(before, after));
        }
      }
      return;
    case CM_TEXTCHANGED:
      PassOn(M);
      // The caption text lives in the title band, so the band repaints.
      if (*alive && FActive && HasFrame() && !IsMinimized()) DrawNCRect();
      return;
    case KM_SKINRESCHANGED:
      // Set while UseMainSkin runs and cleared only if the component survived it.
      FKM_SKINRESCHANGED = true;
      UseMainSkin();
      if (*alive) FKM_SKINRESCHANGED = false;
      return;
    case KM_INSERTNCCTRL: OnInsertNCCtrl(M.WParam); return;
    case KM_DESTORYNCCTRL: RemoveNCCtrl(M.WParam); return;
    case KM_SHOWINITBORDER: OnShowInitBorder(); return;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
      // Alt alone is marked handled but still passed on; a main-menu accelerator character stops
      // here.
      if (M.Msg == CM_DIALOGKEY && M.WParam == VK_MENU) {
        M.Result = 1;
      } else if (M.Msg == CM_DIALOGCHAR && FMainMenu->DoAccelerator(static_cast<char32_t>(M.WParam))) {
        M.Result = 1;
        return;
      }
      PassOn(M);
      return;
    case CM_SHOWINGCHANGED: OnShowingChanged(M); return;
    case CM_MENU_CLOSED: FMainMenu->MenuClosed(); return;
    default: PassOn(M); return;
  }
}

// ---- non-client size, hit test, min/max ----------------------------------------------------

void TKwSkinForm::OnNCCalcSize(TMessage& M) {
  auto* r = reinterpret_cast<RECT*>(M.LParam);
  // The frame follows the state the window is entering, not the one it leaves.
  FFramWidth = IsMaximized() ? 0 : FOldFramWidth;
  // The proposed rectangle is replaced by the client rectangle: (0,0,800,600) with title 27 and
  // frame 2 becomes (2,27,798,598).
  if (r) *r = KwSkinFormClientRect(*r, ScaledTitle(), FFramWidth);
  M.Result = 0;
}

void TKwSkinForm::OnGetMinMaxInfo(MINMAXINFO& Info) {
  TCustomForm* f = GetDestForm();
  HMONITOR mon = MonitorFromWindow(Wnd(), MONITOR_DEFAULTTONEAREST);
  MONITORINFO mi;
  // Without monitor information the system's values stay.
  if (!GetMonitorInfo(mon, mi)) return;
  // The core places a maximized window relative to the monitor it is on: the work area of
  // that same monitor, wherever the monitor sits on the desktop.
  const TRect work = mi.rcWork;
  // Example: a monitor at (1920,0) with work area (1920,0,3840,1040) gives position (0,0) and size
  // 1920 x 1040.
  Info.ptMaxPosition = {work.Left - mi.rcMonitor.Left, work.Top - mi.rcMonitor.Top};
  Info.ptMaxSize = {work.Width(), work.Height()};
  if (FOldWS == wsMaximized) {
    // While FOldWS is still maximized, the maximized size is one pixel smaller each way.
    Info.ptMaxSize.X -= 1;
    Info.ptMaxSize.Y -= 1;
  }
  const TSizeConstraints* c = f->GetConstraints();
  const int T = ScaledTitle();
  // Constraints of 0 mean unset. Example: title 27 gives a minimum height of 57 with a flat frame,
  // 33 without; minimum width 120.
  Info.ptMinTrackSize.Y = c->GetMinHeight() ? c->GetMinHeight() : T + (FFlatFrame ? 30 : 6);
  Info.ptMinTrackSize.X = c->GetMinWidth() ? c->GetMinWidth() : 120;
  if (c->GetMaxWidth()) Info.ptMaxTrackSize.X = c->GetMaxWidth();
  if (c->GetMaxHeight()) Info.ptMaxTrackSize.Y = c->GetMaxHeight();
}

// ---- mouse in the title band ---------------------------------------------------------------

bool TKwSkinForm::DoNCLButton(bool Down) {
  // A press that started on a resize zone goes to the system.
  if (FIgnoreNCHit) return false;
  std::shared_ptr<bool> alive = FAlive;
  for (std::size_t i = 0; i < FNCCtrlList.size(); ++i) {
    IKwNCControl* c = KwFindNCControl(FNCCtrlList[i]);
    if (!c || !c->GetVisible() || !c->GetMouseEnter()) continue;
    // Labels and pictures without CaptureMouse are skipped.
    if (c->IsLabelOrImage() && !c->GetCaptureMouse()) continue;
    // Pending messages run before a control takes the press; not before a label or image,
    // whose press starts the move loop, which must see the pointer input that follows it,
    // and not when no control takes the press (the system's own drag of the title band).
    if (!c->IsLabelOrImage()) {
      const TKwNCControlId id = FNCCtrlList[i];
      PumpPending();
      // The form, this component or the list may have changed while messages ran.
      if (!*alive || i >= FNCCtrlList.size() || FNCCtrlList[i] != id) return false;
      // Looked up again because the control may have gone or changed while messages ran.
      c = KwFindNCControl(id);
      if (!c || !c->GetVisible() || !c->GetMouseEnter()) continue;
    }
    if (Down)
      c->LMouseDown();
    else
      c->LMouseUp();
    if (*alive)
      if (TCustomForm* f = GetDestForm()) f->SetActiveControl(nullptr);
    return true;
  }
  return false;
}

void TKwSkinForm::OnNCLButtonDown(TMessage& M) {
  std::shared_ptr<bool> alive = FAlive;
  // The drag setting is switched for this press only; the user's value comes back however
  // the press ends, also when the handler re-enters through the message pump.
  struct TDragSetting {
    bool Changed = false;
    BOOL Old = TRUE;
    ~TDragSetting() {
      if (Changed && WinSysInstalled()) SystemParametersInfo(SPI_SETDRAGFULLWINDOWS, Old, nullptr, 0);
    }
  } drag;
  const LRESULT hit = static_cast<LRESULT>(M.WParam);
  const TDragFullWindowsKind kind = FOptions->GetDragFullWindows();
  // Switched only for presses on the caption or a resize zone and only when the current value can
  // be read; wkActive turns full-window dragging on, wkDisable off. Changed stays false when the
  // write fails, so nothing is written back.
  if (kind != wkSystem && (hit == HTCAPTION || IsResizeHit(hit)) &&
      SystemParametersInfo(SPI_GETDRAGFULLWINDOWS, 0, &drag.Old, 0))
    drag.Changed = SystemParametersInfo(SPI_SETDRAGFULLWINDOWS, kind == wkActive ? TRUE : FALSE, nullptr, 0) != 0;
  if (FActive && HasFrame() && DoNCLButton(true)) return;
  // Passed on when no control took the press, which starts the system's move or size loop with the
  // switched drag setting in force.
  if (*alive) PassOn(M);
}

void TKwSkinForm::OnNCLButtonDblClk(TMessage& M) {
  // A double click on a hovered caption control other than a label or picture never maximizes.
  for (IKwNCControl* c : NCControls())
    if (c->GetVisible() && c->GetMouseEnter() && !c->IsLabelOrImage()) return;
  TCustomForm* f = GetDestForm();
  HWND h = Wnd();
  // Only forms whose original border icons include maximize, and only sizeable or single borders.
  if (!f || !h || !FOldBorderIcons.Contains(biMaximize)) return;
  const TFormBorderStyle bs = f->GetBorderStyle();
  if (bs != bsSizeable && bs != bsSingle) return;
  RECT r;
  GetWindowRect(h, r);
  const TPoint p{GET_X_LPARAM(M.LParam) - r.Left, GET_Y_LPARAM(M.LParam) - r.Top};
  // Only inside the title band.
  if (!TRect(0, 0, r.Width(), ScaledTitle()).Contains(p)) return;
  SendMessage(h, WM_SYSCOMMAND, IsZoomed(h) ? SC_RESTORE : SC_MAXIMIZE, M.LParam);
}

void TKwSkinForm::OnSysCommand(TMessage& M) {
  std::shared_ptr<bool> alive = FAlive;
  // The low four bits of a system command are used by the system, so they are masked off before
  // comparing.
  switch (M.WParam & 0xFFF0) {
    case SC_KEYMENU:
      // F10: the title band's main menu opens its first popup.
      if (FActive && FMainMenu->OpenFirst()) return;
      PassOn(M);
      return;
    case SC_MINIMIZE:
      PassOn(M);
      // Started after the system has carried out the command.
      if (*alive) StartMinimizing();
      return;
    case SC_MAXIMIZE:
      // The frame is cleared before the command runs; the image border realigns after it.
      FFramWidth = 0;
      PassOn(M);
      if (*alive && FImageBorder) FImageBorder->ReAlign();
      return;
    case SC_RESTORE:
      PassOn(M);
      if (!*alive) return;
      // The frame comes back only for a restore to normal size.
      if (FOldFramWidth != 0 && !IsMinimized()) FFramWidth = FOldFramWidth;
      // A restore out of a minimize posts KM_SHOWINITBORDER, which brings back the border and
      // shadow after the restore.
      if (FFormState & FS_ANIMMINIMIZING) PostMessage(Wnd(), KM_SHOWINITBORDER, 0, 0);
      StartRestoring();
      return;
    default: PassOn(M); return;
  }
}

// ---- showing, minimize and restore ---------------------------------------------------------

void TKwSkinForm::SetAlpha(bool Enabled, std::uint8_t Value) {
  TCustomForm* f = GetDestForm();
  if (!f) return;
  f->SetAlphaBlendValue(Value);
  f->SetAlphaBlend(Enabled);
}

void TKwSkinForm::OnWindowPosChanging(TMessage& M) {
  std::shared_ptr<bool> alive = FAlive;
  const auto* wp = reinterpret_cast<const WINDOWPOS*>(M.LParam);
  TCustomForm* f = GetDestForm();
  if (FActive && wp && f) {
    const UINT fl = wp->flags;
    const bool isMain = GetApplication() && GetApplication()->GetMainForm() == f;
    // All bits of Hide1, or of Hide2 on the application's main form, mark a visible form going
    // away; minimizing starts before the change.
    if (((fl & Hide1) == Hide1 || ((fl & Hide2) == Hide2 && isMain)) && f->GetVisible()) StartMinimizing();
  }
  if (*alive) PassOn(M);
}

void TKwSkinForm::OnWindowPosChanged(TMessage& M) {
  std::shared_ptr<bool> alive = FAlive;
  if (IsMaximized())
    FFramWidth = 0;
  else if (!IsMinimized())
    FFramWidth = FOldFramWidth;
  PassOn(M);
  if (!*alive) return;
  if (FImageBorder && FActive) {
    const auto* wp = reinterpret_cast<const WINDOWPOS*>(M.LParam);
    // While maximized or minimized the image border is treated as minimizing.
    if (IsMaximized() || IsMinimized())
      FImageBorder->Minimizing();
    else if (wp)
      // Moves and z-order changes alike: the frame goes back directly below the form.
      FImageBorder->MoveWithForm(wp->x, wp->y);
    if (!*alive) return;
  }
  // However the window came back (a system command, the window manager, the program), a
  // form held transparent for its minimize becomes visible again.
  if (FActive && (FFormState & FS_ANIMMINIMIZING) && Wnd() && !IsMinimized() && IsWindowVisible(Wnd()))
    StartRestoring();
  // Not final: a size change within 50 ms of the last build is deferred to the shadow timer.
  if (*alive) UpdateFormShadow(false);
}

void TKwSkinForm::StartMinimizing() {
  std::shared_ptr<bool> alive = FAlive;
  // Pending messages run first; the component may be gone afterwards.
  PumpPending();
  if (!*alive) return;
  // Minimizing and restoring are exclusive.
  FFormState = (FFormState | FS_ANIMMINIMIZING) & ~std::uint32_t(FS_ANIMRESTORING);
  // Saved once: a second call while already held transparent must not save the mask.
  if (FBlockUIFlash && !FMasking && !FAlphaHeld) {
    // Only with FBlockUIFlash and outside the first-show masking.
    TCustomForm* f = GetDestForm();
    FOldAlphaBlend = {f->GetAlphaBlend(), f->GetAlphaBlendValue()};
    FAlphaHeld = true;
    SetAlpha(true, 0);
  }
  if (FImageBorder) FImageBorder->Minimizing();
}

void TKwSkinForm::StartRestoring() {
  // A call made while the flag is set, from the focus change or the border's Restoring, returns at
  // once; the flag is cleared at the end.
  if (FFormState & FS_ANIMRESTORING) return;
  std::shared_ptr<bool> alive = FAlive;
  PumpPending();
  if (!*alive) return;
  FFormState = (FFormState & ~std::uint32_t(FS_ANIMMINIMIZING)) | FS_ANIMRESTORING;
  if (FBlockUIFlash && !FMasking && FAlphaHeld) {
    FAlphaHeld = false;
    SetAlpha(FOldAlphaBlend.Enabled, FOldAlphaBlend.Value);
  }
  TCustomForm* f = GetDestForm();
  // Focus only for a form that is back on screen and can take it.
  if (f && Wnd() && f->CanFocus() && !IsMinimized()) ::kw::SetFocus(Wnd());
  if (*alive && FImageBorder) FImageBorder->Restoring();
  FFormState &= ~std::uint32_t(FS_ANIMRESTORING);
}

void TKwSkinForm::OnShowingChanged(TMessage& M) {
  std::shared_ptr<bool> alive = FAlive;
  TCustomForm* f = GetDestForm();
  if (!FActive || !f || !Wnd()) {
    PassOn(M);
    return;
  }
  HWND h = Wnd();
  if (f->GetShowing()) {
    TApplication* app = GetApplication();
    TCustomForm* main = app ? app->GetMainForm() : nullptr;
    LONG_PTR ex = GetWindowLongPtr(h, GWL_EXSTYLE);
    // MinimizeToTaskbar gives a secondary form its own taskbar button; HideInTaskbar, applied
    // after, removes it and marks a tool window, so it wins when both are set.
    if (FOptions->GetMinimizeToTaskbar() && main && main != f) ex |= WS_EX_APPWINDOW;
    if (FOptions->GetHideInTaskbar() && main) ex = (ex & ~LONG_PTR(WS_EX_APPWINDOW)) | WS_EX_TOOLWINDOW;
    SetWindowLongPtr(h, GWL_EXSTYLE, ex);
    const LONG_PTR st = GetWindowLongPtr(h, GWL_STYLE);
    if (st & WS_SYSMENU) SetWindowLongPtr(h, GWL_STYLE, st & ~LONG_PTR(WS_SYSMENU));
    // Without a skin resource the background is built from the form's own properties.
    if (!FSkinRes) ResetBackground();
    if (FImageBorder && !FShadowEnabled) {
      FImageBorder->InitFrame(f);
      FImageBorder->Show();
    }
    // Caption controls of the form that could not register before its window existed.
    for (int i = 0; i < f->GetComponentCount(); ++i)
      if (auto* c = dynamic_cast<IKwNCControl*>(f->GetComponent(i))) OnInsertNCCtrl(c->GetNCId());
    // Masking happens at the first show and again after every hide.
    if (!FFixedStartFlash || FWasHidden) {
      FFixedStartFlash = true;
      FWasHidden = false;
      if (!FMasking) {
        // A form still held for a minimize keeps the values saved then.
        if (!FAlphaHeld) FOldAlphaBlend = {f->GetAlphaBlend(), f->GetAlphaBlendValue()};
        FAlphaHeld = false;
        // The form shows fully transparent until OnShowInitBorder paints it and brings the alpha
        // back.
        FMasking = true;
        SetAlpha(true, 0);
      }
    }
    PassOn(M);
    if (!*alive) return;
    if (IsWindowVisible(h)) {
      // Posted so the border, alpha and shadow come after the show has finished.
      PostMessage(h, KM_SHOWINITBORDER, 0, 0);
      // A form created maximized and now zoomed: FOldWS drops to normal, ending the one-pixel rule
      // in OnGetMinMaxInfo, and the frame goes.
      if (FOldWS == wsMaximized && IsZoomed(h)) {
        FOldWS = wsNormal;
        FFramWidth = 0;
      }
    }
  } else {
    // Remembered so the next show masks again.
    FWasHidden = true;
    PassOn(M);
    if (*alive && FImageBorder) FImageBorder->Hide();
  }
}

void TKwSkinForm::OnShowInitBorder() {
  std::shared_ptr<bool> alive = FAlive;
  TCustomForm* f = GetDestForm();
  HWND h = Wnd();
  if (!f || !h) return;
  // The form paints while still transparent.
  UpdateWindow(h);
  if (!*alive) return;
  if (FImageBorder && !FShadowEnabled) {
    FImageBorder->CheckFormAlpha(false);
    FImageBorder->ShowWithForm(FNCCtrlList);
    if (!*alive) return;
  }
  if (FMasking) {
    // Fully opaque and painted once more, then the saved alpha returns and masking ends.
    SetAlpha(true, 255);
    UpdateWindow(h);
    if (!*alive) return;
    SetAlpha(FOldAlphaBlend.Enabled, FOldAlphaBlend.Value);
    FMasking = false;
  }
  UpdateFormShadow(true);
  if (IsZoomed(h)) {
    // The final layout of a maximized form.
    RECT r;
    GetWindowRect(h, r);
    // Resized to the window's size with one more row of height.
    f->SetBounds(f->GetLeft(), f->GetTop(), r.Width(), r.Height() + 1);
  }
}

void TKwSkinForm::UpdateFormShadow(bool AFinal) {
  TCustomForm* f = GetDestForm();
  HWND h = Wnd();
  if (!FActive || !f || !h) return;
  // Hidden when disabled, and while the form is invisible, minimized or maximized.
  if (!FShadowEnabled || !IsWindowVisible(h) || IsIconic(h) || IsZoomed(h)) {
    if (FShadow) FShadow->Hide();
    return;
  }
  RECT r;
  GetWindowRect(h, r);
  const int w = r.Width(), hh = r.Height();
  if (w <= 0 || hh <= 0) return;
  // The shadow takes the place of the image border.
  if (FImageBorder) FImageBorder->Hide();
  if (!FShadow) FShadow = std::make_unique<TKwFormShadow>();
  // A new window of the form (its shadow window died with the old one) needs a new build.
  if (FShadow->GetOwner() != h) FShadowLastW = FShadowLastH = -1;
  const bool sameSize = w == FShadowLastW && hh == FShadowLastH;
  // Inside the move/size loop the old image is stretched; the final update rebuilds it.
  if (FInSizeMove && !sameSize && FShadowBuilt) {
    FShadow->StretchTo(r.Left, r.Top, w, hh);
    return;
  }
  // Records the size and time of the build; Show false builds without showing.
  auto build = [&](bool Show) {
    KillTimer(h, KwShadowTimerID);
    FShadowLastW = w;
    FShadowLastH = hh;
    FShadowLastBuild = WinSys().GetDriver()->Now();
    FShadowBuilt = true;
    FShadow->FColor = Color32(ColorToRGB(FShadowColor));
    FShadow->FSize = FShadowSize;
    FShadow->FAlpha = FShadowAlpha;
    TBitmap32 mask;
    // Radius 4 for round windows, the same radius KwSkinFormRegion uses.
    BuildRoundRectMask(&mask, w, hh, FRoundWindow ? 4 : 0);
    if (Show)
      FShadow->Update(h, r.Left, r.Top, &mask, w, hh);
    else
      FShadow->Prebuild(h, &mask, w, hh);
  };
  // Alpha 0 with blending on is the first-show masking.
  const bool masked = f->GetAlphaBlend() && f->GetAlphaBlendValue() == 0;
  if (masked) {
    // Held transparent for its first show: built now, shown with the form.
    if (!sameSize) build(false);
    return;
  }
  if (sameSize) {
    // Same size: moved when showing, else shown at the new place without a rebuild.
    if (FShadow->GetWnd() && IsWindowVisible(FShadow->GetWnd()))
      FShadow->Reposition(r.Left, r.Top);
    else
      FShadow->ShowAt(r.Left, r.Top);
    return;
  }
  // Example: a size change 30 ms after the last build is deferred; the shadow timer fires 60 ms
  // later and calls this with AFinal true, which builds.
  if (!AFinal && FShadowBuilt && WinSys().GetDriver()->Now() - FShadowLastBuild < 50) {
    SetTimer(h, KwShadowTimerID, 60, nullptr);
    return;
  }
  build(true);
}

// ---- region and change propagation ---------------------------------------------------------

void TKwSkinForm::CreateNewRegion() {
  HWND h = Wnd();
  // FRgnChanging stops nested calls; the guard clears it on every return path.
  if (!FActive || FRgnChanging || !h) return;
  FRgnChanging = true;
  struct TGuard {
    bool& Flag;
    ~TGuard() { Flag = false; }
  } guard{FRgnChanging};
  RECT wr;
  GetWindowRect(h, wr);
  const bool maximized = IsZoomed(h);
  // Rebuilt only when the shape can differ.
  if (FRgnChanged || wr.Width() != FLastRegionW || wr.Height() != FLastRegionH || maximized != FLastRegionMax) {
    FRgnChanged = false;
    FLastRegionW = wr.Width();
    FLastRegionH = wr.Height();
    FLastRegionMax = maximized;
    const TRegion r =
        KwSkinFormRegion(wr.Width(), wr.Height(), FRoundWindow && HasFrame(), maximized, FFramWidth, FFlatFrame);
    // The cached size and state let the next call skip the rebuild when nothing changed.
    SetWindowRgn(h, ToHRGN(r), TRUE);
  }
  const LONG_PTR st = GetWindowLongPtr(h, GWL_STYLE);
  // The system frame bits are stripped on each call.
  if (st & (WS_BORDER | WS_DLGFRAME)) SetWindowLongPtr(h, GWL_STYLE, st & ~LONG_PTR(WS_BORDER | WS_DLGFRAME));
  // This window's own background brush; the class and other windows of it are untouched.
  const TColor bk = FStyle == ssColor ? FClientBkColor : FPictureBgColor;
  // A new brush replaces the previous one on every call.
  HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(bk)));
  if (FBgDefBrush) DeleteObject(FBgDefBrush);
  FBgDefBrush = b;
}

void TKwSkinForm::DoChanged(bool ChangeSkin) {
  (void)ChangeSkin;
  // Skipped at design time, inside a change count and while already running.
  if (GetComponentState().Contains(csDesigning) || FChangeCount > 0 || FDoChanging) return;
  std::shared_ptr<bool> alive = FAlive;
  FDoChanging = true;
  struct TGuard {
    TKwSkinForm* Self;
    std::shared_ptr<bool> Alive;
    // On every exit while alive the flag is cleared and the Changed event fires.
    ~TGuard() {
      if (!*Alive) return;
      Self->FDoChanging = false;
      if (Self->FChanged) Self->FChanged(Self);
    }
  } guard{this, alive};
  if (HWND h = Wnd()) {
    DrawNCRect();
    InvalidateRect(h, nullptr, FALSE);
  }
  // A form whose Tag is 99999 leaves the global style untouched.
  if (GetTag() != 99999) ResetGKwFormStyle();
  // A copy of the list; each entry is checked again because invalidating one control may remove
  // others.
  const std::vector<TWinControl*> controls = TKwWinControlHelperObj()->GetItems();
  for (TWinControl* w : controls) {
    if (TKwWinControlHelperObj()->IndexOf(w) < 0) continue;
    if (auto* c = dynamic_cast<TKwSkinCustomControl*>(w)) {
      c->InvalidateNC();
      c->Invalidate();
    }
  }
}

// ---- painting ------------------------------------------------------------------------------

void TKwSkinForm::ResetBackground() {
  if (FStyle == ssColor)
    ResetBkColor();
  else
    ResetBkGraphic();
}

void TKwSkinForm::ResetBkColor() {
  TCustomForm* f = GetDestForm();
  if (!f || GetComponentState().Contains(csDesigning)) return;
  // All three HSB values zero means the colours are used unchanged.
  if (!IsNoHSB(gHSB)) {
    MakeHSBColor(ColorToRGB(FTitlerColor), gHSB.H, gHSB.S, gHSB.B, FNCBkColor);
    MakeHSBColor(ColorToRGB(FColor), gHSB.H, gHSB.S, gHSB.B, FClientBkColor);
  } else {
    FNCBkColor = ColorToRGB(FTitlerColor);
    FClientBkColor = ColorToRGB(FColor);
  }
  const int W = f->GetWidth(), H = f->GetHeight(), G = ScaledGradient(), T = ScaledTitle();
  TBitmap32UpdateScope scope(*FColorBkGraphic);
  if (FActiveGradient) {
    // Wide enough for the work area or the form, whichever is wider, plus 10.
    const int mw = std::max(GetMonitorWorkArea(Wnd(), false).Width(), W) + 10;
    FColorBgBitmap->SetSize(mw, std::max(G, 0));
    if (G > 0) {
      const TColor32 c1 = Color32(FNCBkColor), c2 = Color32(FClientBkColor);
      // A rounded 2^24 / G step. Example: G 168 gives (16777216 + 84) / 168 = 99864.
      const std::int64_t delta = (16777216 + G / 2) / G;
      for (int y = 0; y < G; ++y) {
        const TColor32 row = Color32(GradientChannel((c1 >> 16) & 0xFF, (c2 >> 16) & 0xFF, delta, y),
                                     GradientChannel((c1 >> 8) & 0xFF, (c2 >> 8) & 0xFF, delta, y),
                                     GradientChannel(c1 & 0xFF, c2 & 0xFF, delta, y));
        FColorBgBitmap->FillRectS(0, y, mw, y + 1, row);
      }
    }
  }
  FColorBkGraphic->SetSize(W + 10, H + 10);
  FColorBkGraphic->Clear(Color32(FClientBkColor));
  // Drawn T rows up, so the client background continues the gradient below the title band, which
  // shows rows 0 to T-1.
  if (FActiveGradient && G > 0) FColorBkGraphic->Draw(0, -T, *FColorBgBitmap);
}

void TKwSkinForm::ResetBkGraphic() {
  TCustomForm* f = GetDestForm();
  if (!f || GetComponentState().Contains(csDesigning) || FCustomPicture.empty()) return;
  if (TBitmap32* pic = TKwSkinResManagerObj()->GetImageByName(FCustomPicture, true)) {
    // Copied fresh on each build, so the colour adjustment below starts from the unadjusted
    // picture; when the lookup fails the previous copy stays.
    FPictureBgBitmap->SetSize(pic->GetWidth(), pic->GetHeight());
    FPictureBgBitmap->Clear(0);
    FPictureBgBitmap->Draw(0, 0, *pic);
  }
  if (!IsNoHSB(gHSB)) ApplyHSL(FPictureBgBitmap.get(), gHSB.H, gHSB.S, gHSB.B);
  const int W = f->GetWidth(), H = f->GetHeight();
  switch (FFillStyle) {
    case kfsBlur:
      // Fades the edges and sets FPictureBgColor to the picture's average colour, which fills the
      // rest of the background.
      if (!FPictureBgBitmap->Empty()) KwFadePictureEdges(*FPictureBgBitmap, FPictureBgColor);
      FPictureBkGraphic->SetSize(W + 10, H + 10);
      FPictureBkGraphic->Clear(Color32(FPictureBgColor));
      FPictureBkGraphic->Draw(0, 0, *FPictureBgBitmap);
      break;
    case kfsTile:
      // The other fill styles use white for their margins.
      FPictureBgColor = 0xFFFFFF;
      FPictureBkGraphic->SetSize(W + 10, H + 10);
      TileBitmap(FPictureBgBitmap.get(), FPictureBkGraphic.get(), 0, 0);
      break;
    case kfsStretch:
      FPictureBgColor = 0xFFFFFF;
      FPictureBkGraphic->SetSize(W + 10, H + 10);
      AutoStretchBitmap(FPictureBgBitmap.get(), FPictureBkGraphic.get(), true, FInSizeMove, 0);
      break;
    case kfs9Block:
      FPictureBgColor = 0xFFFFFF;
      // Nine-block is built at the exact size with no margin.
      FPictureBkGraphic->SetSize(W, H);
      StretchBitmap(FPictureBgBitmap.get(), FPictureBkGraphic.get(), false);
      break;
  }
  FStretchBuiltW = W;
  FStretchBuiltH = H;
}

void TKwSkinForm::BuildBackgroundIfNeeded() {
  TCustomForm* f = GetDestForm();
  const int W = f->GetWidth(), H = f->GetHeight();
  if (FStyle == ssColor) {
    // The colour background is rebuilt only when too small: built for width 400 it is 410 wide, so
    // a form grown to 408 reuses it and one grown to 415 rebuilds.
    if (FColorBkGraphic->GetWidth() < W || FColorBkGraphic->GetHeight() < H) ResetBkColor();
  } else if (!FCustomPicture.empty()) {
    // Stretched and nine-block pictures need the exact size.
    const bool sized = FFillStyle == kfsStretch || FFillStyle == kfs9Block;
    if (FPictureBkGraphic->GetWidth() < W || FPictureBkGraphic->GetHeight() < H ||
        (sized && (FStretchBuiltW != W || FStretchBuiltH != H)))
      ResetBkGraphic();
  }
}

void TKwSkinForm::CopyToWindow(HDC DC, const TBitmap32& Src, int X, int Y) {
  const int w = Src.GetWidth(), h = Src.GetHeight();
  if (w <= 0 || h <= 0) return;
  // Drawn opaque into a 32-bit bitmap in a memory DC, then copied with one BitBlt.
  HDC mem = CreateCompatibleDC(DC);
  HBITMAP bmp = CreateBitmap32(w, h);
  HGDIOBJ old = SelectObject(mem, bmp);
  if (TBitmap32* px = GetBitmap32(bmp)) {
    px->SetDrawMode(dmOpaque);
    px->Draw(0, 0, Src);
  }
  BitBlt(DC, X, Y, w, h, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
}

void TKwSkinForm::DrawNCRect() { PaintNC(nullptr); }

void TKwSkinForm::DrawNCRect(const TRect& Rect) { PaintNC(&Rect); }

void TKwSkinForm::CopyToWindow(HDC DC, const TBitmap32& Src, const TRect& Part) {
  // The part is cut out and copied to the same place on the window.
  TBitmap32 piece(Part.Width(), Part.Height());
  piece.Draw(0, 0, Part, Src);
  CopyToWindow(DC, piece, Part.Left, Part.Top);
}

void TKwSkinForm::FillTitle(const TRect& R, bool Picture) {
  TBitmap32& b = *FNCBuf;
  if (!Picture) {
    if (FActiveGradient && ScaledTitle() > 0) {
      b.FillRectS(R, Color32(FClientBkColor));
      // The gradient is drawn at R's own coordinates, so its rows line up with the band.
      b.Draw(R.Left, R.Top, IntersectRect(R, FColorBgBitmap->GetBoundsRect()), *FColorBgBitmap);
    } else {
      b.FillRectS(R, Color32(FNCBkColor));
    }
  } else if (FKeepTitlerColor) {
    // A picture style with KeepTitlerColor gets a flat titler colour instead of the picture.
    b.FillRectS(R, Color32(ColorToRGB(FTitlerColor)));
  } else {
    b.FillRectS(R, Color32(FPictureBgColor));
    b.Draw(R.Left, R.Top, IntersectRect(R, FPictureBkGraphic->GetBoundsRect()), *FPictureBkGraphic);
  }
}

TRect TKwSkinForm::CaptionTextRect(int W, int T) {
  TCustomForm* f = GetDestForm();
  if (!f || f->GetCaption().empty() || T <= 0) return {};
  const int gap = GetDPIScaledPixels(f, 8);
  // Frame plus a DPI-scaled 8-pixel gap at each end.
  int left = std::max(FFramWidth, 0) + gap, right = W - std::max(FFramWidth, 0) - gap;
  // Controls in the left half push the text right, those in the right half end it.
  for (IKwNCControl* c : NCControls()) {
    if (!c->GetVisible()) continue;
    // A control that shows the form's caption itself suppresses the text.
    if (c->ShowsFormCaption()) return {};
    const TRect r = c->GetNCRect();
    if (r.IsEmpty() || r.Top >= T) continue;
    // Example: W 400, frame 2, gap 8, a control at (8,4,32,24): its centre 20 lies left of 200, so
    // left grows from 10 to 40.
    if (r.Left + r.Width() / 2 < W / 2)
      left = std::max(left, r.Right + gap);
    else
      right = std::min(right, r.Left - gap);
  }
  // Nothing is drawn when the controls leave no room.
  if (right <= left) return {};
  return {left, 0, right, T};
}

void TKwSkinForm::DrawCaptionText(const TRect& Clip) {
  TCustomForm* f = GetDestForm();
  TRect r = CaptionTextRect(FNCBuf->GetWidth(), FNCBuf->GetHeight());
  if (r.IsEmpty() || IntersectRect(r, Clip).IsEmpty()) return;
  TFont font;
  CopyFont(f->GetFont(), &font);
  SetDPIScaledFont(f, &font);
  font.SetStyle(font.GetStyle() + TFontStyles{fsBold});
  // Light text on a dark band, dark text on a light one.
  const TColor bk = FStyle == ssPicture && !FKeepTitlerColor ? FPictureBgColor : FNCBkColor;
  const TColor32 c = Color32(ColorToRGB(bk));
  // Weighted brightness: a band colour of (64,128,192) gives 116, below 140, so the text is white.
  const int luma = (299 * ((c >> 16) & 0xFF) + 587 * ((c >> 8) & 0xFF) + 114 * (c & 0xFF)) / 1000;
  const TColor32 text = luma < 140 ? 0xFFFFFFFFu : 0xFF1F2329u;
  CanvasDrawText(FNCBuf.get(), font, f->GetCaption(), r,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX, text, Clip);
}

void TKwSkinForm::PaintNC(const TRect* Only) {
  TCustomForm* f = GetDestForm();
  HWND h = Wnd();
  // A caption control that asks for a repaint while painting gets the paint in progress.
  if (!FActive || !f || !h || !HasFrame() || !IsWindowVisible(h) || IsIconic(h) || FDrawingNC) return;
  RECT wr;
  GetWindowRect(h, wr);
  const int W = wr.Width(), H = wr.Height(), F = FFramWidth, T = ScaledTitle();
  TRect part{0, 0, W, std::max(T, 0)};
  bool partial = false;
  if (Only) {
    part = IntersectRect(*Only, part);
    if (part.IsEmpty()) return;
    // A part is enough only while the buffer still matches the window and was painted whole.
    partial = FNCPaintCount > 0 && FNCBuf->GetWidth() == W && FNCBuf->GetHeight() == T;
    // A partial repaint only once a full paint has filled the buffer at the current size;
    // otherwise the whole band.
    if (!partial) part = {0, 0, W, std::max(T, 0)};
  }
  FDrawingNC = true;
  struct TDone {
    bool& Flag;
    std::shared_ptr<bool> Alive;
    ~TDone() {
      if (*Alive) Flag = false;
    }
  } done{FDrawingNC, FAlive};
  CreateMainMenu();
  // Building the menu buttons may destroy the component.
  if (!*done.Alive) return;
  BuildBackgroundIfNeeded();
  // Counts full paints only.
  if (!partial) ++FNCPaintCount;
  HDC dc = GetWindowDC(h);
  const int saved = SaveDC(dc);
  struct TRelease {
    HWND Wnd;
    HDC DC;
    int Saved;
    ~TRelease() {
      // The window DC is restored and released on every return path.
      RestoreDC(DC, Saved);
      ReleaseDC(Wnd, DC);
    }
  } release{h, dc, saved};
  // The title band; caption controls paint into it. A partial repaint refreshes only its
  // part of the buffer: the rest of it is not copied to the window.
  if (!partial) FNCBuf->SetSize(W, std::max(T, 0));
  // A picture style without a built picture paints like the colour style.
  const bool picture = FStyle == ssPicture && !FPictureBkGraphic->Empty();
  FillTitle(part, picture);
  DrawCaptionText(part);
  std::shared_ptr<bool> alive = FAlive;
  for (IKwNCControl* c : NCControls()) {
    // In a partial repaint only controls touching the part paint.
    if (c->GetVisible() && (!partial || !IntersectRect(c->GetNCRect(), part).IsEmpty())) c->Paint(FNCBuf.get());
    if (!*alive) return;
  }
  // Skipped only when no picture is shown and KeepTitlerColor is set.
  if (picture || !FKeepTitlerColor) DrawNCBoderSide(FNCBuf.get(), skTitle);
  if (partial) {
    CopyToWindow(dc, *FNCBuf, part);
    FLastNCPaintRect = part;
    return;
  }
  CopyToWindow(dc, *FNCBuf, 0, 0);
  FLastNCPaintRect = {0, 0, W, H};
  // No frame strips when the frame width is 0, as while maximized.
  if (F <= 0) return;
  TBitmap32& bg = picture ? *FPictureBkGraphic : *FColorBkGraphic;
  // Background offsets of the three strips, per style: colour backgrounds start below the
  // title band, pictures at the window's corner.
  const int bgTop = picture ? -T : 0;
  struct TStrip {
    TNCBoderSideKind Kind;
    int Width, Height, X, Y, BgX, BgY;
  };
  // Example with W 800, H 600, F 2, T 27: the bottom strip sits at y 598; its background offset is
  // -598 for pictures and -571 for colours, whose row 0 lies at window row 27.
  const TStrip strips[] = {
      {skLeft, F, H - F, 0, T, 0, bgTop},
      {skRight, F, H - F, W - F, T, picture ? F - W : F - bg.GetWidth(), bgTop},
      {skBottom, W, F, 0, H - F, 0, picture ? F - H : T + F - H},
  };
  for (const TStrip& s : strips) {
    // Strips with no area are skipped, for example when H is no more than F.
    if (s.Width <= 0 || s.Height <= 0) continue;
    FNCBorderBuf->SetSize(s.Width, s.Height);
    FNCBorderBuf->Clear(Color32(picture ? FPictureBgColor : FClientBkColor));
    FNCBorderBuf->Draw(s.BgX, s.BgY, bg);
    DrawNCBoderSide(FNCBorderBuf.get(), s.Kind);
    CopyToWindow(dc, *FNCBorderBuf, s.X, s.Y);
  }
}

void TKwSkinForm::DrawNCBoderSide(TBitmap32* B, TNCBoderSideKind Kind) {
  // Nothing for a flat frame, a maximized window or a missing frame.
  if (!B || FFlatFrame || IsMaximized() || FFramWidth <= 0) return;
  // The frame colour only with KeepFrameColor; otherwise a fixed colour.
  const TColor32 outer = FKeepFrameColor ? Color32(ColorToRGB(FFrameColor)) : 0x80000000u;
  const TColor32 inner = 0xB0FFFFFFu;
  const int L = 0, Tp = 0, R = B->GetWidth() - 1, Bt = B->GetHeight() - 1;
  switch (Kind) {
    case skTitle:
      B->LineAS(L, Tp, R, Tp, outer);
      B->LineAS(L, Tp, L, Bt + 1, outer);
      B->LineAS(R, Tp, R, Bt + 1, outer);
      if (FDoubleFrame) {
        B->LineAS(L + 1, Tp + 1, R - 1, Tp + 1, inner);
        B->LineAS(L + 1, Tp + 1, L + 1, Bt + 1, inner);
        B->LineAS(R - 1, Tp + 1, R - 1, Bt + 1, inner);
      }
      if (FRoundWindow) {
        B->SetPixelTS(1, 1, outer);
        B->SetPixelTS(R - 1, 1, outer);
        if (FFramWidth > 1 && FDoubleFrame) {
          B->SetPixelTS(2, 2, inner);
          B->SetPixelTS(R - 2, 2, inner);
        }
      }
      break;
    case skLeft:
      B->LineAS(L, Tp, L, Bt, outer);
      if (FDoubleFrame) B->LineAS(L + 1, Tp, L + 1, Bt, inner);
      break;
    case skRight:
      B->LineAS(R, Tp, R, Bt, outer);
      if (FDoubleFrame) B->LineAS(R - 1, Tp, R - 1, Bt, inner);
      break;
    case skBottom:
      // With Tp 0 this is a horizontal line along the last row.
      B->LineAS(L, Bt, R, Tp + Bt, outer);
      B->LineAS(L, Bt - 1, L, 2, outer);
      B->LineAS(R, Bt - 1, R, 2, outer);
      // L is 0, so the inner line ends at R - 1.
      if (FDoubleFrame) B->LineAS(L + 1, Bt - 1, L + R - 1, Bt - 1, inner);
      if (FRoundWindow) {
        B->SetPixelTS(1, Tp + Bt - 1, outer);
        B->SetPixelTS(R - 1, Tp + Bt - 1, outer);
      }
      break;
  }
}

bool TKwSkinForm::HasGraphicChildren() const {
  TCustomForm* f = GetDestForm();
  if (!f) return false;
  for (int i = 0; i < f->GetControlCount(); ++i) {
    TControl* c = f->GetControl(i);
    // Any visible control without its own window counts.
    if (!dynamic_cast<TWinControl*>(c) && c->GetVisible()) return true;
  }
  return false;
}

void TKwSkinForm::PaintGraphicChildren(HDC DC) {
  TCustomForm* f = GetDestForm();
  if (!f) return;
  for (int i = 0; i < f->GetControlCount(); ++i) {
    TControl* c = f->GetControl(i);
    if (dynamic_cast<TWinControl*>(c) || !c->GetVisible()) continue;
    struct TRestore {
      HDC DC;
      int Saved;
      ~TRestore() { RestoreDC(DC, Saved); }
    } restore{DC, SaveDC(DC)};
    OffsetViewportOrgEx(DC, c->GetLeft(), c->GetTop(), nullptr);
    IntersectClipRect(DC, 0, 0, c->GetWidth(), c->GetHeight());
    // Painted through WM_PAINT with the DC in wParam.
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  }
}

void TKwSkinForm::DrawClient(HDC DC) {
  TCustomForm* f = GetDestForm();
  if (!f || !DC) return;
  BuildBackgroundIfNeeded();
  const bool picture = FStyle == ssPicture && !FPictureBkGraphic->Empty();
  const TBitmap32& bg = picture ? *FPictureBkGraphic : *FColorBkGraphic;
  // The picture background is in window coordinates, offset by frame and title; the colour
  // background only by the frame.
  const TPoint at = picture ? TPoint{-FFramWidth, -ScaledTitle()} : TPoint{-FFramWidth, 0};
  const TRect client = f->GetClientRect();
  if (client.IsEmpty()) return;
  TBitmap32 buf(client.Width(), client.Height());
  buf.Clear(Color32(picture ? FPictureBgColor : FClientBkColor));
  buf.Draw(at.X, at.Y, bg);
  // Without graphic children the buffer goes straight to the window.
  if (!HasGraphicChildren()) {
    CopyToWindow(DC, buf, 0, 0);
    return;
  }
  // Otherwise the background and the children compose in a memory bitmap that is copied once.
  HDC mem = CreateCompatibleDC(DC);
  HBITMAP bmp = CreateBitmap32(client.Width(), client.Height());
  HGDIOBJ old = SelectObject(mem, bmp);
  if (TBitmap32* px = GetBitmap32(bmp)) {
    px->SetDrawMode(dmOpaque);
    px->Draw(0, 0, buf);
  }
  PaintGraphicChildren(mem);
  BitBlt(DC, 0, 0, client.Width(), client.Height(), mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
}

void TKwSkinForm::DrawERASEBKGND(HDC DC) {
  if (!DC) return;
  BuildBackgroundIfNeeded();
  // The same offsets as DrawClient.
  if (FStyle == ssPicture && !FPictureBkGraphic->Empty())
    CopyToWindow(DC, *FPictureBkGraphic, -FFramWidth, -ScaledTitle());
  else
    CopyToWindow(DC, *FColorBkGraphic, 0, 0);
}

// ---- registration --------------------------------------------------------------------------

namespace {
[[maybe_unused]] const bool kEnums =
    RegisterEnum<TDragFullWindowsKind>("TDragFullWindowsKind", {"wkSystem", "wkActive", "wkDisable"});
}

KW_PUBLISHED(TKwSkinFormOptions, TPersistent) {
  using P = TKwSkinFormOptions;
  Property("MinimizeToTaskbar", &P::GetMinimizeToTaskbar, &P::SetMinimizeToTaskbar).Default(false);
  Property("HideInTaskbar", &P::GetHideInTaskbar, &P::SetHideInTaskbar).Default(false);
  Property("DragFullWindows", &P::GetDragFullWindows, &P::SetDragFullWindows).Default(wkSystem);
}

KW_PUBLISHED(TKwSkinForm, TComponent) {
  using P = TKwSkinForm;
  Property("About", &P::GetAbout, &P::SetAbout).Stored(false);
  Property("FlatFrame", &P::GetFlatFrame, &P::SetFlatFrame).Default(false);
  Property("TitleHeight", &P::GetTitleHeight, &P::SetTitleHeight).Default(27);
  ColorProperty("TitlerColor", &P::GetTitlerColor, &P::SetTitlerColor).Default(16761926);
  ColorProperty("Color", &P::GetColor, &P::SetColor).Default(15920353);
  Property("Options", &P::GetOptions, &P::SetOptions);
  Property("RoundWindow", &P::GetRoundWindow, &P::SetRoundWindow).Default(true);
  Property("ImageBorder", &P::GetImageBorder, &P::SetImageBorder);
  // Read through GetDesignFramWidth, written through SetFramWidth.
  Property("FramWidth", &P::GetDesignFramWidth, &P::SetFramWidth).Default(2);
  ColorProperty("FrameColor", &P::GetFrameColor, &P::SetFrameColor).Default(0);
  Property("FillStyle", &P::GetFillStyle, &P::SetFillStyle).Default(kfsBlur);
  Property("HitTestWidth", &P::GetHitTestWidth, &P::SetHitTestWidth).Default(5);
  Property("EraseBackGround", &P::GetEraseBackGround, &P::SetEraseBackGround).Default(false);
  Property("GradientHeight", &P::GetGradientHeight, &P::SetGradientHeight).Default(168);
  Property("CustomPicture", &P::GetCustomPicture, &P::SetCustomPicture).Default("");
  Property("Style", &P::GetStyle, &P::SetStyle).Default(ssColor);
  Property("ActiveGradient", &P::GetActiveGradient, &P::SetActiveGradient).Default(true);
  Property("SkinRes", &P::GetSkinRes, &P::SetSkinRes);
  Event("Changed", &P::GetChanged, &P::SetChanged);
  Property("MainMenu", &P::GetMainMenu, &P::SetMainMenu);
  Property("DoubleFrame", &P::GetDoubleFrame, &P::SetDoubleFrame).Default(true);
  Property("KeepTitlerColor", &P::GetKeepTitlerColor, &P::SetKeepTitlerColor).Default(false);
  Property("KeepFrameColor", &P::GetKeepFrameColor, &P::SetKeepFrameColor).Default(false);
  Property("ShadowEnabled", &P::GetShadowEnabled, &P::SetShadowEnabled).Default(false);
  ColorProperty("ShadowColor", &P::GetShadowColor, &P::SetShadowColor).Default(0);
  Property("ShadowSize", &P::GetShadowSize, &P::SetShadowSize).Default(20);
  Property("ShadowAlpha", &P::GetShadowAlpha, &P::SetShadowAlpha).Default(150);
}

}  // namespace kw
