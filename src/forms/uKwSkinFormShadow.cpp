/*
 * Draws a form's soft drop shadow in an owned, non-activating layered window that sits directly
 * behind the form in the z-order. BuildFrom makes the image: it displaces the form's outline mask,
 * blurs it, cuts out the form's own area and premultiplies the result by the overall opacity.
 * Flush or StretchTo copies that image into the TKwLayeredPush bitmap, which UpdateLayeredWindow
 * puts on screen. The shadow window finds its TKwFormShadow through a window property set by
 * EnsureWindow. While resizable, its band of FExt pixels around the form turns presses into resize
 * commands for the owner. Update and Prebuild must set the owner and ensure the window before
 * building; Reposition only moves the window.
 */
#include "src/forms/uKwSkinFormShadow.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "platform/gfx/Blend.h"
#include "platform/gfx/Effects.h"
#include "platform/gfx/Polygons.h"
#include "platform/win/DefWindowProc.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"

namespace kw {

// Holds the result of the most recent registration attempt, not just the first one.
bool gClassReg = false;

namespace {

// A blur radius beyond this makes a window larger than any screen without a softer look.
constexpr int kMaxShadowSize = 250;

// Keeps the blur radius within 0 to kMaxShadowSize, so a negative size never reaches the margin or
// the blur.
int ClampSize(int Size) { return std::clamp(Size, 0, kMaxShadowSize); }

}  // namespace

// ---- the push bitmap ------------------------------------------------------------------------

TKwLayeredPush::~TKwLayeredPush() {
  if (FDC) DeleteDC(FDC);
  if (FBitmap) DeleteObject(FBitmap);
}

TBitmap32* TKwLayeredPush::Prepare(int W, int H) {
  TBitmap32* out = FBitmap ? GetBitmap32(FBitmap) : nullptr;
  // Reuses the bitmap only when both its size and its memory context already exist.
  if (out && FDC && out->GetWidth() == W && out->GetHeight() == H) {
    FW = W;
    FH = H;
    return out;
  }
  if (FDC) DeleteDC(FDC);
  if (FBitmap) DeleteObject(FBitmap);
  FDC = nullptr;
  // The old handle is overwritten here, so a failed allocation leaves FBitmap null and FDC null,
  // and every later Update returns false.
  FBitmap = CreateBitmap32(W, H);
  if (!FBitmap) return nullptr;
  FDC = CreateCompatibleDC(nullptr);
  SelectObject(FDC, FBitmap);
  FW = W;
  FH = H;
  return GetBitmap32(FBitmap);
}

TBitmap32* TKwLayeredPush::PrepareAtLeast(int W, int H) {
  TBitmap32* out = FBitmap ? GetBitmap32(FBitmap) : nullptr;
  // Grows only when too small, adding an eighth of each side: for 400 x 300 it allocates 450 x
  // 337. A later request of 430 x 320 reuses that bitmap.
  if (!out || !FDC || out->GetWidth() < W || out->GetHeight() < H) {
    // Room to grow a little, so that a drag outward does not reallocate at every step.
    const int gw = W + W / 8, gh = H + H / 8;
    if (!Prepare(gw, gh)) return nullptr;
    out = GetBitmap32(FBitmap);
  }
  // Set after Prepare, which stored the padded size, so Update shows only the requested top-left W
  // x H.
  FW = W;
  FH = H;
  return out;
}

bool TKwLayeredPush::Update(HWND Wnd, int Left, int Top, std::uint8_t ConstantAlpha) {
  if (!FDC || !Wnd) return false;
  POINT pos{Left, Top}, src{0, 0};
  SIZE size{FW, FH};
  // AC_SRC_ALPHA has the system read per-pixel alpha from premultiplied bits, and BuildFrom
  // produces exactly that.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, ConstantAlpha, AC_SRC_ALPHA};
  return UpdateLayeredWindow(Wnd, nullptr, &pos, &size, FDC, &src, 0, &blend, ULW_ALPHA) != FALSE;
}

// ---- free routines --------------------------------------------------------------------------

void BuildRoundRectMask(TBitmap32* Bitmap, int AWidth, int AHeight, int ARadius) {
  if (!Bitmap) return;
  // Negative sizes become zero, so the bitmap is always resized and cleared, even when nothing is
  // drawn.
  Bitmap->SetSize(std::max(0, AWidth), std::max(0, AHeight));
  Bitmap->Clear(0);
  if (AWidth <= 0 || AHeight <= 0) return;
  // A zero or negative radius gives a plain opaque rectangle without building a path.
  if (ARadius <= 0) {
    Bitmap->FillRectS(0, 0, AWidth, AHeight, 0xFF000000u);
    return;
  }
  TFlattenedPath path;
  path.RoundRect(TFloatRect{0, 0, double(AWidth), double(AHeight)}, ARadius, ARadius);
  PolyPolygonFS(*Bitmap, path.GetPath(), 0xFF000000u, pfAlternate);
}

// Corners are Ext x Ext squares. With Ext 20 and a 100 x 50 form, (5,5) gives top-left, (50,80)
// gives bottom, (50,30) is over the form and gives 0, and (130,30) reaches the last line and gives
// right.
int KwShadowHitDir(int Ext, int W, int H, int X, int Y) {
  if (W <= 0 || H <= 0) return 0;
  const int e = Ext;
  if (Y < e && X < e) return int(WMSZ_TOPLEFT);
  if (Y < e && X >= e + W) return int(WMSZ_TOPRIGHT);
  if (Y >= e + H && X < e) return int(WMSZ_BOTTOMLEFT);
  if (X >= e + W && Y >= e + H) return int(WMSZ_BOTTOMRIGHT);
  if (X < e) return int(WMSZ_LEFT);
  if (X < e + W && Y < e) return int(WMSZ_TOP);
  if (X < e + W && Y < e + H) return 0;
  if (X < e + W) return int(WMSZ_BOTTOM);
  return int(WMSZ_RIGHT);
}

// The cases pair the Windows WMSZ_ values: 1 and 2 are left and right, 3 and 6 top and bottom, 4
// and 8 the top-left and bottom-right diagonal, 5 and 7 the other diagonal.
int CursorForDir(int ADir) {
  switch (ADir) {
    case 1:
    case 2: return IDC_SIZEWE;
    case 3:
    case 6: return IDC_SIZENS;
    case 4:
    case 8: return IDC_SIZENWSE;
    case 5:
    case 7: return IDC_SIZENESW;
    default: return IDC_ARROW;
  }
}

bool RegisterShadowClass() {
  WNDCLASS wc;
  // The class table belongs to the window system, which may have been replaced since.
  if (GetClassInfo(SHADOW_CLASS, wc)) return gClassReg = true;
  // The class has no background brush because the layered update supplies every pixel.
  wc = WNDCLASS{};
  wc.style = 0;
  wc.lpfnWndProc = ShadowWndProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = nullptr;
  wc.lpszClassName = SHADOW_CLASS;
  gClassReg = RegisterClass(wc) != 0;
  return gClassReg;
}

LRESULT ShadowWndProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  // The property is set only after CreateWindowEx returns and is removed before destruction.
  // Messages outside that span see null and are treated as not resizable.
  auto* self = static_cast<TKwFormShadow*>(GetProp(Wnd, SHADOW_PROP));
  const bool resizable = self && self->GetResizable();
  switch (Msg) {
    // HTTRANSPARENT lets presses on a non-resizable shadow pass through to whatever lies beneath.
    case WM_NCHITTEST: return resizable ? HTCLIENT : HTTRANSPARENT;
    // Keeps focus on the form when the shadow is clicked.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_LBUTTONDOWN: {
      if (!resizable || !self->GetOwner()) return 0;
      const int dir = self->HitDir(GET_X_LPARAM(L), GET_Y_LPARAM(L));
      if (dir != 0) {
        // Capture is released so that the owner's size loop, started by SC_SIZE plus the WMSZ_
        // direction, can take the mouse.
        ReleaseCapture();
        PostMessage(self->GetOwner(), WM_SYSCOMMAND, SC_SIZE + WPARAM(dir), 0);
      }
      return 0;
    }
    case WM_SETCURSOR: {
      if (!resizable) break;
      POINT p;
      GetCursorPos(p);
      ScreenToClient(Wnd, p);
      const int dir = self->HitDir(p.X, p.Y);
      if (dir == 0) break;
      SetCursor(LoadCursor(nullptr, CursorForDir(dir)));
      // Returning 1 stops DefWindowProc from putting back the class arrow. Over the form itself
      // (dir 0), the default handling applies.
      return 1;
    }
    default: break;
  }
  return DefWindowProc(Wnd, Msg, W, L);
}

