// Sections: border sizes | geometry | the slice window | the component | registration.
#include "src/forms/uKwFormBorder.h"

#include <algorithm>
#include <cstdlib>

#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"
#include "src/forms/uKwSkinNCCtrlBase.h"
#include "src/framework/uKwMessages.h"
#include "src/resources/uKwComm.h"
#include "src/resources/uKwGR32Lib.h"
#include "src/resources/uKwSkinResManager.h"

namespace kw {

// ---- border sizes ---------------------------------------------------------------------------

void TKwBorderSize::Assign(TPersistent* Source) {
  // Copies the four sides only when Source is another TKwBorderSize. Any other kind of source
  // falls through to TPersistent::Assign below.
  if (auto* s = dynamic_cast<TKwBorderSize*>(Source)) {
    FLeft = s->FLeft;
    FTop = s->FTop;
    FRight = s->FRight;
    FBottom = s->FBottom;
    return;
  }
  TPersistent::Assign(Source);
}

// ---- geometry -------------------------------------------------------------------------------

// The canvas is the form plus the frame; the slices are cut from its edges:
//
//   +--------------------------------+  top: full width, |iT| + sT rows
//   +---+------------------------+---+
//   | L |                        | R |  transparent: between top and bottom, taken from
//   |   |         (form)         |   |  row |iT| + top height (5 rows lower than shown);
//   +---+------------------------+---+  opaque: the full height
//   +--------------------------------+  bottom: full width, |iB| + sB rows
TKwBorderLayout KwBorderLayout(int W, int H, const TKwBorderSize& Size, const TKwBorderSize& Inflate,
                               bool Transparent) {
  // The canvas grows by the frame sizes and is clamped at 0 when negative sizes shrink it below
  // nothing. Example: W=200 with Left=8 and Right=8 gives CanvasW=216.
  TKwBorderLayout L;
  L.CanvasW = std::max(0, W + Size.GetLeft() + Size.GetRight());
  L.CanvasH = std::max(0, H + Size.GetTop() + Size.GetBottom());
  const int nw = L.CanvasW, nh = L.CanvasH;
  // Inflation counts by its absolute value, so a negative inflate also deepens the slice. Example:
  // Inflate.Top=-5 with Size.Top=8 gives th=13.
  const int th = std::max(0, std::abs(Inflate.GetTop()) + Size.GetTop());
  const int bh = std::max(0, std::abs(Inflate.GetBottom()) + Size.GetBottom());
  const int lw = std::max(0, std::abs(Inflate.GetLeft()) + Size.GetLeft());
  const int rw = std::max(0, std::abs(Inflate.GetRight()) + Size.GetRight());
  L.SliceSize[kpflTop] = {nw, th};
  L.Source[kpflTop] = TRect(0, 0, nw, th);
  L.SliceSize[kpflBottom] = {nw, bh};
  L.Source[kpflBottom] = TRect(0, nh - bh, nw, nh);
  if (Transparent) {
    // The side slices span only the rows between the top and bottom slices, but start |iT| + th
    // rows down. Example: H=100, sizes 8 and inflates 5 give nh=116, th=bh=13, sh=90 and from=18,
    // so rows 18..108 are used.
    const int sh = std::max(0, nh - th - bh);
    const int from = std::abs(Inflate.GetTop()) + th;
    L.SliceSize[kpflLeft] = {lw, sh};
    L.Source[kpflLeft] = TRect(0, from, lw, from + sh);
    L.SliceSize[kpflRight] = {rw, sh};
    L.Source[kpflRight] = TRect(nw - rw, from, nw, from + sh);
  } else {
    // An opaque frame's side slices take the full canvas height, overlapping the top and bottom
    // slices.
    L.SliceSize[kpflLeft] = {lw, nh};
    L.Source[kpflLeft] = TRect(0, 0, lw, nh);
    L.SliceSize[kpflRight] = {rw, nh};
    L.Source[kpflRight] = TRect(nw - rw, 0, nw, nh);
  }
  return L;
}

TPoint KwBorderWindowPos(TkwFormLayerBorderType Type, int X, int Y, int W, int H, const TKwBorderSize& Size,
                         const TKwBorderSize& Inflate, int TopHeight, bool Transparent) {
  // In a transparent frame the side windows start TopHeight rows below the top window's top edge;
  // in an opaque frame they start level with it. Example: Y=100, Size.Top=8, TopHeight=13 gives
  // 105 or 92.
  const int sideTop = Transparent ? Y - Size.GetTop() + TopHeight : Y - Size.GetTop();
  switch (Type) {
    case kpflTop: return {X - Size.GetLeft(), Y - Size.GetTop()};
    // The bottom window starts |iB| rows above the form's bottom edge, so the inflated part
    // overlaps the form.
    case kpflBottom: return {X - Size.GetLeft(), Y + H - std::abs(Inflate.GetBottom())};
    case kpflLeft: return {X - Size.GetLeft(), sideTop};
    // The right window starts |iR| columns left of the form's right edge.
    case kpflRight: return {X + W - std::abs(Inflate.GetRight()), sideTop};
  }
  // A value outside the four sides gets the form's own origin.
  return {X, Y};
}

// Maps a slice window's side to the matching side kind; any other border type matches none.
bool CompareSide(TkwFormLayerBorderType BorderType, int SideKind) {
  switch (BorderType) {
    case kpflLeft: return SideKind == skdLeft;
    case kpflTop: return SideKind == skdTop;
    case kpflRight: return SideKind == skdRight;
    case kpflBottom: return SideKind == skdBottom;
  }
  return false;
}

// ---- the slice window -----------------------------------------------------------------------

namespace {

// The window property under which each slice window stores its TkwFormLayerWindow pointer.
constexpr const char* kSelfProp = "KwLayerBorderSelf";

LRESULT LayerWindowProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  // Messages that arrive before SetProp, including those sent during CreateWindowEx, and those
  // after RemoveProp go straight to DefWindowProc.
  if (auto* self = static_cast<TkwFormLayerWindow*>(GetProp(Wnd, kSelfProp))) return self->WndProc(Msg, W, L);
  return DefWindowProc(Wnd, Msg, W, L);
}

bool RegisterLayerClass() {
  WNDCLASS wc;
  // The class is registered once per process; a later call finds it and reuses it.
  if (GetClassInfo(LAYER_BORDER_CLASS, wc)) return true;
  wc = WNDCLASS{};
  wc.style = CS_DBLCLKS;  // every context of a layered window draws into its own bitmap already
  wc.lpfnWndProc = LayerWindowProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = LAYER_BORDER_CLASS;
  return RegisterClass(wc) != 0;
}

}  // namespace

