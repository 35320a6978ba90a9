/*
 * Replaces the application's hint window class with a layered, skinned hint while an enabled
 * TKwSkinHint is installed. TKwSkinHint components register in a shared list and swap the window
 * class in and out. Each activated hint window picks its settings with Find, measures the text or
 * takes a custom bitmap, chooses a direction and places itself beside the hint control. It then
 * renders body and pointer into FPicture and pushes that picture to the screen with per-pixel
 * alpha. When no settings are found it falls back to the platform's bordered hint and painting.
 */
#include "src/popups/uKwSkinHint.h"

#include <algorithm>
#include <vector>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/gfx/Polygons.h"
#include "platform/text/TextFlags.h"
#include "platform/vcl/CanvasText.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"
#include "platform/win/SysServices.h"
#include "platform/win/Window.h"
#include "src/resources/uKwComm.h"

namespace kw {

namespace {

// Live settings in creation order; the hint window looks them up by need, so none of them
// is ever reached after it was freed.
std::vector<TKwSkinHint*>& Hints() {
  static std::vector<TKwSkinHint*> list;
  return list;
}

TRect WorkAreaOf(const TRect& R) {
  MONITORINFO mi{};
  // Falls back to the rectangle itself when monitor info cannot be read, so the placement checks
  // still have bounds.
  if (GetMonitorInfo(MonitorFromRect(R, MONITOR_DEFAULTTONEAREST), mi)) return mi.rcWork;
  return R;
}

TColor32 Opaque(TColor C) { return Color32(ColorToRGB(C)); }

// The control's rectangle on the screen.
TRect ScreenRectOf(const TControl* C) {
  // Takes the control's client origin on screen and extends it by the control's width and height.
  const TPoint tl = C->ClientToScreen({0, 0});
  return {tl.X, tl.Y, tl.X + C->GetWidth(), tl.Y + C->GetHeight()};
}

TSize TextBoxFor(THintDirection Dir, TSize Text, const TControl* ScaleFor) {
  auto S = [&](int V) { return GetDPIScaledPixels(ScaleFor, V); };
  // Side pointers add width and vertical pointers add height: unscaled, a 100×15 text becomes
  // 122×27 for left or right and 118×35 for up or down.
  if (Dir == hdLeft || Dir == hdRight) return {Text.cx + S(22), Text.cy + S(12)};
  return {Text.cx + S(18), Text.cy + S(20)};
}

}  // namespace

// ---- TKwSkinHint ------------------------------------------------------------------------------

TKwSkinHint::TKwSkinHint(TComponent* AOwner) : TComponent(AOwner), FHintFont(std::make_unique<TFont>()) {
  FHintFont->SetSize(9);
  FHintFont->SetColor(3031386);
  // Registered even at design time, so Find can see it; only a running application gets the
  // skinned class and the pause times.
  Hints().push_back(this);
  if (Running()) {
    Install(true);
    GetApplication()->SetHintPause(FHintPauseTime);
    GetApplication()->SetHintHidePause(FHintHidePauseTime);
  }
}

TKwSkinHint::~TKwSkinHint() {
  // Leaves the list before uninstalling, so a hint shown meanwhile cannot Find this object.
  std::erase(Hints(), this);
  if (FInstalled) Install(false);
}

bool TKwSkinHint::Running() const { return GetApplication() && !GetComponentState().Contains(csDesigning); }

void TKwSkinHint::Install(bool Skinned) {
  TApplication* app = GetApplication();
  if (!app) return;
  // The next hint comes from the new class: the window made by the old one goes (the
  // application forgets it as it is freed).
  if (THintWindow* w = app->GetHintWindow()) {
    app->CancelHint();
    // While the application is being destroyed, the window is left to it.
    if (!app->GetComponentState().Contains(csDestroying)) delete w;
  }
  if (Skinned) {
    // The old class is saved only on the first install, so a repeated install never records the
    // skinned class as the old one.
    if (!FInstalled) FOldHintWindowClass = app->GetHintWindowClass();
    FInstalled = true;
    app->SetHintWindowClass([](TComponent* Owner) -> THintWindow* { return new TKwSkinHintWindow(Owner); });
  } else if (FInstalled) {
    FInstalled = false;
    app->SetHintWindowClass(FOldHintWindowClass);
  }
}

void TKwSkinHint::Loaded() {
  TComponent::Loaded();
  // A component read from a stream installs here, once its properties, Enabled included, are set.
  if (Running() && FEnabled) Install(true);
}

void TKwSkinHint::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  if (Running()) Install(Value);
}

void TKwSkinHint::SetHintPauseTime(int Value) {
  if (FHintPauseTime == Value) return;
  FHintPauseTime = Value;
  if (Running()) GetApplication()->SetHintPause(Value);
}