// ---- the shadow -----------------------------------------------------------------------------

TKwFormShadow::TKwFormShadow() : FBmp(std::make_unique<TBitmap32>()) { FBmp->SetDrawMode(dmBlend); }

TKwFormShadow::~TKwFormShadow() {
  // Destroys the window only while the window system is still installed.
  if (FWnd && WinSysInstalled() && IsWindow(FWnd)) {
    RemoveProp(FWnd, SHADOW_PROP);
    DestroyWindow(FWnd);
  }
}

void TKwFormShadow::EnsureWindow() {
  // The window dies with its owner's window; a new owner window gets a new shadow window.
  if (FWnd && IsWindow(FWnd) && GetWindow(FWnd, GW_OWNER) == FOwner) return;
  if (FWnd && IsWindow(FWnd)) {
    RemoveProp(FWnd, SHADOW_PROP);
    DestroyWindow(FWnd);
  }
  FWnd = nullptr;
  if (!RegisterShadowClass()) return;
  // Created at zero size: the first UpdateLayeredWindow gives it its position and size.
  FWnd = CreateWindowEx(WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW, SHADOW_CLASS, "", WS_POPUP, 0, 0, 0, 0,
                        FOwner);
  if (FWnd) SetProp(FWnd, SHADOW_PROP, this);
}