TkwFormLayerWindow::TkwFormLayerWindow(TKwFormLayerBorder* AOwner, bool ATransparent, TCustomForm* AForm)
    : FTransparent(ATransparent), FOwner(AOwner), FForm(AForm) {
  if (!RegisterLayerClass()) return;
  // A transparent frame lets mouse input fall through to what lies below. An opaque frame takes
  // the mouse but never activates, so clicking it leaves the form's focus alone.
  DWORD ex = WS_EX_LAYERED | WS_EX_TOOLWINDOW | (ATransparent ? WS_EX_TRANSPARENT : WS_EX_NOACTIVATE);
  // The frame copies the form's topmost band at creation; PlaceWindows keeps it in step later.
  if (AForm && AForm->HandleAllocated() && (GetWindowLongPtr(AForm->GetHandle(), GWL_EXSTYLE) & WS_EX_TOPMOST))
    ex |= WS_EX_TOPMOST;
  // Owned by the main form, so that it goes with the application; the main form's own
  // frame has no owner.
  HWND owner = nullptr;
  TApplication* app = GetApplication();
  if (app && app->GetMainForm() && app->GetMainForm() != AForm && app->GetMainForm()->HandleAllocated())
    owner = app->GetMainForm()->GetHandle();
  // The window is created at zero size and without WS_VISIBLE; PlaceWindows shows it with
  // SWP_SHOWWINDOW.
  FWnd = CreateWindowEx(ex, LAYER_BORDER_CLASS, "", WS_POPUP, 0, 0, 0, 0, owner);
  // If creation fails, FWnd stays null and DrawSelf does nothing.
  if (FWnd) SetProp(FWnd, kSelfProp, this);
}

TkwFormLayerWindow::~TkwFormLayerWindow() {
  if (FWnd && WinSysInstalled() && IsWindow(FWnd)) {
    // The property is removed before destruction, so messages sent while the window dies no longer
    // reach this object.
    RemoveProp(FWnd, kSelfProp);
    DestroyWindow(FWnd);
  }
}

