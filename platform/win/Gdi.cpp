// Device contexts and drawing. Sections: DC lifetime | objects | attributes and clipping |
// the clip walk | fills and blits | lines and shapes | regions.
#include "platform/win/Gdi.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/text/DrawText.h"
#include "platform/win/DeviceBits.h"
#include "platform/win/SysServices.h"
#include "platform/win/WinInternal.h"

namespace kw {

using namespace detail;

namespace {

// Every helper here reaches the installed window system through this accessor, so DCs, GDI objects
// and stock objects all live in that one system's tables.
TWinSystem& S() { return WinSys(); }

// A new DC starts with the stock white brush, black pen and default GUI font. Callers set only the
// fields that differ: Wnd and Base for window DCs, Memory and Bitmap for memory DCs.
std::unique_ptr<TDCRec> NewDCRec() {
  auto d = std::make_unique<TDCRec>();
  auto& s = S();
  d->State.Brush = s.Stock(WHITE_BRUSH);
  d->State.Pen = s.Stock(BLACK_PEN);
  d->State.Font = s.Stock(DEFAULT_GUI_FONT);
  return d;
}

// Client picks the visible region of the client area or of the whole window. That region is fixed
// when the DC is made and held in Base, and DeviceOrigin receives the offset of the window's
// origin in its surface. A null Wnd gives a DC with no target, and a stale handle gives nullptr.
HDC WindowDC(HWND Wnd, bool Client) {
  auto& s = S();
  auto d = NewDCRec();
  if (!Wnd) return s.NewDC(std::move(d));  // screen DC: no target
  TWindowRec* w = s.Find(Wnd);
  if (!w) return nullptr;
  d->Wnd = Wnd;
  d->Base = VisibleRegion(w, Client, d->DeviceOrigin);
  // The surface is asked for once here. Its pointer is not kept, because Target looks it up again
  // on every drawing call.
  s.SurfaceOf(w);
  return s.NewDC(std::move(d));
}

// The bitmap a DC draws into, or nullptr (screen DC, stale window).
TBitmap32* Target(TDCRec* D) {
  // A memory DC draws into its selected bitmap object. A window DC draws into its window's
  // surface, so a window destroyed after GetDC leaves the DC without a target, and drawing calls
  // then fail or do nothing.
  auto& s = S();
  if (D->Memory) {
    TGdiObject* o = s.FindGdi(D->Bitmap);
    return o && o->Bitmap ? o->Bitmap.get() : nullptr;
  }
  TWindowRec* w = s.Find(D->Wnd);
  return w ? s.SurfaceOf(w) : nullptr;
}

// Effective clip in target coordinates.
TRegion ClipOf(TDCRec* D, TBitmap32* T) {
  // A memory DC starts from the whole bitmap. A window DC starts from the visible region captured
  // at creation, cut to the current surface size in case the surface has since shrunk.
  TRegion r = D->Memory ? TRegion(T->GetBoundsRect()) : D->Base;
  if (!D->Memory) r.Intersect(T->GetBoundsRect());
  if (D->State.Clip) {
    // The selected clip is kept in device coordinates. It is shifted by DeviceOrigin only, not by
    // the viewport origin, so a later SetViewportOrgEx does not move it.
    TRegion c = *D->State.Clip;
    c.Offset(D->DeviceOrigin.X, D->DeviceOrigin.Y);
    r.Intersect(c);
  }
  return r;
}

// Logical -> target coordinates.
TPoint ToTarget(TDCRec* D, TPoint P) { return P + D->State.Origin + D->DeviceOrigin; }
TRect ToTarget(TDCRec* D, TRect R) {
  // For example, viewport origin (10,5) and DeviceOrigin (3,20) map the logical point (1,1) to
  // target (14,26).
  TPoint o = D->State.Origin + D->DeviceOrigin;
  return R.Offsetted(o.X, o.Y);
}

// Calls F(rect) for each clip rectangle meeting R (target coordinates).
// Window DCs remember what they drew, for the present that follows.
void NoteDrawn(TDCRec* D, const TRect& R) {
  // Memory DCs keep no record. For window DCs the rectangles collect in Drawn, and ReleaseDC hands
  // them to the window.
  if (!D->Memory && !R.IsEmpty()) D->Drawn.Union(R);
}

template <typename F>
void ForClip(TDCRec* D, TBitmap32* T, const TRect& R, F&& Fn) {
  // The loop skips bands above R and stops at the first band below it, which needs the clip bands
  // in ascending Top order. Each span is cut to R before Fn sees it, so Fn only writes pixels that
  // are both inside the clip and inside R.
  TRegion clip = ClipOf(D, T);
  for (auto& band : clip.GetBands()) {
    if (band.Bottom <= R.Top) continue;
    if (band.Top >= R.Bottom) break;
    for (auto& sp : band.Spans) {
      TRect x = IntersectRect({sp.Left, band.Top, sp.Right, band.Bottom}, R);
      if (x.IsEmpty()) continue;
      NoteDrawn(D, x);
      Fn(x);
    }
  }
}

// Same, for an arbitrary region (target coordinates).
template <typename F>
void ForClipRegion(TDCRec* D, TBitmap32* T, const TRegion& Shape, F&& Fn) {
  // The whole clipped shape goes into Drawn at once instead of span by span, because every span of
  // it will be painted.
  TRegion r = TRegion::Combine(ClipOf(D, T), Shape, RGN_AND);
  if (!D->Memory) D->Drawn.Union(r);
  for (auto& band : r.GetBands())
    for (auto& sp : band.Spans) Fn(TRect(sp.Left, band.Top, sp.Right, band.Bottom));
}

bool BrushColor(TDCRec* D, HBRUSH B, TColor32& Out) {
  auto& s = S();
  std::uintptr_t v = reinterpret_cast<std::uintptr_t>(B);
  // Handles 1 through COLOR_ENDCOLORS are system colour brushes, encoded as index + 1 by
  // GetSysColorBrush. For example, GetSysColorBrush(5) yields handle 6, which paints
  // GetSysColor(5).
  if (v >= 1 && v <= COLOR_ENDCOLORS) {  // (HBRUSH)(COLOR_x + 1)
    Out = ColorRefToPixel(GetSysColor(int(v - 1)));
    return true;
  }
  TGdiObject* o = s.FindGdi(B);
  if (!o || o->Kind != gkBrush || o->Null) return false;
  // A brush colour of CLR_INVALID means the DC's own brush colour, set by SetDCBrushColor. Without
  // a DC it falls back to white.
  COLORREF c = o->Color == CLR_INVALID ? (D ? D->State.DCBrushColor : 0xFFFFFF) : o->Color;
  Out = ColorRefToPixel(c);
  return true;
}

bool PenColor(TDCRec* D, TColor32& Out, int& Width) {
  TGdiObject* o = S().FindGdi(D->State.Pen);
  if (!o || o->Kind != gkPen || o->Null) return false;
  // A pen colour of CLR_INVALID means the DC pen colour. The width is never below 1.
  Out = ColorRefToPixel(o->Color == CLR_INVALID ? D->State.DCPenColor : o->Color);
  Width = std::max(1, o->Width);
  return true;
}

void FillTarget(TBitmap32* T, const TRect& R, TColor32 C) {
  // R must already lie inside T. Callers pass only rectangles cut by ForClip or ForClipRegion.
  for (int y = R.Top; y < R.Bottom; ++y) std::fill_n(T->GetScanLine(y) + R.Left, R.Width(), C);
}

// This is a rounded division by 255 without a divide. For example, V = 255*255 = 65025 gives
// (65153 + 254) >> 8 = 255, and V = 128*255 gives 128.
inline std::uint32_t Div255(std::uint32_t V) { return (V + 128 + ((V + 128) >> 8)) >> 8; }

// Premultiplied source-over with constant alpha CA (0..255).
inline TColor32 BlendOver(TColor32 Src, TColor32 Dst, std::uint32_t CA) {
  // The source's alpha is scaled by CA. A result of 0 leaves the destination untouched, and the
  // destination keeps weight 255 - sa. For example, opaque white over opaque black with CA 128
  // gives sa 128, each colour channel 128 + 0, and alpha 128 + 127 = 255, which is 0xFF808080.
  std::uint32_t sa = Div255((Src >> 24) * CA);
  if (sa == 0) return Dst;
  std::uint32_t inv = 255 - sa;
  std::uint32_t rb = Div255(((Src >> 16) & 0xFF) * CA) + Div255(((Dst >> 16) & 0xFF) * inv);
  std::uint32_t g = Div255(((Src >> 8) & 0xFF) * CA) + Div255(((Dst >> 8) & 0xFF) * inv);
  std::uint32_t b = Div255((Src & 0xFF) * CA) + Div255((Dst & 0xFF) * inv);
  std::uint32_t a = sa + Div255((Dst >> 24) * inv);
  // Each channel is clamped to 255 because a premultiplied source with colour above its alpha can
  // push the sum past 255.
  return (std::min(a, 255u) << 24) | (std::min(rb, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
}

TColor32 ApplyRop(DWORD Rop, TColor32 S, TColor32 D, TColor32 P) {
  // Every logical operation forces alpha to opaque, so a bitwise result never leaves a pixel
  // partly transparent. A code missing from this table behaves as SRCCOPY.
  switch (Rop) {
    case SRCCOPY: return S;
    case SRCPAINT: return (S | D) | 0xFF000000u;
    case SRCAND: return (S & D) | 0xFF000000u;
    case SRCINVERT: return (S ^ D) | 0xFF000000u;
    case NOTSRCCOPY: return ~S | 0xFF000000u;
    case PATCOPY: return P;
    case PATINVERT: return (P ^ D) | 0xFF000000u;
    case DSTINVERT: return ~D | 0xFF000000u;
    case BLACKNESS: return 0xFF000000u;
    case WHITENESS: return 0xFFFFFFFFu;
  }
  return S;
}

}  // namespace

// ---- DC lifetime --------------------------------------------------------------------------

HDC GetDC(HWND Wnd) { return WindowDC(Wnd, true); }
// The window DC covers the non-client frame as well as the client area.
HDC GetWindowDC(HWND Wnd) { return WindowDC(Wnd, false); }

int ReleaseDC(HWND, HDC DC) {
  // Once the window system is uninstalled this returns 0 without touching any table. Memory DCs
  // are refused here and need DeleteDC. The HWND argument is not used, because the DC records its
  // own window.
  if (!WinSysInstalled()) return 0;
  auto& s = S();
  TDCRec* d = s.FindDC(DC);
  if (!d || d->Memory) return 0;
  // Before the DC is freed, the rectangles it drew are passed to its window, if that window still
  // exists.
  if (TWindowRec* w = d->Wnd ? s.Find(d->Wnd) : nullptr) detail::NoteDrawn(w, d->Drawn);
  s.FreeDC(DC);
  return 1;
}

HWND WindowFromDC(HDC DC) {
  TDCRec* d = S().FindDC(DC);
  return d ? d->Wnd : nullptr;
}

HDC CreateCompatibleDC(HDC) {
  auto& s = S();
  auto d = NewDCRec();
  d->Memory = true;
  // The default bitmap is the stock object at index -1. GetStockObject refuses negative indices,
  // so callers cannot obtain it, and GetBitmap32 refuses stock objects.
  d->DefaultBitmap = s.Stock(-1);
  d->Bitmap = d->DefaultBitmap;
  return s.NewDC(std::move(d));
}

BOOL DeleteDC(HDC DC) {
  if (!WinSysInstalled()) return FALSE;
  auto& s = S();
  TDCRec* d = s.FindDC(DC);
  if (!d) return FALSE;
  // Releasing the selection count lets the bitmap be selected into another DC after this one is
  // gone.
  if (d->Memory)
    if (TGdiObject* b = s.FindGdi(d->Bitmap)) b->SelectedIn = std::max(0, b->SelectedIn - 1);
  s.FreeDC(DC);
  return TRUE;
}

int SaveDC(HDC DC) {
  TDCRec* d = S().FindDC(DC);
  if (!d) return 0;
  // The return value is the 1-based depth of the saved state, which RestoreDC accepts back.
  d->Saved.push_back(d->State);
  return int(d->Saved.size());
}

BOOL RestoreDC(HDC DC, int Saved) {
  TDCRec* d = S().FindDC(DC);
  if (!d) return FALSE;
  int n = int(d->Saved.size());
  // A negative value counts back from the newest state. With three states saved, -1 restores the
  // third, and 2 restores the second. Every state above the target is dropped along with the
  // target itself.
  int target = Saved < 0 ? n + Saved + 1 : Saved;
  if (target < 1 || target > n) return FALSE;
  d->State = d->Saved[target - 1];
  d->Saved.resize(target - 1);
  return TRUE;
}

// ---- objects ------------------------------------------------------------------------------

HGDIOBJ GetStockObject(int Index) { return Index < 0 ? nullptr : S().Stock(Index); }

HBRUSH CreateSolidBrush(COLORREF Color) {
  auto o = std::make_unique<TGdiObject>();
  o->Kind = gkBrush;
  // Only the low 24 bits are kept, so a CLR_INVALID colour passed in is not kept as the DC-colour
  // marker.
  o->Color = Color & 0xFFFFFF;
  return S().NewGdi(std::move(o));
}

// This object is not created. The index is encoded in the handle value, and BrushColor decodes it,
// so such handles are never found in the GDI table and never need deleting.
HBRUSH GetSysColorBrush(int Index) { return reinterpret_cast<HBRUSH>(std::uintptr_t(Index + 1)); }

HPEN CreatePen(int Style, int Width, COLORREF Color) {
  auto o = std::make_unique<TGdiObject>();
  o->Kind = gkPen;
  o->Color = Color & 0xFFFFFF;
  o->Width = std::max(1, Width);
  o->Null = Style == PS_NULL;
  return S().NewGdi(std::move(o));
}

HBITMAP CreateBitmap32(int Width, int Height) {
  // Sizes are checked in 64-bit arithmetic so a large product cannot overflow. More than 2^28
  // pixels, or a negative side, gives nullptr, while a zero side is allowed.
  if (Width < 0 || Height < 0 || std::int64_t(Width) * Height > (std::int64_t(1) << 28)) return nullptr;
  auto o = std::make_unique<TGdiObject>();
  o->Kind = gkBitmap;
  o->Bitmap = std::make_unique<TBitmap32>(Width, Height);
  return S().NewGdi(std::move(o));
}

HBITMAP CreateCompatibleBitmap(HDC, int Width, int Height) { return CreateBitmap32(Width, Height); }

TBitmap32* GetBitmap32(HBITMAP Bitmap) {
  TGdiObject* o = S().FindGdi(Bitmap);
  return o && o->Kind == gkBitmap && !o->Stock ? o->Bitmap.get() : nullptr;
}

HGDIOBJ SelectObject(HDC DC, HGDIOBJ Obj) {
  auto& s = S();
  TDCRec* d = s.FindDC(DC);
  TGdiObject* o = s.FindGdi(Obj);
  if (!d || !o) return nullptr;
  HGDIOBJ old = nullptr;
  switch (o->Kind) {
    case gkBrush: old = d->State.Brush, d->State.Brush = Obj; break;
    case gkPen: old = d->State.Pen, d->State.Pen = Obj; break;
    case gkFont: old = d->State.Font, d->State.Font = Obj; break;
    case gkBitmap: {
      // Bitmaps go only into memory DCs.
      if (!d->Memory) return nullptr;
      // A bitmap selected into another DC is refused. Stock bitmaps are exempt, as is selecting
      // the same bitmap again, where the decrement and increment below leave its count unchanged.
      if (o->SelectedIn > 0 && !o->Stock && d->Bitmap != Obj) return nullptr;  // one DC at a time
      old = d->Bitmap;
      if (TGdiObject* b = s.FindGdi(old)) b->SelectedIn = std::max(0, b->SelectedIn - 1);
      d->Bitmap = Obj;
      o->SelectedIn++;
      break;
    }
    case gkRegion: {
      // Selecting a region sets the clip and returns the region kind cast to a handle, not a
      // previous object.
      int r = SelectClipRgn(DC, Obj);
      return reinterpret_cast<HGDIOBJ>(std::intptr_t(r));
    }
  }
  return old;
}

HGDIOBJ GetCurrentObject(HDC DC, int Kind) {
  TDCRec* d = S().FindDC(DC);
  if (!d) return nullptr;
  // Kind is compared against the internal gk kinds. A window DC has no bitmap to report.
  switch (Kind) {
    case gkBrush: return d->State.Brush;
    case gkPen: return d->State.Pen;
    case gkFont: return d->State.Font;
    case gkBitmap: return d->Memory ? d->Bitmap : nullptr;
  }
  return nullptr;
}

BOOL DeleteObject(HGDIOBJ Obj) {
  if (!WinSysInstalled()) return FALSE;
  return S().DeleteGdi(Obj) ? TRUE : FALSE;
}

// ---- attributes and clipping --------------------------------------------------------------

#define KW_DC_ATTR(Setter, Getter, Type, Field)    \
  Type Setter(HDC DC, Type V) {                    \
    TDCRec* d = S().FindDC(DC);                    \
    if (!d) return Type(CLR_INVALID);              \
    Type old = d->State.Field;                     \
    d->State.Field = V;                            \
    return old;                                    \
  }                                                \
  Type Getter(HDC DC) {                            \
    TDCRec* d = S().FindDC(DC);                    \
    return d ? d->State.Field : Type(CLR_INVALID); \
  }
// Each generated setter returns the previous value. On a stale DC both setter and getter return
// CLR_INVALID cast to the field's type, including the int background mode.
KW_DC_ATTR(SetTextColor, GetTextColor, COLORREF, TextColor)
KW_DC_ATTR(SetBkColor, GetBkColor, COLORREF, BkColor)
KW_DC_ATTR(SetBkMode, GetBkMode, int, BkMode)
#undef KW_DC_ATTR

COLORREF SetDCBrushColor(HDC DC, COLORREF Color) {
  TDCRec* d = S().FindDC(DC);
  if (!d) return CLR_INVALID;
  // These colours are used only where a brush or pen colour is CLR_INVALID; see BrushColor and
  // PenColor.
  return std::exchange(d->State.DCBrushColor, Color);
}

COLORREF SetDCPenColor(HDC DC, COLORREF Color) {
  TDCRec* d = S().FindDC(DC);
  if (!d) return CLR_INVALID;
  return std::exchange(d->State.DCPenColor, Color);
}

BOOL SetViewportOrgEx(HDC DC, int X, int Y, POINT* Old) {
  TDCRec* d = S().FindDC(DC);
  if (!d) return FALSE;
  if (Old) *Old = d->State.Origin;
  // This sets the origin outright, while OffsetViewportOrgEx adds to it. Either way ToTarget adds
  // it to every logical coordinate drawn afterwards.
  d->State.Origin = {X, Y};
  return TRUE;
}

BOOL OffsetViewportOrgEx(HDC DC, int DX, int DY, POINT* Old) {
  TDCRec* d = S().FindDC(DC);
  if (!d) return FALSE;
  if (Old) *Old = d->State.Origin;
  d->State.Origin = d->State.Origin + TPoint(DX, DY);
  return TRUE;
}

BOOL GetViewportOrgEx(HDC DC, POINT& Out) {
  TDCRec* d = S().FindDC(DC);
  if (!d) return FALSE;
  Out = d->State.Origin;
  return TRUE;
}

int SelectClipRgn(HDC DC, HRGN Rgn) {
  auto& s = S();
  TDCRec* d = s.FindDC(DC);
  if (!d) return ERROR;
  if (!Rgn) {
    d->State.Clip.reset();
    return SIMPLEREGION;
  }
  TGdiObject* o = s.FindGdi(Rgn);
  if (!o || o->Kind != gkRegion) return ERROR;
  // The DC keeps its own copy of the region, so later changes to the region object or deleting it
  // leave the clip unchanged.
  d->State.Clip = o->Region;  // device coordinates, as the platform takes clip regions
  return d->State.Clip->GetKind();
}

namespace {

int CombineClip(HDC DC, const TRect& Logical, int Mode) {
  TDCRec* d = S().FindDC(DC);
  if (!d) return ERROR;
  // The logical rectangle is moved into device coordinates, the same space as a selected clip.
  TRegion r(Logical.Offsetted(d->State.Origin.X, d->State.Origin.Y));
  if (!d->State.Clip) {
    // Without a clip region the whole device is the starting set.
    TBitmap32* t = Target(d);
    // The starting set is the target's bounds in device coordinates. For a window DC with
    // DeviceOrigin (8,30) on an 800x600 surface, that is (-8,-30,792,570). A DC without a target
    // uses a large fixed box instead.
    TRect all = t ? t->GetBoundsRect().Offsetted(-d->DeviceOrigin.X, -d->DeviceOrigin.Y)
                  : TRect(-100000, -100000, 100000, 100000);
    d->State.Clip = TRegion(all);
  }
  d->State.Clip = TRegion::Combine(*d->State.Clip, r, Mode);
  return d->State.Clip->GetKind();
}

}  // namespace

// These build on the existing clip. Called with no clip selected, they first take the whole device
// as the clip.
int IntersectClipRect(HDC DC, int L, int T, int R, int B) { return CombineClip(DC, {L, T, R, B}, RGN_AND); }
int ExcludeClipRect(HDC DC, int L, int T, int R, int B) { return CombineClip(DC, {L, T, R, B}, RGN_DIFF); }

int GetClipBox(HDC DC, RECT& Out) {
  TDCRec* d = S().FindDC(DC);
  if (!d) return ERROR;
  TBitmap32* t = Target(d);
  if (!t) {
    Out = {};
    return NULLREGION;
  }
  TRegion c = ClipOf(d, t);
  TPoint o = d->State.Origin + d->DeviceOrigin;
  // The box comes back in logical coordinates. An empty clip leaves Out as the region's empty box,
  // without the offset.
  Out = c.GetBox();
  if (!c.IsEmpty()) Out.Offset(-o.X, -o.Y);
  return c.GetKind();
}

BOOL RectVisible(HDC DC, const RECT& R) {
  TDCRec* d = S().FindDC(DC);
  if (!d) return FALSE;
  TBitmap32* t = Target(d);
  // Both checks apply the full effective clip, including the window's visible region, not just the
  // selected clip.
  return t && ClipOf(d, t).Intersects(ToTarget(d, R)) ? TRUE : FALSE;
}

BOOL PtVisible(HDC DC, int X, int Y) {
  TDCRec* d = S().FindDC(DC);
  if (!d) return FALSE;
  TBitmap32* t = Target(d);
  return t && ClipOf(d, t).Contains(ToTarget(d, TPoint(X, Y))) ? TRUE : FALSE;
}

// ---- fills and blits ----------------------------------------------------------------------

int FillRect(HDC DC, const RECT& R, HBRUSH Brush) {
  // This returns 0 when nothing could be painted: a stale DC, no target, or a brush that is null
  // or unknown.
  TDCRec* d = S().FindDC(DC);
  if (!d) return 0;
  TBitmap32* t = Target(d);
  TColor32 c;
  if (!t || !BrushColor(d, Brush, c)) return 0;
  ForClip(d, t, ToTarget(d, R), [&](const TRect& x) { FillTarget(t, x, c); });
  return 1;
}

int FrameRect(HDC DC, const RECT& R, HBRUSH Brush) {
  // The frame is four one-pixel strips. The side strips skip the corner rows, so no pixel is
  // painted twice.
  if (R.IsEmpty()) return 0;
  FillRect(DC, {R.Left, R.Top, R.Right, R.Top + 1}, Brush);
  FillRect(DC, {R.Left, R.Bottom - 1, R.Right, R.Bottom}, Brush);
  FillRect(DC, {R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1}, Brush);
  return FillRect(DC, {R.Right - 1, R.Top + 1, R.Right, R.Bottom - 1}, Brush);
}

BOOL PatBlt(HDC DC, int X, int Y, int W, int H, DWORD Rop) {
  TDCRec* d = S().FindDC(DC);
  if (!d) return FALSE;
  TBitmap32* t = Target(d);
  if (!t) return FALSE;
  TColor32 pat = 0xFF000000u;
  // Only the pattern operations need the brush. With a null brush they paint nothing but still
  // report success.
  if ((Rop == PATCOPY || Rop == PATINVERT) && !BrushColor(d, d->State.Brush, pat)) return TRUE;
  // Negative sizes extend the rectangle left or up. For example, X 10 with W -4 covers columns 6
  // through 9.
  TRect r = ToTarget(d, Bounds(std::min(X, X + W), std::min(Y, Y + H), std::abs(W), std::abs(H)));
  ForClip(d, t, r, [&](const TRect& x) {
    for (int y = x.Top; y < x.Bottom; ++y) {
      TColor32* row = t->GetScanLine(y);
      for (int i = x.Left; i < x.Right; ++i) row[i] = ApplyRop(Rop, 0, row[i], pat);
    }
  });
  return TRUE;
}

namespace {

// Generic scaled blit: Op(src, dst) -> new dst, nearest sampling.
template <typename Op>
BOOL Blit(HDC Dst, int X, int Y, int W, int H, HDC Src, int SX, int SY, int SW, int SH, Op&& Fn) {
  auto& s = S();
  TDCRec* dd = s.FindDC(Dst);
  TDCRec* sd = s.FindDC(Src);
  if (!dd || !sd || W <= 0 || H <= 0 || SW <= 0 || SH <= 0) return FALSE;
  TBitmap32* dt = Target(dd);
  TBitmap32* st = Target(sd);
  if (!dt || !st) return FALSE;
  TPoint so = ToTarget(sd, TPoint(SX, SY));
  // Source pixels outside the source bitmap are not read.
  TBitmap32 copy;
  const TBitmap32* src = st;
  if (st == dt) {  // overlapping blits read a snapshot
    copy.SetSize(st->GetWidth(), st->GetHeight());
    std::memcpy(copy.GetBits(), st->GetBits(), sizeof(TColor32) * std::size_t(st->GetWidth()) * st->GetHeight());
    src = &copy;
  }
  TRect dr = ToTarget(dd, Bounds(X, Y, W, H));
  const int sw = src->GetWidth(), sh = src->GetHeight();
  std::vector<int> xmap(W);
  // Nearest sampling maps destination column i to source column so.X + i*SW/W. With W 4 and SW 2,
  // the columns map to offsets 0, 0, 1 and 1. Rows are mapped the same way below.
  for (int i = 0; i < W; ++i) xmap[i] = so.X + int((std::int64_t(i) * SW) / W);
  ForClip(dd, dt, dr, [&](const TRect& x) {
    for (int y = x.Top; y < x.Bottom; ++y) {
      int sy = so.Y + int((std::int64_t(y - dr.Top) * SH) / H);
      // Destination pixels whose source falls outside the source bitmap keep their old value.
      if (sy < 0 || sy >= sh) continue;
      const TColor32* srow = src->GetScanLine(sy);
      TColor32* drow = dt->GetScanLine(y);
      for (int i = x.Left; i < x.Right; ++i) {
        // Spans from ForClip lie inside dr, so i - dr.Left stays within 0..W-1.
        int sx = xmap[i - dr.Left];
        if (sx < 0 || sx >= sw) continue;
        drow[i] = Fn(srow[sx], drow[i]);
      }
    }
  });
  return TRUE;
}

}  // namespace

BOOL SetBitmapBitsToDevice(HDC Dst, int X, int Y, const TBitmap32& Src) {
  TDCRec* d = S().FindDC(Dst);
  if (!d || Src.Empty()) return FALSE;
  TBitmap32* t = Target(d);
  // Src must not be the DC's own target, since rows are copied straight from Src while the target
  // is written.
  if (!t || t == &Src) return FALSE;
  const TRect dr = ToTarget(d, Bounds(X, Y, Src.GetWidth(), Src.GetHeight()));
  ForClip(d, t, dr, [&](const TRect& x) {
    for (int y = x.Top; y < x.Bottom; ++y)
      std::memcpy(t->GetScanLine(y) + x.Left, Src.GetScanLine(y - dr.Top) + (x.Left - dr.Left),
                  sizeof(TColor32) * std::size_t(x.Width()));
  });
  return TRUE;
}

BOOL BitBlt(HDC Dst, int X, int Y, int W, int H, HDC Src, int SX, int SY, DWORD Rop) {
  // Operations that read no source, and any call with a null source, are sent to PatBlt.
  if (Rop == BLACKNESS || Rop == WHITENESS || Rop == PATCOPY || Rop == DSTINVERT || Rop == PATINVERT || !Src)
    return PatBlt(Dst, X, Y, W, H, Rop);
  if (Rop == SRCCOPY) {
    // The common case: straight row copies.
    auto& s = S();
    TDCRec* dd = s.FindDC(Dst);
    TDCRec* sd = s.FindDC(Src);
    if (!dd || !sd || W <= 0 || H <= 0) return FALSE;
    TBitmap32* dt = Target(dd);
    TBitmap32* st = Target(sd);
    if (!dt || !st) return FALSE;
    if (dt != st) {
      TRect dr = ToTarget(dd, Bounds(X, Y, W, H));
      TPoint so = ToTarget(sd, TPoint(SX, SY));
      // The destination is first cut to the area the source bitmap can supply. For example, with
      // dr.Left 20 and so.X 5, the source's column 0 lies under destination column 15. Only after
      // that can the plain row copy below skip bounds checks.
      TRect avail = st->GetBoundsRect().Offsetted(dr.Left - so.X, dr.Top - so.Y);
      dr = IntersectRect(dr, avail);
      // delta maps a target pixel in the destination to its target pixel in the source.
      TPoint delta = so - ToTarget(dd, TPoint(X, Y));
      ForClip(dd, dt, dr, [&](const TRect& x) {
        for (int y = x.Top; y < x.Bottom; ++y)
          std::memcpy(dt->GetScanLine(y) + x.Left, st->GetScanLine(y + delta.Y) + x.Left + delta.X,
                      sizeof(TColor32) * std::size_t(x.Width()));
      });
      return TRUE;
    }
  }
  // A copy within the same bitmap, and every other operation, goes through Blit at 1:1 scale. Blit
  // reads from a snapshot when source and destination share a bitmap.
  return Blit(Dst, X, Y, W, H, Src, SX, SY, W, H, [Rop](TColor32 S, TColor32 D) { return ApplyRop(Rop, S, D, 0); });
}

BOOL StretchBlt(HDC Dst, int X, int Y, int W, int H, HDC Src, int SX, int SY, int SW, int SH, DWORD Rop) {
  // The pattern colour passed here is 0, so pattern operations inside a stretch use black.
  return Blit(Dst, X, Y, W, H, Src, SX, SY, SW, SH, [Rop](TColor32 S, TColor32 D) { return ApplyRop(Rop, S, D, 0); });
}

BOOL AlphaBlend(HDC Dst, int X, int Y, int W, int H, HDC Src, int SX, int SY, int SW, int SH, BLENDFUNCTION Blend) {
  std::uint32_t ca = Blend.SourceConstantAlpha;
  if (Blend.AlphaFormat & AC_SRC_ALPHA)
    return Blit(Dst, X, Y, W, H, Src, SX, SY, SW, SH, [ca](TColor32 S, TColor32 D) { return BlendOver(S, D, ca); });
  // Without AC_SRC_ALPHA the source alpha is forced to 255, so only SourceConstantAlpha sets the
  // weight.
  return Blit(Dst, X, Y, W, H, Src, SX, SY, SW, SH,
              [ca](TColor32 S, TColor32 D) { return BlendOver(S | 0xFF000000u, D, ca); });
}

// ---- lines and shapes ---------------------------------------------------------------------

BOOL MoveToEx(HDC DC, int X, int Y, POINT* Old) {
  TDCRec* d = S().FindDC(DC);
  if (!d) return FALSE;
  if (Old) *Old = d->State.CurrentPos;
  d->State.CurrentPos = {X, Y};
  return TRUE;
}

namespace {

// Bresenham without the end point; wide pens stamp squares.
void DrawLine(TDCRec* D, TBitmap32* T, TPoint A, TPoint B, TColor32 C, int Width) {
  TRegion clip = ClipOf(D, T);
  TPoint a = ToTarget(D, A), b = ToTarget(D, B);
  // The pixels are set directly, not through ForClip, so the line's box grown by reach and cut to
  // the clip box is noted as drawn first.
  const int reach = Width / 2 + 1;
  NoteDrawn(D, IntersectRect(clip.GetBox(), TRect(std::min(a.X, b.X) - reach, std::min(a.Y, b.Y) - reach,
                                                  std::max(a.X, b.X) + reach, std::max(a.Y, b.Y) + reach)));
  int dx = std::abs(b.X - a.X), dy = -std::abs(b.Y - a.Y);
  int sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1, err = dx + dy;
  // The pen square spans offsets -half through Width-half-1. Width 3 gives -1 to 1, and width 2
  // gives 0 to 1.
  int half = (Width - 1) / 2;
  // The loop stops on reaching B, so the end point itself is never painted, and a zero-length line
  // paints nothing.
  while (!(a.X == b.X && a.Y == b.Y)) {
    for (int oy = -half; oy < Width - half; ++oy)
      for (int ox = -half; ox < Width - half; ++ox)
        if (clip.Contains({a.X + ox, a.Y + oy})) T->SetPixel(a.X + ox, a.Y + oy, C);
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, a.X += sx;
    if (e2 <= dx) err += dx, a.Y += sy;
  }
}

// Fills Shape (logical) with the brush and outlines it with the pen (one pen width inside).
BOOL FillAndOutline(HDC DC, const TRegion& Shape, const TRegion& Inner) {
  TDCRec* d = S().FindDC(DC);
  if (!d) return FALSE;
  TBitmap32* t = Target(d);
  if (!t) return FALSE;
  TPoint o = d->State.Origin + d->DeviceOrigin;
  TColor32 c;
  if (BrushColor(d, d->State.Brush, c)) {
    // The brush fills only Inner. The pen paints the ring Shape minus Inner, so the two never
    // overlap, and a null brush or null pen skips its own part only.
    TRegion r = Inner;
    r.Offset(o.X, o.Y);
    ForClipRegion(d, t, r, [&](const TRect& x) { FillTarget(t, x, c); });
  }
  int w;
  if (PenColor(d, c, w)) {
    TRegion ring = TRegion::Combine(Shape, Inner, RGN_DIFF);
    ring.Offset(o.X, o.Y);
    ForClipRegion(d, t, ring, [&](const TRect& x) { FillTarget(t, x, c); });
  }
  return TRUE;
}

int PenWidth(HDC DC) {
  TDCRec* d = S().FindDC(DC);
  TGdiObject* o = d ? S().FindGdi(d->State.Pen) : nullptr;
  // This returns 0 for a null or unknown pen. The shapes then have Inner equal to Shape and an
  // empty outline.
  return o && !o->Null ? std::max(1, o->Width) : 0;
}

}  // namespace

BOOL LineTo(HDC DC, int X, int Y) {
  TDCRec* d = S().FindDC(DC);
  if (!d) return FALSE;
  TBitmap32* t = Target(d);
  TColor32 c;
  int w;
  // The current position advances even when nothing is drawn, for example with a null pen or no
  // target.
  if (t && PenColor(d, c, w)) DrawLine(d, t, d->State.CurrentPos, {X, Y}, c, w);
  d->State.CurrentPos = {X, Y};
  return TRUE;
}

BOOL Rectangle(HDC DC, int L, int T, int R, int B) {
  int p = PenWidth(DC);
  TRect r(L, T, R, B);
  // With the rectangle (10,10,20,20) and a 1-pixel pen, Inner is (11,11,19,19), which leaves a
  // 1-pixel border for the pen.
  return FillAndOutline(DC, TRegion(r), TRegion(r.Inflated(-p, -p)));
}

BOOL Ellipse(HDC DC, int L, int T, int R, int B) {
  int p = PenWidth(DC);
  TRect r(L, T, R, B);
  return FillAndOutline(DC, TRegion::Ellipse(r), TRegion::Ellipse(r.Inflated(-p, -p)));
}

BOOL RoundRect(HDC DC, int L, int T, int R, int B, int EW, int EH) {
  int p = PenWidth(DC);
  TRect r(L, T, R, B);
  // The inner corner ellipse shrinks by twice the pen width on each axis, clamped at 0, so the
  // outline keeps an even thickness around the corners.
  return FillAndOutline(DC, TRegion::RoundRect(r, EW, EH),
                        TRegion::RoundRect(r.Inflated(-p, -p), std::max(0, EW - 2 * p), std::max(0, EH - 2 * p)));
}

BOOL Polygon(HDC DC, const POINT* Points, int Count) {
  TDCRec* d = S().FindDC(DC);
  if (!d || !Points || Count < 2) return FALSE;
  TRegion shape = TRegion::Polygon(Points, Count);
  // Passing the same region twice gives an empty ring, so this paints only the brush fill. The
  // outline comes from the lines below, the last of which closes the figure back to the first
  // point.
  FillAndOutline(DC, shape, shape);
  TBitmap32* t = Target(d);
  TColor32 c;
  int w;
  if (t && PenColor(d, c, w))
    for (int i = 0; i < Count; ++i) DrawLine(d, t, Points[i], Points[(i + 1) % Count], c, w);
  return TRUE;
}

COLORREF GetPixel(HDC DC, int X, int Y) {
  TDCRec* d = S().FindDC(DC);
  if (!d) return CLR_INVALID;
  TBitmap32* t = Target(d);
  if (!t) return CLR_INVALID;
  TPoint p = ToTarget(d, TPoint(X, Y));
  // A point outside the effective clip gives CLR_INVALID, just as a point off the bitmap would.
  if (!ClipOf(d, t).Contains(p)) return CLR_INVALID;
  return PixelToColorRef(t->GetPixel(p.X, p.Y));
}

COLORREF SetPixel(HDC DC, int X, int Y, COLORREF Color) {
  TDCRec* d = S().FindDC(DC);
  if (!d) return CLR_INVALID;
  TBitmap32* t = Target(d);
  if (!t) return CLR_INVALID;
  TPoint p = ToTarget(d, TPoint(X, Y));
  if (!ClipOf(d, t).Contains(p)) return CLR_INVALID;
  NoteDrawn(d, TRect(p.X, p.Y, p.X + 1, p.Y + 1));
  t->SetPixel(p.X, p.Y, ColorRefToPixel(Color));
  // This returns the colour requested, cut to 24 bits, not the pixel read back.
  return Color & 0xFFFFFF;
}

// ---- regions ------------------------------------------------------------------------------

namespace {

HRGN NewRegion(TRegion R) {
  auto o = std::make_unique<TGdiObject>();
  o->Kind = gkRegion;
  o->Region = std::move(R);
  return S().NewGdi(std::move(o));
}

TGdiObject* Rgn(HRGN H) {
  TGdiObject* o = S().FindGdi(H);
  return o && o->Kind == gkRegion ? o : nullptr;
}

TRect Normalized(int L, int T, int R, int B) {
  // Swapped corners are put in order, so (20,5,10,15) becomes (10,5,20,15).
  return {std::min(L, R), std::min(T, B), std::max(L, R), std::max(T, B)};
}

}  // namespace

HRGN CreateRectRgn(int L, int T, int R, int B) { return NewRegion(TRegion(Normalized(L, T, R, B))); }
HRGN CreateRectRgnIndirect(const RECT& R) { return CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom); }
HRGN CreateRoundRectRgn(int L, int T, int R, int B, int EW, int EH) {
  return NewRegion(TRegion::RoundRect(Normalized(L, T, R, B), EW, EH));
}
HRGN CreateEllipticRgn(int L, int T, int R, int B) { return NewRegion(TRegion::Ellipse(Normalized(L, T, R, B))); }
HRGN CreatePolygonRgn(const POINT* Points, int Count) { return NewRegion(TRegion::Polygon(Points, Count)); }

int CombineRgn(HRGN Dst, HRGN A, HRGN B, int Mode) {
  // RGN_COPY ignores B. Dst may be the same object as A or B, because the combined region is built
  // before it is assigned.
  TGdiObject *d = Rgn(Dst), *a = Rgn(A), *b = Mode == RGN_COPY ? a : Rgn(B);
  if (!d || !a || !b || Mode < RGN_AND || Mode > RGN_COPY) return ERROR;
  d->Region = TRegion::Combine(a->Region, b->Region, Mode);
  return d->Region.GetKind();
}

int OffsetRgn(HRGN H, int DX, int DY) {
  TGdiObject* o = Rgn(H);
  if (!o) return ERROR;
  o->Region.Offset(DX, DY);
  return o->Region.GetKind();
}

BOOL PtInRegion(HRGN H, int X, int Y) {
  TGdiObject* o = Rgn(H);
  return o && o->Region.Contains({X, Y}) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN H, const RECT& R) {
  TGdiObject* o = Rgn(H);
  return o && o->Region.Intersects(R) ? TRUE : FALSE;
}

int GetRgnBox(HRGN H, RECT& Out) {
  TGdiObject* o = Rgn(H);
  if (!o) return ERROR;
  Out = o->Region.GetBox();
  return o->Region.GetKind();
}

BOOL EqualRgn(HRGN A, HRGN B) {
  TGdiObject *a = Rgn(A), *b = Rgn(B);
  if (!a || !b) return ERROR;
  // Regions compare by their contents, so two handles describing the same area are equal.
  return a->Region == b->Region ? TRUE : FALSE;
}

BOOL SetRectRgn(HRGN H, int L, int T, int R, int B) {
  TGdiObject* o = Rgn(H);
  if (!o) return FALSE;
  o->Region = TRegion(Normalized(L, T, R, B));
  return TRUE;
}

// ---- text ---------------------------------------------------------------------------------

namespace {

const TFont& DefaultGuiFont() {
  // This font is returned when a handle is stale or no window system is installed, so FontOf
  // always has a font to give.
  static const TFont font;
  return font;
}

TTextPaint PaintOf(TDCRec* D) {
  TTextPaint p;
  p.Color = ColorRefToPixel(D->State.TextColor);
  p.Opaque = D->State.BkMode == OPAQUE;
  p.BkColor = ColorRefToPixel(D->State.BkColor);
  return p;
}

}  // namespace

HFONT CreateFontIndirect(const LOGFONT& LF) {
  auto o = std::make_unique<TGdiObject>();
  o->Kind = gkFont;
  o->Font = std::make_unique<TFont>();
  TFont& f = *o->Font;
  // An empty face name or a zero height keeps TFont's defaults. Weights of 600 and above count as
  // bold.
  if (!LF.lfFaceName.empty()) f.SetName(LF.lfFaceName);
  if (LF.lfHeight != 0) f.SetHeight(LF.lfHeight);
  TFontStyles st;
  if (LF.lfWeight >= 600) st.Include(fsBold);
  if (LF.lfItalic) st.Include(fsItalic);
  if (LF.lfUnderline) st.Include(fsUnderline);
  if (LF.lfStrikeOut) st.Include(fsStrikeOut);
  f.SetStyle(st);
  f.SetCharset(LF.lfCharSet);
  if (LF.lfQuality == 3) f.SetQuality(fqNonAntialiased);
  return S().NewGdi(std::move(o));
}

HFONT CreateFontFrom(const TFont& Font) {
  auto o = std::make_unique<TGdiObject>();
  o->Kind = gkFont;
  o->Font = std::make_unique<TFont>();
  // The pixels-per-inch value is copied before Assign, so the height is interpreted at the source
  // font's resolution.
  o->Font->SetPixelsPerInch(Font.GetPixelsPerInch());
  o->Font->Assign(const_cast<TFont*>(&Font));
  return S().NewGdi(std::move(o));
}

const TFont& FontOf(HFONT Font) {
  if (!WinSysInstalled()) return DefaultGuiFont();
  TGdiObject* o = S().FindGdi(Font);
  return o && o->Kind == gkFont && o->Font ? *o->Font : DefaultGuiFont();
}

BOOL GetObject(HFONT Font, LOGFONT& Out) {
  TGdiObject* o = S().FindGdi(Font);
  if (!o || o->Kind != gkFont) return FALSE;
  const TFont& f = FontOf(Font);
  Out = LOGFONT{};
  Out.lfHeight = f.GetHeight();
  // The weight comes back as only FW_BOLD or FW_NORMAL, so a round trip through CreateFontIndirect
  // does not keep intermediate weights.
  Out.lfWeight = f.GetStyle().Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  Out.lfItalic = f.GetStyle().Contains(fsItalic);
  Out.lfUnderline = f.GetStyle().Contains(fsUnderline);
  Out.lfStrikeOut = f.GetStyle().Contains(fsStrikeOut);
  Out.lfCharSet = f.GetCharset();
  Out.lfFaceName = f.GetName();
  return TRUE;
}

int DrawText(HDC DC, std::string_view Text, RECT& R, UINT Format) {
  TDCRec* d = S().FindDC(DC);
  if (!d) return 0;
  const TFont& font = FontOf(d->State.Font);
  TBitmap32* t = Target(d);
  // DT_CALCRECT, or a DC with no target, only measures. R is written back only when DT_CALCRECT
  // asked for it.
  if ((Format & DT_CALCRECT) || !t) {
    TRect r = R;
    const int h = CalcTextRect(font, Text, r, Format | DT_CALCRECT);
    if (Format & DT_CALCRECT) R = r;
    return h;
  }
  TTextPaint paint = PaintOf(d);
  const TRect target = ToTarget(d, R);
  // DT_NOCLIP lets the text paint over the whole bitmap instead of only inside R, while the layout
  // still uses R.
  const TRect area = (Format & DT_NOCLIP) ? t->GetBoundsRect() : target;
  int height = 0;
  bool drawn = false;
  // Layout is cached by the text module, so one pass per clip rectangle costs little.
  ForClip(d, t, area, [&](const TRect& Clip) {
    TRect r = target;
    paint.Clip = Clip;
    height = kw::DrawText(*t, font, Text, r, Format, paint);
    drawn = true;
  });
  // When no part of the area is visible, the height is measured anyway, so the return value does
  // not depend on the clip.
  if (!drawn) {
    TRect r = R;
    height = CalcTextRect(font, Text, r, Format | DT_CALCRECT);
  }
  return height;
}

BOOL TextOut(HDC DC, int X, int Y, std::string_view Text) {
  TDCRec* d = S().FindDC(DC);
  if (!d) return FALSE;
  TBitmap32* t = Target(d);
  if (!t) return TRUE;
  const TFont& font = FontOf(d->State.Font);
  const TPoint p = ToTarget(d, TPoint{X, Y});
  const TSize ext = TextExtent(font, Text);
  TTextPaint paint = PaintOf(d);
  // The box reaches one line height past the measured width.
  ForClip(d, t, Bounds(p.X, p.Y, ext.cx + ext.cy, ext.cy), [&](const TRect& Clip) {
    paint.Clip = Clip;
    kw::TextOut(*t, font, p.X, p.Y, Text, paint);
  });
  return TRUE;
}

BOOL ExtTextOut(HDC DC, int X, int Y, UINT Options, const RECT* R, std::string_view Text) {
  TDCRec* d = S().FindDC(DC);
  if (!d) return FALSE;
  TBitmap32* t = Target(d);
  if (!t) return TRUE;
  // ETO_OPAQUE fills R with the background colour before the text, and the text is then drawn
  // transparent over it.
  if ((Options & ETO_OPAQUE) && R) {
    const TColor32 bk = ColorRefToPixel(d->State.BkColor);
    ForClip(d, t, ToTarget(d, *R), [&](const TRect& C) { FillTarget(t, C, bk); });
  }
  const TFont& font = FontOf(d->State.Font);
  const TPoint p = ToTarget(d, TPoint{X, Y});
  const TSize ext = TextExtent(font, Text);
  TRect box = Bounds(p.X, p.Y, ext.cx + ext.cy, ext.cy);
  // ETO_CLIPPED limits the text to R as well as to the DC clip.
  if ((Options & ETO_CLIPPED) && R) box = IntersectRect(box, ToTarget(d, *R));
  TTextPaint paint = PaintOf(d);
  if (Options & ETO_OPAQUE) paint.Opaque = false;  // the rectangle already holds the background
  ForClip(d, t, box, [&](const TRect& Clip) {
    paint.Clip = Clip;
    kw::TextOut(*t, font, p.X, p.Y, Text, paint);
  });
  return TRUE;
}

BOOL GetTextExtentPoint32(HDC DC, std::string_view Text, SIZE& Out) {
  TDCRec* d = S().FindDC(DC);
  if (!d) return FALSE;
  // This measures with the DC's current font. A stale font handle measures with the default GUI
  // font.
  Out = TextExtent(FontOf(d->State.Font), Text);
  return TRUE;
}

BOOL GetTextMetrics(HDC DC, TEXTMETRIC& Out) {
  TDCRec* d = S().FindDC(DC);
  if (!d) return FALSE;
  const TFont& font = FontOf(d->State.Font);
  const TFontMetrics m = GetFontMetrics(font);
  Out = TEXTMETRIC{};
  Out.tmHeight = m.Height;
  Out.tmAscent = m.Ascent;
  Out.tmDescent = m.Descent;
  Out.tmInternalLeading = m.InternalLeading;
  Out.tmExternalLeading = m.ExternalLeading;
  Out.tmAveCharWidth = m.AveCharWidth;
  Out.tmMaxCharWidth = m.MaxCharWidth;
  // As in GetObject, the weight reports only bold or normal.
  Out.tmWeight = font.GetStyle().Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  Out.tmItalic = font.GetStyle().Contains(fsItalic);
  Out.tmUnderlined = font.GetStyle().Contains(fsUnderline);
  Out.tmStruckOut = font.GetStyle().Contains(fsStrikeOut);
  return TRUE;
}

}  // namespace kw