bool TKwFormShadow::CanShow() const { return IsCompositionEnabled() != FALSE; }

void TKwFormShadow::BuildFrom(const TBitmap32* AMask, int AFormW, int AFormH) {
  if (!AMask || AMask->Empty() || AFormW <= 0 || AFormH <= 0) return;
  const int size = ClampSize(FSize);
  // The margin holds the offset and the blur's whole reach (three passes of a third of the
  // size each, rounded), so the soft edge is never cut off.
  FExt = std::abs(FOffsetX) + std::abs(FOffsetY) + 2 * size + 2;
  const int e = FExt;
  const int bw = AFormW + 2 * e, bh = AFormH + 2 * e;
  FBmp->SetSize(bw, bh);
  FBmp->Clear(0);
  // Only the overlap of form and mask is read, so a smaller mask never reads past its own rows.
  const int cw = std::min(AFormW, AMask->GetWidth()), ch = std::min(AFormH, AMask->GetHeight());
  // Only the colour's RGB is used; the shadow's alpha comes from the mask and from FAlpha.
  const TColor32 rgb = FColor & 0x00FFFFFFu;
  // Silhouette, displaced by the offset.
  for (int r = 0; r < ch; ++r) {
    const TColor32* m = AMask->GetScanLine(r);
    // The margin is at least the sum of both absolute offsets, so the displaced row and column
    // never go below zero.
    TColor32* out = FBmp->GetScanLine(e + FOffsetY + r) + e + FOffsetX;
    for (int c = 0; c < cw; ++c)
      if (const TColor32 a = m[c] >> 24) out[c] = (a << 24) | rgb;
  }
  FastBlur(*FBmp, size);
  // Cut-out: nothing of the shadow lies under the form itself.
  for (int r = 0; r < ch; ++r) {
    const TColor32* m = AMask->GetScanLine(r);
    TColor32* out = FBmp->GetScanLine(e + r) + e;
    for (int c = 0; c < cw; ++c) {
      const TColor32 a = m[c] >> 24;
      if (!a) continue;
      // Scales the blurred alpha by the mask's transparency: a fully opaque mask pixel leaves 0,
      // and an edge pixel of 128 keeps about half.
      const TColor32 na = (255 - a) * (out[c] >> 24) / 255;
      out[c] = (out[c] & 0x00FFFFFFu) | (na << 24);
    }
  }
  // Overall opacity, then premultiplied for the window system.
  const std::uint32_t alpha = FAlpha;
  for (int y = 0; y < bh; ++y) {
    TColor32* p = FBmp->GetScanLine(y);
    for (int x = 0; x < bw; ++x) {
      const TColor32 c = p[x];
      // With FAlpha 110 and a pixel alpha of 200, the effective alpha is 86, and each channel is
      // scaled by 86/255.
      const std::uint32_t ea = alpha * (c >> 24) / 255;
      if (!ea) {
        p[x] = 0;
        continue;
      }
      const std::uint32_t rr = ea * ((c >> 16) & 0xFF) / 255, gg = ea * ((c >> 8) & 0xFF) / 255,
                          bb = ea * (c & 0xFF) / 255;
      p[x] = (ea << 24) | (rr << 16) | (gg << 8) | bb;
    }
  }
  FBmp->Changed();
  // FLastW/FLastH keep the size the image was built for; StretchTo later changes only
  // FFormW/FFormH.
  FLastW = FFormW = AFormW;
  FLastH = FFormH = AFormH;
}