void TkwFormLayerWindow::DrawSelf(int AFlag) {
  TBitmap32* slice = FOwner->GetSlice(FBorderType);
  // A side with a null or empty slice (see InitFrameImages) draws nothing.
  if (!slice || slice->Empty() || !FWnd) return;
  TBitmap32* out = FPush.Prepare(slice->GetWidth(), slice->GetHeight());
  if (!out) return;
  // The slice is straight ARGB; the window system takes premultiplied pixels only.
  const std::size_t n = std::size_t(slice->GetWidth()) * slice->GetHeight();
  const TColor32* in = slice->GetBits();
  TColor32* o = out->GetBits();
  // Each pixel is converted into the push buffer; the slice itself stays straight ARGB for later
  // redraws.
  for (std::size_t i = 0; i < n; ++i) o[i] = Premultiply(in[i]);
  RECT r;
  GetWindowRect(FWnd, r);
  // The window keeps its place and is pushed at alpha 0 when hidden or when AFlag is nonzero, and
  // at 255 otherwise.
  FPush.Update(FWnd, r.Left, r.Top, AFlag != 0 || FHided ? 0 : 255);
}

void TkwFormLayerWindow::DoShow() {
  FHided = false;
  DrawSelf(0);
}

void TkwFormLayerWindow::DoHide() {
  FHided = true;
  DrawSelf(1);
}

// Only the first control that reports the mouse inside it gets the button event. The window is
// redrawn either way so the control's pressed state shows. The result tells the caller whether a
// control took the click.
bool TkwFormLayerWindow::DoNCLButton(bool Down) {
  bool taken = false;
  for (TKwNCControlId id : FOwner->GetNCCtrlList()) {
    IKwNCControl* c = KwFindNCControl(id);
    if (!c || !c->GetMouseEnter()) continue;
    if (Down)
      c->LMouseDown();
    else
      c->LMouseUp();
    taken = true;
    break;
  }
  if (IsWindow(FWnd)) DrawSelf(0);
  return taken;
}

LRESULT TkwFormLayerWindow::WndProc(UINT Msg, WPARAM W, LPARAM L) {
  HWND self = FWnd;
  HWND form = FForm && FForm->HandleAllocated() ? FForm->GetHandle() : nullptr;
  switch (Msg) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // Any hit-test result is replaced by HTOBJECT, a non-client code, so the mouse arrives as the
    // NC messages handled below.
    case WM_NCHITTEST: DefWindowProc(self, Msg, W, L); return HTOBJECT;
    case WM_NCMOUSEMOVE: {
      LRESULT r = DefWindowProc(self, Msg, W, L);
      POINT p;
      GetCursorPos(p);
      // The loop runs over a copy, so a handler that changes the owner's list cannot break the
      // iteration.
      for (TKwNCControlId id : std::vector(FOwner->GetNCCtrlList()))
        if (IKwNCControl* c = KwFindNCControl(id)) c->NCMouseMove(p);
      return r;
    }
    case WM_NCLBUTTONDOWN:
      // A click no control took starts a move of the form when dragging is on. Capture is released
      // first so the form's move loop can take the mouse.
      if (!DoNCLButton(true) && FDrag && form) {
        ReleaseCapture();
        SendMessage(form, WM_SYSCOMMAND, SC_MOVE | 1, 0);
      }
      return 0;
    case WM_NCLBUTTONUP: DoNCLButton(false); return 0;
    // Invalidation requests from the non-client controls repaint the slice.
    case KM_NCINVALIDATE: DrawSelf(0); return 0;
    case WM_SYSCOMMAND:
      // Only a move command with low bits 2 goes on to the form; every other system command is
      // swallowed.
      if ((W & 0xFFF0) == SC_MOVE && (W & 0x0F) == 2 && form) SendMessage(form, WM_SYSCOMMAND, W, L);
      return 0;
    default: return DefWindowProc(self, Msg, W, L);
  }
}

// ---- the component --------------------------------------------------------------------------

TKwFormLayerBorder::TKwFormLayerBorder(TComponent* AOwner) : TComponent(AOwner) {}

TKwFormLayerBorder::~TKwFormLayerBorder() {
  // Listeners come off the form before the windows go, while FForm is still valid.
  ForgetForm();
  FreeLayerWindow();
}

void TKwFormLayerBorder::ForgetForm() {
  if (FForm) {
    FForm->RemoveListener(FCloseListener);
    FForm->RemoveListener(FShowListener);
    FForm->RemoveFreeNotification(this);
  }
  FForm = nullptr;
  FInited = false;
  FCloseListener = FShowListener = 0;
}

