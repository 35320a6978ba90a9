/*
 * Shows small skinned tip windows next to a control or at a screen rectangle, each painted into an
 * off-screen buffer and closed after a pause, by its close button or by its component.
 * TKwSkinCustomTips::Show creates a TKwSkinTipsWindow, converts the rectangle to screen
 * coordinates and hands it to ActivateTips. ActivateTips measures the wrapped text, places the
 * window inside the monitor's work area and starts a 50 ms track timer. Each window reads colours,
 * fonts, alignment and timing from its component at the time of use. Closing moves a window from
 * the component's open list to a pending list; a posted release message takes it off that list,
 * and the next Show or the component's destructor frees those still pending.
 */
#include "src/popups/uKwSkinTips.h"

#include <algorithm>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/text/TextFlags.h"
#include "platform/vcl/CanvasText.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/SysServices.h"
#include "platform/win/Window.h"
#include "src/resources/uKwComm.h"
#include "src/resources/uKwGR32Lib.h"
#include "src/resources/uKwSkinResManager.h"

namespace kw {

namespace {

// Timer ids are per window: the track timer drives the pause timeout, following the control and
// hiding with its form; the fade timer drives the alpha steps.
constexpr UINT_PTR kTrackTimer = 1;
constexpr UINT kTrackMs = 50;
constexpr UINT_PTR kFadeTimer = 2;
constexpr UINT kFadeStepMs = 20;
// Width in pixels of the rectangle GetTipsSize measures in.
constexpr int kTextLimit = 900;
// Skin image looked up in the resource manager and split into two equal frames.
const char* const kCloseButton = "KwSkinMini_close_btn";

// The close button's two frames (normal, hot); pressed shows the hot one.
std::vector<std::unique_ptr<TKwSkinImage>> CloseFrames() {
  TDynKwSkinImage frames;
  SpliteImg(TKwSkinResManagerObj()->GetImageByName(kCloseButton, true), 2, frames);
  return frames;
}

// Work area of the monitor nearest R; when monitor info cannot be read R itself comes back, which
// makes KeepInside leave R unchanged.
TRect WorkAreaAt(const TRect& R) {
  MONITORINFO mi{};
  if (GetMonitorInfo(MonitorFromRect(R, MONITOR_DEFAULTTONEAREST), mi)) return mi.rcWork;
  return R;
}

// Copies Source into Dest, then scales it for Control's DPI; with no control the copy stays
// unscaled.
void Scaled(const TControl* Control, const TFont* Source, TFont& Dest) {
  CopyFont(Source, &Dest);
  if (Control) SetDPIScaledFont(Control, &Dest);
}

// Moves R (keeping its size where it fits) into Area.
TRect KeepInside(TRect R, const TRect& Area) {
  // Example: R {1900,100,2100,150} in area {0,0,1920,1080} gives w 200, h 50 and x clamped to
  // 1720, so {1720,100,1920,150}. Taking the smaller size keeps each clamp's lower bound at most
  // its upper bound.
  const int w = std::min(R.Width(), Area.Width()), h = std::min(R.Height(), Area.Height());
  const int x = std::clamp(R.Left, Area.Left, Area.Right - w);
  const int y = std::clamp(R.Top, Area.Top, Area.Bottom - h);
  return {x, y, x + w, y + h};
}

}  // namespace

// ---- TKwSkinTipsWindow ------------------------------------------------------------------------

TKwSkinTipsWindow::TKwSkinTipsWindow(TKwSkinCustomTips* ATips) : TCustomPaintBox32(nullptr), FKwTips(ATips) {
  // Stays hidden until ActivateTips has placed it.
  SetVisible(false);
}

TKwSkinTipsWindow::~TKwSkinTipsWindow() {
  // Timers exist only with a handle, so none need killing without one.
  if (HandleAllocated()) {
    KillTimer(GetHandle(), kTrackTimer);
    KillTimer(GetHandle(), kFadeTimer);
  }
}

void TKwSkinTipsWindow::CreateParams(TCreateParams& Params) {
  TCustomPaintBox32::CreateParams(Params);
  // An unowned popup with the tool-window style, so the tip gets no taskbar button.
  Params.Style = WS_POPUP;
  Params.ExStyle = WS_EX_TOOLWINDOW;
  Params.WndParent = nullptr;
}

void TKwSkinTipsWindow::ActivateTips(const std::string& Title, const std::string& Tips, const TRect& R,
                                     TControl* ParentControl) {
  FTitle = Title;
  FTips = Tips;
  FParentControl = ParentControl;
  const TKwSkinCustomTips& k = *FKwTips;
  TFont tipsFont;
  Scaled(ParentControl, k.GetTipsFont(), tipsFont);
  TFont titleFont;
  Scaled(ParentControl, k.GetTitleFont(), titleFont);
  // Close button width, 0 when the button is hidden or its image yields no frames; it narrows the
  // wrap width below.
  const int closeW = k.GetCloseButtonVisible() ? CloseFrames().empty() ? 0 : CloseFrames()[0]->GetWidth() : 0;
  // Title row height: one line of the title font measured on "Ww" plus 6 DPI-scaled pixels, 0
  // without a title.
  const int titleH = Title.empty() ? 0 : CanvasTextExtent(titleFont, "Ww").cy + GetDPIScaledPixels(ParentControl, 6);
  const bool hasR = !R.IsEmpty();
  TRect b;
  if (ParentControl) {
    // Remembered so Track can shift the tip by however far the control later moves on screen.
    FOldParentControlPos = ParentControl->ClientToScreen({0, 0});
    // Example: client width 200 and a 16-pixel close button leave 200 - 20 = 180 pixels for
    // wrapping; with R, R's width is used instead. The max(1, …) below keeps the measuring width
    // positive.
    const int wrapW = (hasR ? R.Width() : ParentControl->GetClientWidth()) - (closeW + 4);
    TRect calc{0, 0, std::max(1, wrapW), 0};
    // Measuring only: DT_CALCRECT grows calc to the wrapped text's height without drawing
    // anything.
    CanvasDrawText(nullptr, tipsFont, Tips, calc, CST_DrawFlags | DT_CALCRECT, 0, std::nullopt);
    // Body height: wrapped text plus 10 scaled pixels of padding.
    const int th = GetDPIScaledPixels(ParentControl, 10) + calc.Height();
    TPoint p;
    switch (k.GetTipsDirection()) {
      // hdTop puts the tip on the control's top-left client corner, hdBottom puts the tip's bottom
      // on the control's client bottom, any other direction starts at R's top-left.
      case hdTop: p = ParentControl->ClientToScreen({0, 0}); break;
      case hdBottom: p = ParentControl->ClientToScreen({0, ParentControl->GetClientHeight() - th - titleH}); break;
      default: p = {R.Left, R.Top}; break;
    }
    b = {p.X, p.Y, p.X + ParentControl->GetClientWidth(), p.Y + th + titleH};
    // With R the tip takes R's horizontal extent; without it, the control's client width.
    if (hasR) b.Left = R.Left, b.Right = R.Right;
  } else {
    // Without a control R is already in screen coordinates and only grows by the title row.
    b = {R.Left, R.Top, R.Right, R.Top + R.Height() + titleH};
  }
  // Never partly off the monitor the tip shows on.
  b = KeepInside(b, WorkAreaAt(b));
  SetBounds(b.Left, b.Top, b.Width(), b.Height());
  // A handle must exist before SetWindowPos and SetTimer below use it.
  HandleNeeded();
  FCloseButtonRect = {};
  if (k.GetCloseButtonVisible()) {
    auto frames = CloseFrames();
    if (!frames.empty()) {
      const int fw = frames[0]->GetWidth(), fh = frames[0]->GetHeight();
      // In client coordinates, 4 pixels from the right edge and 5 from the top, one frame in size;
      // it stays empty when no button shows, so mouse moves never report a hover then.
      FCloseButtonRect = {b.Width() - fw - 4, 5, b.Width() - 4, 5 + fh};
    }
  }
  // Start of the PauseTime countdown; pointer moves over the tip restart it.
  FT1 = GetMessageTime();
  // Topmost and shown without activation, so the tip never takes focus from the form in use.
  SetWindowPos(GetHandle(), HWND_TOPMOST, b.Left, b.Top, b.Width(), b.Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
  SetVisible(true);
  SetTimer(GetHandle(), kTrackTimer, kTrackMs, nullptr);
  Invalidate();
}

void TKwSkinTipsWindow::DoPaintBuffer() {
  TBitmap32* B = GetBuffer();
  const TKwSkinCustomTips& k = *FKwTips;
  const int W = GetWidth(), H = GetHeight();
  // Background fill, then a one-pixel frame, both over the whole client area in the component's
  // colours.
  B->FillRectS(0, 0, W, H, Color32(ColorToRGB(k.GetTipsColor())));
  B->FrameRectS(0, 0, W, H, Color32(ColorToRGB(k.GetFrameColor())));
  TFont tipsFont;
  Scaled(FParentControl, k.GetTipsFont(), tipsFont);
  TFont titleFont;
  Scaled(FParentControl, k.GetTitleFont(), titleFont);
  auto frames = k.GetCloseButtonVisible() ? CloseFrames() : decltype(CloseFrames()){};
  // Text area inset by 4 pixels and narrowed on the right by the close button width plus 2, or by
  // 2 without a button.
  TRect text{4, 4, W - 4 - (frames.empty() ? 2 : frames[0]->GetWidth() + 2), H - 4};
  if (!FTitle.empty()) {
    TRect t = text;
    const int th =
        CanvasDrawText(B, titleFont, FTitle, t, DT_NOPREFIX, Color32(ColorToRGB(titleFont.GetColor())), std::nullopt);
    // The tips text starts below the title's drawn height plus 4 scaled pixels.
    text.Top += th + GetDPIScaledPixels(FParentControl, 4);
  }
  unsigned flags = CST_DrawFlags;
  if (k.GetAlignmentHorizontal() == taRightJustify) flags |= DT_RIGHT;
  if (k.GetAlignmentHorizontal() == taCenter) flags |= DT_CENTER;
  // A vertically aligned text is one line: the platform's layout aligns single lines only.
  if (k.GetAlignmentVertical() == taAlignBottom) flags |= DT_BOTTOM | DT_SINGLELINE;
  if (k.GetAlignmentVertical() == taVerticalCenter) flags |= DT_VCENTER | DT_SINGLELINE;
  CanvasDrawText(B, tipsFont, FTips, text, flags, Color32(ColorToRGB(tipsFont.GetColor())), std::nullopt);
  // Frame 1 is the hot frame, so both frames must exist before indexing.
  if (!frames.empty() && frames.size() >= 2) {
    const int f = FMouseInTips == itCloseButton ? 1 : 0;
    BlendBitmapAt(*B, FCloseButtonRect.Left, FCloseButtonRect.Top, *frames[f]);
  }
  FBufferValid = true;
}

// False without a parent control or without a form above it.
bool TKwSkinTipsWindow::ParentFormActive() const {
  TCustomForm* f = FParentControl ? FParentControl->GetParentForm() : nullptr;
  return f && f->GetActive();
}

void TKwSkinTipsWindow::Track() {
  const TKwSkinCustomTips& k = *FKwTips;
  FT2 = GetMessageTime();
  // A PauseTime of 0 or less turns auto-closing off. Example: PauseTime 3500 and FT1 at 10000 ms;
  // a tick at 13520 gives 3520 ≥ 3500 and starts the fade.
  if (k.GetPauseTime() > 0 && FT2 - FT1 >= std::uint64_t(k.GetPauseTime())) {
    CloseTipsAnimated();
    return;
  }
  if (FParentControl && FParentControl->GetShowing()) {
    const TPoint now = FParentControl->ClientToScreen({0, 0});
    // Example: the control's origin moves from (100,100) to (130,90), so the tip moves by +30, -10
    // and keeps its size.
    if (now != FOldParentControlPos) {
      SetBounds(GetLeft() + now.X - FOldParentControlPos.X, GetTop() + now.Y - FOldParentControlPos.Y, GetWidth(),
                GetHeight());
      FOldParentControlPos = now;
    }
    if (k.GetHideOfParentDeactivate()) {
      const bool show = ParentFormActive();
      // ShowWindow is called only when visibility has to change, not on every tick.
      if (show != IsWindowVisible(GetHandle())) ShowWindow(GetHandle(), show ? SW_SHOWNOACTIVATE : SW_HIDE);
    }
  }
}

void TKwSkinTipsWindow::CloseTipsAnimated() {
  // A second request while closing or fading is ignored.
  if (FClosing || FFading) return;
  // A hidden or handle-less tip has nothing to fade.
  if (!HandleAllocated() || !IsWindowVisible(GetHandle())) {
    CloseTips();
    return;
  }
  HWND h = GetHandle();
  // Stops the pause and tracking checks so they cannot start another close during the fade.
  KillTimer(h, kTrackTimer);
  FFading = true;
  FFadeStart = GetMessageTime();
  SetWindowLongPtr(h, GWL_EXSTYLE, GetWindowLongPtr(h, GWL_EXSTYLE) | WS_EX_LAYERED);
  // Alpha needs the layered style; starting at 255 keeps the window fully shown until the first
  // fade step.
  SetLayeredWindowAttributes(h, 0, 255, LWA_ALPHA);
  SetTimer(h, kFadeTimer, kFadeStepMs, nullptr);
}

void TKwSkinTipsWindow::FadeStep() {
  // Both times come from message timestamps, so the fade follows elapsed time rather than counting
  // ticks.
  const DWORD elapsed = GetMessageTime() - FFadeStart;
  if (elapsed >= FadeMs) {
    CloseTips();
    return;
  }
  // Only the window's alpha changes: its picture stays as painted.
  const auto alpha = static_cast<BYTE>(255 - elapsed * 255 / FadeMs);
  SetLayeredWindowAttributes(GetHandle(), 0, alpha, LWA_ALPHA);
}

void TKwSkinTipsWindow::CloseTips() {
  // FClosing makes the close run once; CM_RELEASE handling also checks it.
  if (FClosing) return;
  FClosing = true;
  FFading = false;
  if (HandleAllocated()) {
    KillTimer(GetHandle(), kTrackTimer);
    KillTimer(GetHandle(), kFadeTimer);
    ShowWindow(GetHandle(), SW_HIDE);
  }
  SetVisible(false);
  // Moves this window from the component's open list to its pending list.
  FKwTips->Forget(this);
  // Freed once this message returns; the component frees what is still pending with it.
  if (HandleAllocated()) PostMessage(GetHandle(), CM_RELEASE, 0, 0);
}

void TKwSkinTipsWindow::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_TIMER:
      if (M.WParam == kTrackTimer) {
        // A tip that cannot track its control goes away at once rather than stay stale.
        try {
          Track();
        } catch (...) {
          CloseTips();
        }
        return;
      }
      if (M.WParam == kFadeTimer) {
        FadeStep();
        return;
      }
      break;
    // The paint buffer covers the whole client area, so the background erase is skipped to avoid
    // flicker.
    case WM_ERASEBKGND: M.Result = 1; return;
    case CM_RELEASE:
      // Result 1 only for a closing window still pending in its component; Released also takes it
      // off that list.
      if (FClosing && FKwTips->Released(this)) M.Result = 1;
      return;
    case WM_MOUSEMOVE: {
      // Any pointer movement over the tip restarts the PauseTime countdown.
      FT1 = GetMessageTime();
      const TPoint p{GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)};
      const TMouseInTips in = FCloseButtonRect.Contains(p) ? itCloseButton : itNone;
      // Repaints only when hovering over the close button starts or ends, which swaps its frame.
      if (in != FMouseInTips) {
        FMouseInTips = in;
        Invalidate();
      }
      break;
    }
    case WM_LBUTTONDOWN:
      FMousePressed = true;
      // A press on the close button closes the tip and returns before base dispatch.
      if (FMouseInTips == itCloseButton) {
        CloseTips();
        return;
      }
      break;
    case WM_LBUTTONUP: FMousePressed = false; break;
    case CM_MOUSELEAVE:
      // Leaving drops hover and pressed state and repaints the normal frame.
      FMouseInTips = itNone;
      FMousePressed = false;
      Invalidate();
      break;
    default: break;
  }
  TCustomPaintBox32::Dispatch(M);
}