void TKwFormShadow::PlaceBelowOwner(UINT ExtraFlags) {
  if (!FWnd) return;
  // Passing FOwner as the insert-after window places the shadow directly behind the form without
  // moving or resizing it.
  SetWindowPos(FWnd, FOwner, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | ExtraFlags);
}

void TKwFormShadow::Flush(int AScreenLeft, int AScreenTop) {
  if (!FWnd || !IsWindow(FWnd) || FBmp->Empty()) return;
  // Without composition, a layered shadow could only be a hard cut-out, so it is hidden instead.
  if (!CanShow()) {
    Hide();
    return;
  }
  // Flush pushes at the image's exact size, unlike StretchTo, which reuses a larger bitmap.
  TBitmap32* out = FPush.Prepare(FBmp->GetWidth(), FBmp->GetHeight());
  if (!out) return;
  std::copy_n(FBmp->GetBits(), std::size_t(FBmp->GetWidth()) * FBmp->GetHeight(), out->GetBits());
  // Moving the window up-left by FExt lines the image's inner area up with the form's top-left.
  FPush.Update(FWnd, AScreenLeft - FExt, AScreenTop - FExt, 255);
  PlaceBelowOwner(SWP_SHOWWINDOW);
}

void TKwFormShadow::Update(HWND AOwner, int AScreenLeft, int AScreenTop, const TBitmap32* AMask, int AFormW,
                           int AFormH) {
  // The owner must be set before EnsureWindow, which compares it with the existing window's owner.
  FOwner = AOwner;
  EnsureWindow();
  BuildFrom(AMask, AFormW, AFormH);
  Flush(AScreenLeft, AScreenTop);
}

void TKwFormShadow::Prebuild(HWND AOwner, const TBitmap32* AMask, int AFormW, int AFormH) {
  FOwner = AOwner;
  EnsureWindow();
  // Builds without showing; a later ShowAt or Flush puts the image on screen.
  BuildFrom(AMask, AFormW, AFormH);
}