void TKwFormLayerBorder::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The form is being destroyed, so only the pointer and the windows are dropped. Clearing FInited
  // lets InitFrame attach to a new form.
  if (Operation == opRemove && AComponent == FForm) {
    FForm = nullptr;
    FInited = false;
    FreeLayerWindow();
  }
}

void TKwFormLayerBorder::SetStretchKind(TKwStretchKind Value) {
  FStretchKind = Value;
  // -1 matches no real size, so the next SetBounds rebuilds the slices; the setters below do the
  // same.
  FBuiltW = FBuiltH = -1;
}

void TKwFormLayerBorder::SetImage(const TKwResID& Value) {
  FImage = Value;
  FBuiltW = FBuiltH = -1;
}

void TKwFormLayerBorder::SetSize(TKwBorderSize* Value) {
  if (Value) FSize->Assign(Value);
  FBuiltW = FBuiltH = -1;
}

void TKwFormLayerBorder::SetInflateSize(TKwBorderSize* Value) {
  if (Value) FInflateSize->Assign(Value);
  FBuiltW = FBuiltH = -1;
}

void TKwFormLayerBorder::SetTransparent(bool Value) {
  FTransparent = Value;
  FBorderEmbedOffset = Value ? 2 : 20;
  FBuiltW = FBuiltH = -1;
}

void TKwFormLayerBorder::InitFrame(TCustomForm* AForm) {
  // A frame attaches to one form only; later calls are ignored until ForgetForm or the form's
  // removal clears FInited.
  if (FInited || !AForm) return;
  FInited = true;
  FForm = AForm;
  FForm->FreeNotification(this);
  // A close the application cancels (caNone) leaves the form open, and the frame with it.
  FCloseListener = FForm->AddCloseListener([this](TObject*, TCloseAction& Action) {
    if (Action != caNone) FFormClosed = true;
  });
  // Showing the form again undoes a completed close, so Show and SetBounds work once more.
  FShowListener = FForm->AddShowListener([this](TObject*) { FFormClosed = false; });
}

bool TKwFormLayerBorder::FormMinimized() const {
  return FForm && FForm->HandleAllocated() && IsIconic(FForm->GetHandle());
}

bool TKwFormLayerBorder::FormMaximized() const {
  return FForm && FForm->HandleAllocated() && IsZoomed(FForm->GetHandle());
}

bool TKwFormLayerBorder::WindowsExist() const {
  // A window object whose creation failed has no handle and counts as missing.
  return std::all_of(FWindows.begin(), FWindows.end(), [](const auto& W) { return W && W->GetHandle(); });
}

HWND TKwFormLayerBorder::OwnerHandle() const {
  return FForm && FForm->HandleAllocated() ? FForm->GetHandle() : nullptr;
}

void TKwFormLayerBorder::InitFrameImages(int AWidth, int AHeight) {
  // Old slices go first, so an early return leaves every side without one and DrawSelf skips it.
  for (auto& s : FSlices) s.reset();
  // Tiling a transparent frame reaches nowhere into the form, for good.
  if (FTransparent && FStretchKind == skTile) FInflateSize->Assign(std::make_unique<TKwBorderSize>(0, 0, 0, 0).get());
  TBitmap32* img = TKwSkinResManagerObj()->GetImageByName(FImage, AppIsHighDPIMode());
  if (!img || img->Empty()) return;
  const TKwBorderLayout L = KwBorderLayout(AWidth, AHeight, *FSize, *FInflateSize, FTransparent);
  // A canvas of zero width or height leaves all slices null.
  if (L.CanvasW <= 0 || L.CanvasH <= 0) return;
  const TRect canvas(0, 0, L.CanvasW, L.CanvasH);
  // Only the slices are drawn, each as the part of the whole canvas it shows.
  for (int t = kpflLeft; t <= kpflBottom; ++t) {
    const TPoint sz = L.SliceSize[t];
    // A slice of zero width or height stays null.
    if (sz.X <= 0 || sz.Y <= 0) continue;
    auto slice = std::make_unique<TBitmap32>(sz.X, sz.Y);
    slice->Clear(0);
    const TRect src = L.Source[t];
    // Source rows outside the canvas stay transparent from the Clear(0) above.
    const TRect inside = IntersectRect(src, canvas);
    if (!inside.IsEmpty()) {
      TBitmap32 part(inside.Width(), inside.Height());
      part.Clear(0);
      // skAuto stretches the whole image to canvas size and copies the part at inside's offset.
      // Tiling shifts the tile by the same offset modulo the image size, so the tiles line up with
      // the canvas origin. Example: inside.Left=108 with a 50-pixel image gives a shift of -8.
      if (FStretchKind == skAuto)
        StretchBitmapPart(img, &part, L.CanvasW, L.CanvasH, inside.Left, inside.Top, true);
      else
        TileBitmap(img, &part, -(inside.Left % img->GetWidth()), -(inside.Top % img->GetHeight()));
      // Opaque mode copies the part's alpha into the slice instead of blending it over the cleared
      // pixels.
      part.SetDrawMode(dmOpaque);
      slice->Draw(inside.Left - src.Left, inside.Top - src.Top, part);
    }
    FSlices[t] = std::move(slice);
  }
}