// ---- TKwSkinCustomTips ------------------------------------------------------------------------

TKwSkinCustomTips::TKwSkinCustomTips(TComponent* AOwner)
    : TComponent(AOwner), FTipsFont(std::make_unique<TFont>()), FTitleFont(std::make_unique<TFont>()) {
  // Defaults for a new component; both fonts are owned here, and the setters copy into them.
  FTipsFont->SetSize(9);
  FTipsFont->SetColor(28146);
  FTitleFont->SetSize(10);
  FTitleFont->SetStyle(TFontStyles{fsBold});
  FTitleFont->SetColor(5326307);
}

TKwSkinCustomTips::~TKwSkinCustomTips() {
  // Closing every open window first puts all of them on the pending list, so FreeClosed deletes
  // each one.
  CloseSubTipsWindow();
  FreeClosed();
}

void TKwSkinCustomTips::Forget(TKwSkinTipsWindow* W) {
  // A window not in the open list is ignored, so forgetting it twice does nothing.
  auto it = std::find(FList.begin(), FList.end(), W);
  if (it == FList.end()) return;
  FList.erase(it);
  FClosed.push_back(W);
}

bool TKwSkinCustomTips::Released(TKwSkinTipsWindow* W) {
  auto it = std::find(FClosed.begin(), FClosed.end(), W);
  // False when the window is not pending.
  if (it == FClosed.end()) return false;
  FClosed.erase(it);
  return true;
}

