/*
 * Implements the drop hint window. The three setters store a value and, only when it changes, call
 * DoChanged, which updates the click-through bit on a live window and repaints. ReDraw builds the
 * picture in FPicture: the layer colour at the layer alpha, the owner's tip text centred, and a
 * dashed frame on the window's edges. It then premultiplies that picture into a cached bitmap
 * selected into a memory DC and pushes it with UpdateLayeredWindow. CreateWnd and Resize repaint.
 * A 100 ms timer hides the form once no file drag is running and the left button is not held over
 * the bound control's form.
 */
#include "src/composite/frmDragFilesLayer.h"

#include "platform/classes/ColorNames.h"
#include "platform/gfx/Blend.h"
#include "platform/gfx/Polygons.h"
#include "platform/text/TextFlags.h"
#include "platform/vcl/CanvasText.h"
#include "platform/win/DropTarget.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"
#include "platform/win/Window.h"
#include "src/composite/uKwSkinDragFiles.h"
#include "src/resources/uKwComm.h"

namespace kw {

namespace {
constexpr double kFrameWidth = 8;  // half of it lies outside the window
// Alternating dash and gap lengths in pixels for BuildDashedLine.
const std::vector<double> kFrameDashes = {7, 5, 7, 5};
}  // namespace

TDragFilesLayerForm::TDragFilesLayerForm(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsNone);
  SetScaled(false);
  SetCaption("DragFilesLayerForm");
  tmr1 = new TTimer(this);
  tmr1->SetInterval(100);
  tmr1->SetOnTimer([this](TObject*) { TimerTick(); });
}

TDragFilesLayerForm::~TDragFilesLayerForm() {
  // The DC is deleted first, so the bitmap is no longer selected into it when it is deleted.
  if (FPushDC) DeleteDC(FPushDC);
  if (FPushBitmap) DeleteObject(FPushBitmap);
}

void TDragFilesLayerForm::SetLayerAlpha(std::uint8_t Value) {
  // An unchanged value returns early, so it causes no repaint.
  if (FLayerAlpha == Value) return;
  FLayerAlpha = Value;
  DoChanged();
}

void TDragFilesLayerForm::SetLayerColor(TColor Value) {
  if (FLayerColor == Value) return;
  FLayerColor = Value;
  DoChanged();
}

void TDragFilesLayerForm::SetLayerTransparent(bool Value) {
  if (FLayerTransparent == Value) return;
  FLayerTransparent = Value;
  DoChanged();
}

void TDragFilesLayerForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // A tool window above everything that never takes the focus from the form it covers.
  Params.Style &= ~WS_SYSMENU;
  Params.ExStyle |= WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  // CreateParams only applies when the window is created; a later change to FLayerTransparent goes
  // through DoChanged.
  if (FLayerTransparent) Params.ExStyle |= WS_EX_TRANSPARENT;
}

void TDragFilesLayerForm::CreateWnd() {
  TForm::CreateWnd();
  // The form sets its own layering from its alpha settings: ours goes on after it.
  const HWND h = GetHandle();
  SetWindowLongPtr(h, GWL_EXSTYLE, GetWindowLongPtr(h, GWL_EXSTYLE) | WS_EX_LAYERED);
  // Paints now, because any ReDraw called before the handle existed returned without drawing.
  ReDraw();
}

void TDragFilesLayerForm::Resize() {
  TForm::Resize();
  // A new size makes ReDraw reallocate the pushed bitmap to match.
  ReDraw();
}

void TDragFilesLayerForm::DoChanged() {
  if (HandleAllocated()) {
    const HWND h = GetHandle();
    const LONG_PTR ex = GetWindowLongPtr(h, GWL_EXSTYLE);
    // Only WS_EX_TRANSPARENT is toggled; the other extended-style bits, including WS_EX_LAYERED,
    // are kept.
    SetWindowLongPtr(h, GWL_EXSTYLE, FLayerTransparent ? ex | WS_EX_TRANSPARENT : ex & ~LONG_PTR(WS_EX_TRANSPARENT));
  }
  ReDraw();
}