void TKwSkinHint::SetHintHidePauseTime(int Value) {
  if (FHintHidePauseTime == Value) return;
  FHintHidePauseTime = Value;
  if (Running()) GetApplication()->SetHintHidePause(Value);
}

TKwSkinHint* TKwSkinHint::Find() {
  auto& list = Hints();
  if (list.empty()) return nullptr;
  TApplication* app = GetApplication();
  TCustomForm* main = app ? app->GetMainForm() : nullptr;
  // The first choice is an enabled hint owned by the main form; otherwise the most recently
  // created enabled one is taken.
  for (TKwSkinHint* h : list)
    if (main && h->GetOwner() == main && h->FEnabled) return h;
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if ((*it)->FEnabled) return *it;
  return nullptr;
}

// ---- TKwSkinHintWindow ------------------------------------------------------------------------

TKwSkinHintWindow::TKwSkinHintWindow(TComponent* AOwner) : THintWindow(AOwner) {}

TKwSkinHintWindow::~TKwSkinHintWindow() = default;

void TKwSkinHintWindow::CreateParams(TCreateParams& Params) {
  THintWindow::CreateParams(Params);
  // No frame of the window's own, no drop shadow: the picture draws its own frame, and what
  // lies outside the body and the pointer is clear.
  Params.Style &= ~WS_BORDER;
  Params.WindowClassStyle &= ~CS_DROPSHADOW;
}

TRect TKwSkinHintWindow::PlaceBeside(const TControl* Control, THintDirection Dir, TSize Size) {
  const TRect c = ScreenRectOf(Control);
  const int w = Size.cx, h = Size.cy;
  int x = 0, y = 0;
  switch (Dir) {
    case hdDown:
      // Centred horizontally, one pixel below the control: a control spanning 100..200 with a
      // 60-wide hint gives x = 100 + 20 = 120.
      x = c.Left + (c.Width() - w) / 2;
      y = c.Bottom + 1;
      break;
    case hdUp:
      x = c.Left + (c.Width() - w) / 2;
      y = c.Top - h - 1;
      break;
    case hdLeft:
      x = c.Left - w - 1;
      y = c.Top + (c.Height() - h) / 2;
      break;
    case hdRight:
      x = c.Right + 1;
      y = c.Top + (c.Height() - h) / 2;
      break;
  }
  return {x, y, x + w, y + h};
}

// Below the control unless that leaves its monitor's work area at the bottom and there is
// room above; on the left when a hint would run off the right edge and there is room on the
// left; on the right when a centred hint would run off the left edge.
THintDirection TKwSkinHintWindow::SelectProperHintDirection(const TRect& R) {
  POINT p{};
  // Without a cursor position, FSpot keeps its last value and the configured direction is used.
  if (!GetCursorPos(p)) return FKwHint ? FKwHint->GetHintDirection() : hdDown;
  FSpot = {p.X, p.Y};
  TKwSkinHint* k = FKwHint;
  if (!k || !FHintControl) return k ? k->GetHintDirection() : hdDown;
  THintDirection dir = k->GetHintDirection();
  bool chosen = false;
  if (k->GetOnSelectHintDirection()) {
    THintDirection asked = dir;
    k->GetOnSelectHintDirection()(FHintControl, FSpot, asked);
    // The handler's answer counts as a choice only when it differs from the configured direction;
    // an unchanged answer still lets AutoPosition decide.
    chosen = asked != dir;
    dir = asked;
  }
  if (!k->GetAutoPosition() || chosen) return dir;
  const TRect c = ScreenRectOf(FHintControl);
  const TRect wa = WorkAreaOf(c);
  const int w = R.Width(), h = R.Height();
  dir = hdDown;
  // Up needs both an overflow below and room above; the left and right tests that follow override
  // this vertical choice.
  if (c.Bottom + N_PIXELS + h > wa.Bottom && c.Top - h - N_PIXELS >= wa.Top) dir = hdUp;
  // For example, with the work area's right edge at 1920, a control ending at 1900 and a hint 150
  // wide, the hint overflows on the right, so it goes left when the control's left edge minus 150
  // and N_PIXELS stays inside.
  if (c.Right + N_PIXELS + w > wa.Right && c.Left - w - N_PIXELS >= wa.Left)
    dir = hdLeft;
  else if (c.Left + (c.Width() - w) / 2 < wa.Left && c.Right + N_PIXELS + w <= wa.Right)
    dir = hdRight;
  return dir;
}