void TKwSkinCustomTips::FreeClosed() {
  // Deletes each window not yet released.
  for (TKwSkinTipsWindow* w : FClosed) delete w;
  FClosed.clear();
}

// Each CloseTips removes its window from FList through Forget, so the loop ends once the list is
// empty.
void TKwSkinCustomTips::CloseSubTipsWindow() {
  while (!FList.empty()) FList.back()->CloseTips();
}

void TKwSkinCustomTips::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
}

HWND TKwSkinCustomTips::Show(const std::string& Title, const std::string& Tips, const TRect& R,
                             TControl* ParentControl) {
  return Show(Title, Tips, hdTop, R, ParentControl);
}

HWND TKwSkinCustomTips::Show(const std::string& Title, const std::string& Tips, TTipsDirection Direction,
                             const TRect& R, TControl* ParentControl) {
  // With neither a rectangle nor a control there is nowhere to show the tip.
  if (R.IsEmpty() && !ParentControl) return nullptr;
  // Windows closed since the last call are freed here.
  FreeClosed();
  // Stored on the component, where ActivateTips reads it for this tip.
  FTipsDirection = Direction;
  auto* w = new TKwSkinTipsWindow(this);
  FList.push_back(w);
  TRect r = R;
  if (!R.IsEmpty() && ParentControl) {
    const TControl* via =
        ParentControl->GetParent() ? static_cast<TControl*>(ParentControl->GetParent()) : ParentControl;
    const TPoint tl = via->ClientToScreen({R.Left, R.Top});
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    // A height outside 11 to screen height minus 1 becomes 10. Example: 5 gives 10, 30 stays 30.
    const int h = R.Height() > 10 && R.Height() < screenH ? R.Height() : 10;
    r = {tl.X, tl.Y, tl.X + R.Width(), tl.Y + h};
  }
  w->ActivateTips(Title, Tips, r, ParentControl);
  return w->GetHandle();
}