void TDragFilesLayerForm::ReDraw() {
  // Without a handle the setters only store their values; CreateWnd paints later.
  if (!HandleAllocated() || IsDesigning()) return;
  const int W = GetWidth(), H = GetHeight();
  if (W <= 0 || H <= 0) return;
  FPicture.SetSize(W, H);
  const TColor rgb = ColorToRGB(FLayerColor);
  // TColor keeps red in its low byte, so 0x0000FF gives Color32(255, 0, 0, FLayerAlpha); with the
  // default alpha of 0 only the text and frame are visible.
  FPicture.Clear(Color32(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF, FLayerAlpha));
  // Without a TKwSkinDragFile owner, only the colour fill is drawn.
  if (auto* owner = dynamic_cast<TKwSkinDragFile*>(GetOwner())) {
    TFont font;
    CopyFont(owner->GetTipFont(), &font);
    // The tip font is scaled for the DPI of the bound control.
    if (owner->GetBindingControl()) SetDPIScaledFont(owner->GetBindingControl(), &font);
    TRect r{0, 0, W, H};
    CanvasDrawText(&FPicture, font, owner->GetTipText(), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                   Color32(ColorToRGB(font.GetColor())), std::nullopt);
    const TArrayOfFloatPoint outline = {{0, 0}, {double(W), 0}, {double(W), double(H)}, {0, double(H)}};
    PolyPolylineFS(FPicture, BuildDashedLine(outline, kFrameDashes, 0, true),
                   Color32(ColorToRGB(owner->GetHighLightDotLineColor())), false, kFrameWidth, jsMiter, esButt);
  }
  TBitmap32* out = FPushBitmap ? GetBitmap32(FPushBitmap) : nullptr;
  // The bitmap and DC are rebuilt only when missing or the wrong size; if the new bitmap can't be
  // read back, nothing is pushed.
  if (!out || out->GetWidth() != W || out->GetHeight() != H) {
    if (FPushDC) DeleteDC(FPushDC);
    if (FPushBitmap) DeleteObject(FPushBitmap);
    FPushBitmap = CreateBitmap32(W, H);
    FPushDC = CreateCompatibleDC(nullptr);
    SelectObject(FPushDC, FPushBitmap);
    out = GetBitmap32(FPushBitmap);
    if (!out) return;
  }
  // The window system takes premultiplied pixels.
  for (int y = 0; y < H; ++y) {
    const TColor32* in = FPicture.GetScanLine(y);
    TColor32* o = out->GetScanLine(y);
    // For example, a straight (255, 0, 0, 128) pixel becomes about (128, 0, 0, 128).
    for (int x = 0; x < W; ++x) o[x] = Premultiply(in[x]);
  }
  RECT wr{};
  // Passing the window's own top-left keeps the window where it is while its pixels are replaced.
  GetWindowRect(GetHandle(), wr);
  POINT pos{wr.Left, wr.Top}, src{0, 0};
  SIZE size{W, H};
  // The constant alpha is 255, so the per-pixel alpha alone decides the blending.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  UpdateLayeredWindow(GetHandle(), nullptr, &pos, &size, FPushDC, &src, 0, &blend, ULW_ALPHA);
}

void TDragFilesLayerForm::TimerTick() {
  // The hint stays while the drag goes on, or while the button is held inside the form.
  if (FileDragInProgress()) return;
  auto* owner = dynamic_cast<TKwSkinDragFile*>(GetOwner());
  TWinControl* ctrl = owner ? owner->GetBindingControl() : nullptr;
  TCustomForm* form = ctrl ? ctrl->GetParentForm() : nullptr;
  if (form) {
    POINT p{};
    GetCursorPos(p);
    const TRect b{form->GetLeft(), form->GetTop(), form->GetLeft() + form->GetWidth(),
                  form->GetTop() + form->GetHeight()};
    // The high bit of GetAsyncKeyState is set while the left button is down.
    if (b.Contains(p) && (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
  }
  // The timer is stopped first, so the hide runs only once.
  tmr1->SetEnabled(false);
  if (owner)
    owner->DoHideDragFilesLayer();
  else
    Hide();
}

}  // namespace kw