void TKwSkinHintWindow::ActivateHint(const TRect& Rect, const std::string& Hint) {
  // A custom bitmap from the previous hint is dropped first.
  FCustomBmp.reset();
  FHintText = Hint;
  SetText(Hint);
  // Settings are looked up on every activation, so a freed or disabled TKwSkinHint is never used.
  FKwHint = TKwSkinHint::Find();
  TApplication* app = GetApplication();
  FHintControl = app ? app->GetHintControl() : nullptr;
  HandleNeeded();
  HWND h = GetHandle();
  const LONG_PTR ex = GetWindowLongPtr(h, GWL_EXSTYLE);
  if (!FKwHint) {
    // The platform's own hint: a plain window again.
    if (ex & WS_EX_LAYERED) SetWindowLongPtr(h, GWL_EXSTYLE, ex & ~WS_EX_LAYERED);
    SetWindowLongPtr(h, GWL_STYLE, GetWindowLongPtr(h, GWL_STYLE) | WS_BORDER);
    THintWindow::ActivateHint(Rect, Hint);
    return;
  }
  // Skinned hints are drawn through UpdateLayeredWindow, which requires WS_EX_LAYERED.
  if (!(ex & WS_EX_LAYERED)) SetWindowLongPtr(h, GWL_EXSTYLE, ex | WS_EX_LAYERED);
  SetWindowLongPtr(h, GWL_STYLE, GetWindowLongPtr(h, GWL_STYLE) & ~WS_BORDER);
  TKwSkinHint& k = *FKwHint;
  const TControl* scale = app ? app->GetMainForm() : nullptr;
  TRect r = Rect;
  if (k.GetOnCustomHint() && FHintControl) {
    TBitmap32* bmp = nullptr;
    k.GetOnCustomHint()(FHintControl, bmp);
    // The window takes ownership of whatever bitmap the handler hands over; nullptr leaves a text
    // hint.
    FCustomBmp.reset(bmp);
  }
  if (FCustomBmp) {
    r = {0, 0, FCustomBmp->GetWidth(), FCustomBmp->GetHeight()};
    FHintDirection = SelectProperHintDirection(r);
  } else {
    TFont f;
    CopyFont(k.GetHintFont(), &f);
    if (scale) SetDPIScaledFont(scale, &f);
    // Measures the word-wrapped text within the suggested width, which is never less than 1 pixel.
    TRect calc{0, 0, std::max(1, Rect.Width()), 0};
    CanvasDrawText(nullptr, f, Hint, calc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX, 0, std::nullopt);
    const TSize text{calc.Width(), calc.Height()};
    // The direction is chosen with the down-shaped box, then the box is rebuilt for that
    // direction, since side pointers take width and vertical ones take height.
    TSize box = TextBoxFor(hdDown, text, scale);
    FHintDirection = SelectProperHintDirection({0, 0, box.cx, box.cy});
    box = TextBoxFor(FHintDirection, text, scale);
    r = {0, 0, box.cx, box.cy};
  }
  TRect at;
  // Without AutoPosition, the hint opens at the cursor spot saved by SelectProperHintDirection.
  if (FHintControl && k.GetAutoPosition())
    at = PlaceBeside(FHintControl, FHintDirection, {r.Width(), r.Height()});
  else
    at = {FSpot.X, FSpot.Y, FSpot.X + r.Width(), FSpot.Y + r.Height()};
  SetBounds(at.Left, at.Top, at.Width(), at.Height());
  // Shown topmost without taking activation from the focused window.
  SetWindowPos(h, HWND_TOPMOST, at.Left, at.Top, at.Width(), at.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
  // Render sizes the picture from the bounds just set, and Push then sends it to the window.
  Render();
  Push();
}

void TKwSkinHintWindow::Render() {
  const int W = GetWidth(), H = GetHeight();
  FPicture.SetSize(W, H);
  // Cleared to fully transparent, so pixels outside the body and the pointer stay see-through.
  FPicture.Clear(0);
  if (FCustomBmp) {
    FCustomBmp->SetDrawMode(dmBlend);
    // A custom bitmap replaces the whole picture and is blended, keeping its own alpha.
    FPicture.Draw(0, 0, *FCustomBmp);
    return;
  }
  if (!FKwHint || W <= 0 || H <= 0) return;
  const TKwSkinHint& k = *FKwHint;
  const TColor32 fill = Opaque(k.GetHintColor()), frame = Opaque(k.GetFrameColor());
  // The pointer is 8 wide and centred on its side: with W = 100, the down pointer's base spans x
  // 46..54 at y 8 and its tip is at (50,0).
  const int CW = W / 2, CH = H / 2;
  TRect body, text{9, 5, W, H};
  TFloatPoint A, B, C;
  switch (FHintDirection) {
    case hdDown:
      body = {0, 8, W, H};
      text.Top += 8;
      A = {double(CW - 4), 8.0}, B = {double(CW), 0.0}, C = {double(CW + 4), 8.0};
      break;
    case hdUp:
      body = {0, 0, W, H - 7};
      text.Bottom -= 7;
      A = {double(CW - 4), double(H - 8)}, B = {double(CW), double(H)}, C = {double(CW + 4), double(H - 8)};
      break;
    case hdLeft:
      body = {0, 0, W - 7, H};
      text.Right -= 7;
      A = {double(W - 8), double(CH - 4)}, B = {double(W), double(CH)}, C = {double(W - 8), double(CH + 4)};
      break;
    case hdRight:
      body = {8, 0, W, H};
      text.Left += 8;
      A = {8.0, double(CH - 4)}, B = {0.0, double(CH)}, C = {8.0, double(CH + 4)};
      break;
  }
  FPicture.FillRectS(body, fill);
  FPicture.FrameRectS(body, frame);
  PolygonFS(FPicture, {A, B, C}, fill);
  // The base line in the fill colour covers the body frame under the pointer, so only the two
  // slanted edges show.
  FPicture.LineFS(C.X, C.Y, A.X, A.Y, fill);
  FPicture.LineFS(B.X, B.Y, A.X, A.Y, frame);
  FPicture.LineFS(B.X, B.Y, C.X, C.Y, frame);
  // The font the text was measured with: scaled for the main form.
  TFont f;
  CopyFont(k.GetHintFont(), &f);
  TApplication* app = GetApplication();
  if (const TControl* scale = app ? app->GetMainForm() : nullptr) SetDPIScaledFont(scale, &f);
  CanvasDrawText(&FPicture, f, FHintText, text, DT_WORDBREAK | DT_NOPREFIX, Opaque(f.GetColor()), std::nullopt);
}

// The picture goes to the window with its alpha: outside the body and the pointer the
// desktop shows through, live, rather than a copy taken when the hint opened.
void TKwSkinHintWindow::Push() {
  if (!HandleAllocated()) return;
  const int w = FPicture.GetWidth(), h = FPicture.GetHeight();
  if (w <= 0 || h <= 0) return;
  // The copy is premultiplied because UpdateLayeredWindow with AC_SRC_ALPHA expects each colour
  // scaled by its alpha.
  HBITMAP bmp = CreateBitmap32(w, h);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  if (TBitmap32* out = GetBitmap32(bmp))
    for (int y = 0; y < h; ++y) {
      const TColor32* in = FPicture.GetScanLine(y);
      TColor32* o = out->GetScanLine(y);
      for (int x = 0; x < w; ++x) o[x] = Premultiply(in[x]);
    }
  RECT wr{};
  // The window stays where SetBounds put it; only its picture changes.
  GetWindowRect(GetHandle(), wr);
  POINT pos{wr.Left, wr.Top}, src{0, 0};
  SIZE size{w, h};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  UpdateLayeredWindow(GetHandle(), nullptr, &pos, &size, dc, &src, 0, &blend, ULW_ALPHA);
  // The DC's previous bitmap is put back before both are freed.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bmp);
}

void TKwSkinHintWindow::Paint() {
  // Skinned hints are drawn only by Push, so painting is passed on only for plain hints.
  if (!FKwHint) THintWindow::Paint();
}

namespace {
// Enum names are registered in declaration order, so each name matches its value when streamed.
[[maybe_unused]] const bool kDirEnum =
    RegisterEnum<THintDirection>("THintDirection", {"hdDown", "hdUp", "hdLeft", "hdRight"});
}  // namespace

KW_PUBLISHED(TKwSkinHint, TComponent) {
  using C = TKwSkinHint;
  Property("About", &C::GetAbout, &C::SetAbout).Stored(false);
  Property("AutoPosition", &C::GetAutoPosition, &C::SetAutoPosition).Default(true);
  Property("HintDirection", &C::GetHintDirection, &C::SetHintDirection).Default(hdDown);
  ColorProperty("HintColor", &C::GetHintColor, &C::SetHintColor).Default(14874620);
  ColorProperty("FrameColor", &C::GetFrameColor, &C::SetFrameColor).Default(5690096);
  Property("HintFont", &C::GetHintFont, &C::SetHintFont);
  Property("HintPauseTime", &C::GetHintPauseTime, &C::SetHintPauseTime).Default(600);
  Property("HintHidePauseTime", &C::GetHintHidePauseTime, &C::SetHintHidePauseTime).Default(2000);
  Property("Enabled", &C::GetEnabled, &C::SetEnabled).Default(true);
  Event("OnCustomHint", &C::GetOnCustomHint, &C::SetOnCustomHint);
  Event("OnSelectHintDirection", &C::GetOnSelectHintDirection, &C::SetOnSelectHintDirection);
}

}  // namespace kw