void TKwFormLayerBorder::DrawAll() {
  // Hidden windows are redrawn too, at alpha 0, so their content stays current.
  for (int t : {kpflTop, kpflBottom, kpflLeft, kpflRight})
    if (FWindows[t]) FWindows[t]->DrawSelf(FWindows[t]->IsHided() ? 1 : 0);
}

void TKwFormLayerBorder::PlaceWindows(int X, int Y, int W, int H) {
  HWND form = OwnerHandle();
  // Re-asserting the form's band moves the form, which places the frame again.
  if (!form || !WindowsExist() || FPlacing) return;
  FPlacing = true;
  struct TGuard {
    bool& Flag;
    ~TGuard() { Flag = false; }
  } guard{FPlacing};
  // The top slice's height places the side windows of a transparent frame below it.
  const int th = FSlices[kpflTop] ? FSlices[kpflTop]->GetHeight() : 0;
  const bool topmost = GetWindowLongPtr(form, GWL_EXSTYLE) & WS_EX_TOPMOST;
  // The active topmost form re-asserts its band before the frame windows are slotted below it.
  if (topmost && GetActiveWindow() == form)
    SetWindowPos(form, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Directly below the form, one after the other: top, bottom, left, right.
  HWND after = form;
  for (int t : {kpflTop, kpflBottom, kpflLeft, kpflRight}) {
    HWND h = FWindows[t]->GetHandle();
    const TPoint p = KwBorderWindowPos(TkwFormLayerBorderType(t), X, Y, W, H, *FSize, *FInflateSize, th, FTransparent);
    // The band first, so that the insert below the form lands in it.
    if (topmost != bool(GetWindowLongPtr(h, GWL_EXSTYLE) & WS_EX_TOPMOST))
      SetWindowPos(h, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Each window goes directly below the one before it, so the four stay together just under the
    // form in z order.
    SetWindowPos(h, after, p.X, p.Y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    after = h;
  }
}

void TKwFormLayerBorder::Show(int X, int Y, int AWidth, int AHeight) {
  // A visible frame is built again only when FNeedReCreateLayerWindow asks for it; a closed form
  // or no form gets nothing.
  if ((FVisible && !FNeedReCreateLayerWindow) || FFormClosed || !FForm) return;
  FWidth = AWidth;
  FHeight = AHeight;
  FVisible = true;
  FHide = false;
  FMinimized = false;
  InitFrameImages(AWidth, AHeight);
  // The old windows are destroyed before new ones are created, so only one set exists.
  for (auto& w : FWindows) w.reset();
  for (int t : {kpflLeft, kpflRight, kpflTop, kpflBottom}) {
    FWindows[t] = std::make_unique<TkwFormLayerWindow>(this, FTransparent, FForm);
    FWindows[t]->SetDrag(FDragEnabled);
    FWindows[t]->SetBorderType(TkwFormLayerBorderType(t));
  }
  DrawAll();
  // The built size is recorded, so a SetBounds with the same size only moves the windows.
  FBuiltW = AWidth;
  FBuiltH = AHeight;
  PlaceWindows(X, Y, AWidth, AHeight);
}

// Only redisplays windows that already exist; it builds nothing.
void TKwFormLayerBorder::Show() {
  if (FFormClosed) return;
  FHide = false;
  for (auto& w : FWindows)
    if (w) w->DoShow();
}

// Hidden frame windows stay in place, drawn fully transparent: a later placement that shows
// them cannot bring them back by accident.
void TKwFormLayerBorder::Hide() {
  FHide = true;
  for (auto& w : FWindows)
    if (w) w->DoHide();
}

void TKwFormLayerBorder::ShowWithForm(const std::vector<TKwNCControlId>& NCItems) {
  if (FFormClosed || !FForm) return;
  FNCCtrlList = NCItems;
  const TRect r = FForm->GetBoundsRect();
  Show(r.Left, r.Top, r.Width(), r.Height());
}

void TKwFormLayerBorder::SetBounds(int X, int Y, int AWidth, int AHeight) {
  if (!FVisible || FFormClosed) return;
  FWidth = AWidth;
  FHeight = AHeight;
  // Slices are rebuilt only when the size changed; a plain move reuses them.
  if (AWidth != FBuiltW || AHeight != FBuiltH) {
    InitFrameImages(AWidth, AHeight);
    FBuiltW = AWidth;
    FBuiltH = AHeight;
    DrawAll();
  }
  // Placement is skipped while the form is minimized, which would otherwise use its iconic bounds.
  if (!FormMinimized()) PlaceWindows(X, Y, AWidth, AHeight);
}

void TKwFormLayerBorder::SetBoundsWithForm() {
  if (FFormClosed || !FForm) return;
  // A maximized form hides its frame through the minimizing state.
  if (FormMaximized()) {
    Minimizing();
    return;
  }
  // The frame comes back with the form from a hide.
  if (FHide && !FormMinimized()) Restoring();
  if (FVisible && FForm->GetVisible()) {
    const TRect r = FForm->GetBoundsRect();
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
  }
}

void TKwFormLayerBorder::MoveWithForm(int ALeft, int ATop) {
  // A hidden, minimized or incomplete frame is not moved.
  if (!FVisible || FFormClosed || FHide || !WindowsExist() || FormMinimized()) return;
  PlaceWindows(ALeft, ATop, FWidth, FHeight);
}

void TKwFormLayerBorder::Minimizing() {
  // Repeated calls do nothing until Restoring clears FMinimized.
  if (FMinimized) return;
  FMinimized = true;
  FVisible = false;
  Hide();
}

void TKwFormLayerBorder::Restoring() {
  // Restores only a frame that Minimizing hid.
  if (FFormClosed || !FMinimized) return;
  FMinimized = false;
  FVisible = true;
  Show();
}

void TKwFormLayerBorder::ReAlign() {
  // A maximized form hides the frame; in every other state a hidden frame comes back.
  if (FormMaximized())
    Minimizing();
  else
    Restoring();
}

void TKwFormLayerBorder::SetAlphaBlend() {
  // Redraws only when slices exist, using the top slice as the sign.
  if (FVisible && FSlices[kpflTop]) DrawAll();
}

void TKwFormLayerBorder::CheckFormAlpha(bool AUpdate) {
  if (FVisible && AUpdate) SetAlphaBlend();
}

void TKwFormLayerBorder::FreeLayerWindow() {
  // Clearing FVisible lets the next Show build new windows.
  for (auto& w : FWindows) w.reset();
  FVisible = false;
}

// ---- registration ---------------------------------------------------------------------------

namespace {
// Registers the enum's value names so the StretchKind property can store and read them.
[[maybe_unused]] const bool kEnums = RegisterEnum<TKwStretchKind>("TKwStretchKind", {"skAuto", "skTile"});
}

KW_PUBLISHED(TKwBorderSize, TPersistent) {
  using P = TKwBorderSize;
  // All four sides default to 8.
  Property("Left", &P::GetLeft, &P::SetLeft).Default(8);
  Property("Top", &P::GetTop, &P::SetTop).Default(8);
  Property("Right", &P::GetRight, &P::SetRight).Default(8);
  Property("Bottom", &P::GetBottom, &P::SetBottom).Default(8);
}

KW_PUBLISHED(TKwFormLayerBorder, TComponent) {
  using P = TKwFormLayerBorder;
  // About is not stored with the component.
  Property("About", &P::GetAbout, &P::SetAbout).Stored(false);
  Property("DragEnabled", &P::GetDragEnabled, &P::SetDragEnabled).Default(true);
  Property("StretchKind", &P::GetStretchKind, &P::SetStretchKind).Default(skAuto);
  Property("Image", &P::GetImage, &P::SetImage);
  Property("Size", &P::GetSize, &P::SetSize);
  Property("Transparent", &P::GetTransparent, &P::SetTransparent).Default(true);
  Property("InflateSize", &P::GetInflateSize, &P::SetInflateSize);
}

}  // namespace kw