void TKwFormShadow::Reposition(int AScreenLeft, int AScreenTop) {
  if (!FWnd) return;
  // Moves the window and keeps its z-order slot behind the owner, but sends no new image.
  SetWindowPos(FWnd, FOwner, AScreenLeft - FExt, AScreenTop - FExt, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

// Nine pieces of the old image on the new size; the centre stays clear:
//
//   +---+-----------+---+        +---+-------------------+---+
//   | C |   top     | C |        | C |  top, stretched   | C |
//   +---+-----------+---+   ->   +---+-------------------+---+
//   | L |           | R |        | L |                   | R |  (L, R stretched vertically)
//   +---+-----------+---+        +---+-------------------+---+
//   | C |  bottom   | C |        | C | bottom, stretched | C |
//   +---+-----------+---+        +---+-------------------+---+
void TKwFormShadow::StretchTo(int AScreenLeft, int AScreenTop, int AFormW, int AFormH) {
  if (!FWnd || !IsWindow(FWnd) || FBmp->Empty() || AFormW <= 0 || AFormH <= 0) return;
  // Stored even when hidden, so hit-testing follows the new size.
  FFormW = AFormW;
  FFormH = AFormH;
  if (!CanShow()) {
    Hide();
    return;
  }
  const int e = FExt;
  const int sw = AFormW + 2 * e, sh = AFormH + 2 * e;
  const int sw0 = FBmp->GetWidth(), sh0 = FBmp->GetHeight();
  TBitmap32* out = FPush.PrepareAtLeast(sw, sh);
  if (!out) return;
  // The nine-piece copy needs a non-empty middle in both the old and the new image. Otherwise the
  // whole image is scaled instead.
  if (2 * e < sw && 2 * e < sh && 2 * e < sw0 && 2 * e < sh0) {
    // Only the centre is cleared; the edge rows and the side strips below overwrite every other
    // visible pixel.
    out->FillRectS(e, e, sw - e, sh - e, 0);  // the rest is written below
    // Nearest-neighbour copies by rows: the pieces are uniform along their stretch axis.
    const int mid0 = sw0 - 2 * e, mid = sw - 2 * e, midH0 = sh0 - 2 * e, midH = sh - 2 * e;
    auto edgeRow = [&](int SrcY, int DstY) {
      const TColor32* in = FBmp->GetScanLine(SrcY);
      TColor32* o = out->GetScanLine(DstY);
      std::copy_n(in, e, o);
      // Maps each new middle column to an old one: with mid0 300 and mid 450, x 300 reads old
      // column e + 200. The 64-bit product avoids overflow.
      for (int x = 0; x < mid; ++x) o[e + x] = in[e + int(std::int64_t(x) * mid0 / mid)];
      std::copy_n(in + sw0 - e, e, o + sw - e);
    };
    for (int y = 0; y < e; ++y) {
      edgeRow(y, y);
      edgeRow(sh0 - e + y, sh - e + y);
    }
    for (int y = 0; y < midH; ++y) {
      // Each side row is taken from the proportionally matching old row, so the left and right
      // strips stretch vertically.
      const TColor32* in = FBmp->GetScanLine(e + int(std::int64_t(y) * midH0 / midH));
      TColor32* o = out->GetScanLine(e + y);
      std::copy_n(in, e, o);
      std::copy_n(in + sw0 - e, e, o + sw - e);
    }
  } else {
    out->FillRectS(0, 0, sw, sh, 0);
    const TDrawMode oldMode = FBmp->GetDrawMode();
    // Opaque mode copies the premultiplied pixels, alpha included, instead of blending them onto
    // the cleared target; the old mode is restored afterwards.
    FBmp->SetDrawMode(dmOpaque);
    out->Draw(TRect(0, 0, sw, sh), FBmp->GetBoundsRect(), *FBmp);
    FBmp->SetDrawMode(oldMode);
  }
  FPush.Update(FWnd, AScreenLeft - e, AScreenTop - e, 255);
  PlaceBelowOwner(SWP_SHOWWINDOW);
}

void TKwFormShadow::Hide() {
  if (FWnd && IsWindowVisible(FWnd)) ShowWindow(FWnd, SW_HIDE);
}

void TKwFormShadow::ShowBelow(HWND AOwner) {
  FOwner = AOwner;
  // Shows only the image pushed earlier; nothing is rebuilt here.
  if (!FWnd || !CanShow()) return;
  PlaceBelowOwner(SWP_SHOWWINDOW);
}

}  // namespace kw