TSize TKwSkinCustomTips::GetTipsSize(const std::string& Text, const TControl* ScaleFor) const {
  TFont f;
  Scaled(ScaleFor, FTipsFont.get(), f);
  // Measures without word breaking, so lines keep their natural width.
  TRect r{0, 0, kTextLimit, 0};
  CanvasDrawText(nullptr, f, Text, r, DT_CALCRECT | DT_NOPREFIX, 0, std::nullopt);
  return {r.Width(), r.Height()};
}

namespace {
// Names under which the enum properties are streamed.
[[maybe_unused]] const bool kDirEnum =
    RegisterEnum<TTipsDirection>("TTipsDirection", {"hdTop", "hdBottom", "hdCustom"});
[[maybe_unused]] const bool kVAEnum =
    RegisterEnum<TVerticalAlignment>("TVerticalAlignment", {"taAlignTop", "taAlignBottom", "taVerticalCenter"});
}  // namespace

KW_PUBLISHED(TKwSkinCustomTips, TComponent) {}

KW_PUBLISHED(TKwSkinTips, TKwSkinCustomTips) {
  using C = TKwSkinTips;
  // Never stored with the component.
  Property("About", &C::GetAbout, &C::SetAbout).Stored(false);
  Property("AlignmentHorizontal", &C::GetAlignmentHorizontal, &C::SetAlignmentHorizontal).Default(taLeftJustify);
  Property("AlignmentVertical", &C::GetAlignmentVertical, &C::SetAlignmentVertical).Default(taAlignTop);
  Property("TipsDirection", &C::GetTipsDirection, &C::SetTipsDirection).Default(hdTop);
  // Defaults match the field initializers, so unchanged values are not stored.
  ColorProperty("TipsColor", &C::GetTipsColor, &C::SetTipsColor).Default(11596287);
  ColorProperty("FrameColor", &C::GetFrameColor, &C::SetFrameColor).Default(700646);
  Property("TipsFont", &C::GetTipsFont, &C::SetTipsFont);
  Property("TitleFont", &C::GetTitleFont, &C::SetTitleFont);
  Property("PauseTime", &C::GetPauseTime, &C::SetPauseTime).Default(3500);
  Property("CloseButtonVisible", &C::GetCloseButtonVisible, &C::SetCloseButtonVisible).Default(true);
}

}  // namespace kw
