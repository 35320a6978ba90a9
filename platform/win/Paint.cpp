// Update regions, WM_PAINT, visible regions and layered windows.
#include "platform/win/Paint.h"

#include <algorithm>

#include "platform/win/Gdi.h"
#include "platform/win/Messages.h"
#include "platform/win/Present.h"
#include "platform/win/WinInternal.h"
#include "platform/win/Window.h"

namespace kw {

using namespace detail;

namespace {

TWinSystem& S() { return WinSys(); }

// The client area in its own coordinates, with the origin at 0,0.
TRegion ClientRegion(TWindowRec* W) { return TRegion(TRect(0, 0, W->Client.Width(), W->Client.Height())); }

// Adds (or removes) Rgn, in W's client coordinates, to W and, as the flags ask, its children.
void Mark(HWND Wnd, const TRegion& Rgn, UINT Flags) {
  auto& s = S();
  TWindowRec* w = s.Find(Wnd);
  if (!w) return;
  // Clipped to this window's client area, so area outside it marks nothing here. Children below
  // receive the unclipped Rgn.
  TRegion r = TRegion::Combine(Rgn, ClientRegion(w), RGN_AND);
  if (Flags & RDW_INVALIDATE) {
    w->Update.Union(r);
    if (Flags & RDW_ERASE) w->EraseNeeded = true;
    if (Flags & RDW_FRAME) w->NcPaintNeeded = true;
  }
  if (Flags & RDW_INTERNALPAINT) w->InternalPaint = true;
  if (Flags & RDW_NOINTERNALPAINT) w->InternalPaint = false;
  if (Flags & RDW_VALIDATE) {
    w->Update.Subtract(r);
    if (Flags & RDW_NOERASE) w->EraseNeeded = false;
    if (Flags & RDW_NOFRAME) w->NcPaintNeeded = false;
  }
  // Children are visited with RDW_ALLCHILDREN, or when RDW_NOCHILDREN is absent and the window
  // lacks WS_CLIPCHILDREN.
  bool children = (Flags & RDW_ALLCHILDREN) || (!(Flags & RDW_NOCHILDREN) && !(w->Style & WS_CLIPCHILDREN));
  if (!children) return;
  for (HWND c : std::vector<HWND>(w->Children)) {
    TWindowRec* cw = s.Find(c);
    if (!cw || !(cw->Style & WS_VISIBLE)) continue;
    TRegion cr = Rgn;
    // The child's client origin in parent client coordinates. Example: a child at (10,20) with a
    // client offset of (2,2) shifts the region by (-12,-22).
    TPoint off = cw->Rect.TopLeft() + cw->Client.TopLeft();
    cr.Offset(-off.X, -off.Y);
    // A child also repaints its frame where the parent's area covers it.
    UINT f = Flags;
    if ((Flags & RDW_INVALIDATE) && Rgn.Intersects(cw->Rect)) f |= RDW_FRAME;
    Mark(c, cr, f);
  }
}

// A region handle wins over the rectangle. A handle that is not a region gives an empty region,
// which marks nothing. With neither, the whole client area is used.
TRegion RegionOf(HWND Wnd, const RECT* R, HRGN Rgn) {
  TWindowRec* w = S().Find(Wnd);
  if (Rgn) {
    TGdiObject* o = S().FindGdi(Rgn);
    return o && o->Kind == gkRegion ? o->Region : TRegion();
  }
  if (R) return TRegion(*R);
  return ClientRegion(w);
}

// Paints synchronously instead of queuing, then finishes the paint. The window is looked up again
// because its procedure may destroy it. Children are copied because painting may change the list.
void PaintNow(HWND Wnd, bool Children) {
  auto& s = S();
  TWindowRec* w = s.Find(Wnd);
  if (!w || !s.IsShowing(w)) return;
  if (!w->Update.IsEmpty() || w->NcPaintNeeded || w->InternalPaint) {
    SendMessage(Wnd, WM_PAINT, 0, 0);
    FinishPaint(Wnd);
    if (!(w = s.Find(Wnd))) return;
  }
  if (Children)
    for (HWND c : std::vector<HWND>(w->Children)) PaintNow(c, true);
}

}  // namespace

namespace detail {

void InvalidateTree(HWND Wnd, bool Frame) {
  TWindowRec* w = S().Find(Wnd);
  if (!w) return;
  Mark(Wnd, ClientRegion(w), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | (Frame ? RDW_FRAME : 0));
  if (Frame) w->NcPaintNeeded = true;
}

void InvalidateParentArea(TWindowRec* W, const TRect& RectInParent) {
  auto& s = S();
  // For a top-level window the area behind it belongs to no parent here, so the top-levels are
  // notified instead.
  if (!W->Parent) {
    s.NotifyTopLevels();
    return;
  }
  TWindowRec* p = s.Find(W->Parent);
  if (!p) return;
  Mark(p->Handle, TRegion(RectInParent), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Accumulates drawn area, in surface coordinates, on the top-level ancestor until PresentWindow
// sends it out.
void NoteDrawn(TWindowRec* W, const TRegion& SurfaceArea) {
  if (SurfaceArea.IsEmpty()) return;
  if (TWindowRec* top = S().TopLevelOf(W)) top->PendingPresent.Union(SurfaceArea);
}

void PresentWindow(TWindowRec* W) {
  auto& s = S();
  TWindowRec* top = s.TopLevelOf(W);
  if (!top || top->PendingPresent.IsEmpty()) return;
  // After the move the region is cleared explicitly, so PendingPresent is known to be empty.
  TRegion area = std::move(top->PendingPresent);
  top->PendingPresent.Clear();
  area.Intersect(TRect(0, 0, top->Rect.Width(), top->Rect.Height()));
  // A hidden or minimized window shows nothing; its surface goes out whole when it is
  // shown again.
  if (area.IsEmpty() || !s.IsShowing(top) || (top->Style & WS_MINIMIZE)) return;
  IWinDriver* driver = s.GetDriver();
  // A driver that implements IWinPresenter gets each rectangle; any other driver gets only the
  // bounding box.
  if (auto* presenter = dynamic_cast<IWinPresenter*>(driver))
    presenter->PresentRects(top->Handle, area.GetRects());
  else
    driver->SurfaceChanged(top->Handle, area.GetBox());
}

void FinishPaint(HWND Wnd) {
  TWindowRec* w = S().Find(Wnd);
  if (!w) return;
  // A procedure that did not validate would be asked again forever: its update region
  // (and its frame, when that was not painted either) is taken as drawn.
  if (!w->Update.IsEmpty() || w->NcPaintNeeded) {
    TPoint origin;
    // With only the client pending, the client's visible part is used. When the frame also needs
    // paint, the whole window's visible area counts as drawn.
    TRegion vis = VisibleRegion(w, !w->NcPaintNeeded, origin);
    if (!w->NcPaintNeeded) {
      TRegion update = w->Update;
      update.Offset(origin.X, origin.Y);
      vis.Intersect(update);
    }
    NoteDrawn(w, vis);
  }
  w->Update.Clear();
  w->NcPaintNeeded = w->EraseNeeded = w->InternalPaint = false;
  PresentWindow(w);
}

// Returns W's visible area in top-level surface coordinates, or only its client part when Client
// is set. Origin receives the area's top-left corner in the same coordinates.
TRegion VisibleRegion(TWindowRec* W, bool Client, TPoint& Origin) {
  auto& s = S();
  // Position of W's window rectangle inside the top-level surface.
  TPoint wo;
  // Example: W at (5,5) in a parent whose client starts at (3,20) inside a top-level gives wo =
  // (8,25). The top-level's own position is never added, because the surface starts at its window
  // origin.
  for (TWindowRec* x = W; x && x->Parent; x = s.Find(x->Parent)) {
    TWindowRec* p = s.Find(x->Parent);
    if (!p) break;
    wo = wo + x->Rect.TopLeft() + p->Client.TopLeft();
  }
  TRect area =
      Client ? W->Client.Offsetted(wo.X, wo.Y) : TRect(wo.X, wo.Y, wo.X + W->Rect.Width(), wo.Y + W->Rect.Height());
  Origin = area.TopLeft();
  TRegion vis(area);
  if (W->WindowRgn) {
    TRegion r = *W->WindowRgn;
    r.Offset(wo.X, wo.Y);
    vis.Intersect(r);
  }
  // Children clipped out when asked for.
  if (W->Style & WS_CLIPCHILDREN) {
    TPoint co = W->Client.TopLeft() + wo;
    for (HWND c : W->Children) {
      TWindowRec* cw = s.Find(c);
      if (!cw || !(cw->Style & WS_VISIBLE)) continue;
      // Each visible child is taken out by its own window region when it has one, otherwise by its
      // full window rectangle.
      TRegion cr = cw->WindowRgn ? *cw->WindowRgn : TRegion(TRect(0, 0, cw->Rect.Width(), cw->Rect.Height()));
      cr.Offset(co.X + cw->Rect.Left, co.Y + cw->Rect.Top);
      vis.Subtract(cr);
    }
  }
  // Up the tree: each ancestor's client area, and higher siblings where asked for.
  TPoint xo = wo;
  for (TWindowRec* x = W; x && x->Parent;) {
    TWindowRec* p = s.Find(x->Parent);
    if (!p) break;
    // Undoes the step that was added for x on the way up, giving the parent's window origin.
    TPoint po = xo - x->Rect.TopLeft() - p->Client.TopLeft();  // p's window origin in the surface
    TPoint pco = po + p->Client.TopLeft();
    vis.Intersect(TRect(pco.X, pco.Y, pco.X + p->Client.Width(), pco.Y + p->Client.Height()));
    if (x->Style & WS_CLIPSIBLINGS) {
      // Only siblings listed before x in the parent's Children are taken out.
      for (HWND sib : p->Children) {
        if (sib == x->Handle) break;
        TWindowRec* sw = s.Find(sib);
        if (!sw || !(sw->Style & WS_VISIBLE)) continue;
        TRegion sr = sw->WindowRgn ? *sw->WindowRgn : TRegion(TRect(0, 0, sw->Rect.Width(), sw->Rect.Height()));
        sr.Offset(pco.X + sw->Rect.Left, pco.Y + sw->Rect.Top);
        vis.Subtract(sr);
      }
    }
    x = p;
    xo = po;
  }
  return vis;
}

}  // namespace detail

// Sends WM_NCPAINT first when the frame needs it. Then it takes and clears the update region and
// limits the DC's clip to it, shifted by the DC's device origin.
HDC BeginPaint(HWND Wnd, PAINTSTRUCT& Paint) {
  auto& s = S();
  TWindowRec* w = s.Find(Wnd);
  Paint = PAINTSTRUCT{};
  if (!w) return nullptr;
  if (w->NcPaintNeeded) {
    w->NcPaintNeeded = false;
    SendMessage(Wnd, WM_NCPAINT, 1, 0);
    if (!(w = s.Find(Wnd))) return nullptr;
  }
  TRegion update = w->Update;
  bool erase = w->EraseNeeded;
  w->Update.Clear();
  w->EraseNeeded = false;
  w->InternalPaint = false;
  HDC dc = GetDC(Wnd);
  if (TDCRec* d = s.FindDC(dc)) {
    TRegion clip = update;
    clip.Offset(d->DeviceOrigin.X, d->DeviceOrigin.Y);
    d->Base.Intersect(clip);
  }
  Paint.hdc = dc;
  // rcPaint is the bounding box of the update region in client coordinates.
  Paint.rcPaint = update.GetBox();
  Paint.fErase = TRUE;
  // WM_ERASEBKGND is sent only when an erase is pending and the update is non-empty. A non-zero
  // result sets fErase to FALSE; otherwise it stays TRUE.
  if (erase && !update.IsEmpty())
    Paint.fErase = SendMessage(Wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND Wnd, const PAINTSTRUCT& Paint) {
  ReleaseDC(Wnd, Paint.hdc);  // what the paint drew becomes pending
  if (TWindowRec* w = S().Find(Wnd)) PresentWindow(w);
  return TRUE;
}

void FlushPresents() {
  if (!WinSysInstalled()) return;
  auto& s = S();
  for (HWND t : std::vector<HWND>(s.TopLevels()))
    if (TWindowRec* w = s.Find(t); w && !w->PendingPresent.IsEmpty()) PresentWindow(w);
}

BOOL RedrawWindow(HWND Wnd, const RECT* R, HRGN Rgn, UINT Flags) {
  auto& s = S();
  // A null Wnd applies the call to every top-level window.
  if (!Wnd) {
    for (HWND t : std::vector<HWND>(s.TopLevels())) RedrawWindow(t, R, Rgn, Flags);
    return TRUE;
  }
  if (!s.Find(Wnd)) return FALSE;
  Mark(Wnd, RegionOf(Wnd, R, Rgn), Flags);
  // Painting happens now only with RDW_UPDATENOW or RDW_ERASENOW, and covers the children only
  // with RDW_ALLCHILDREN.
  if (Flags & (RDW_UPDATENOW | RDW_ERASENOW)) PaintNow(Wnd, Flags & RDW_ALLCHILDREN);
  return TRUE;
}

BOOL InvalidateRect(HWND Wnd, const RECT* R, BOOL Erase) {
  return RedrawWindow(Wnd, R, nullptr, RDW_INVALIDATE | (Erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND Wnd, HRGN Rgn, BOOL Erase) {
  return RedrawWindow(Wnd, nullptr, Rgn, RDW_INVALIDATE | (Erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND Wnd, const RECT* R) { return RedrawWindow(Wnd, R, nullptr, RDW_VALIDATE | RDW_NOCHILDREN); }

BOOL UpdateWindow(HWND Wnd) {
  if (!S().Find(Wnd)) return FALSE;
  PaintNow(Wnd, true);
  return TRUE;
}

// Writes the update region's bounding box. With Erase, a pending erase is sent now and cleared.
// Returns whether the update region is non-empty.
BOOL GetUpdateRect(HWND Wnd, RECT* R, BOOL Erase) {
  TWindowRec* w = S().Find(Wnd);
  if (!w) return FALSE;
  if (R) *R = w->Update.GetBox();
  if (Erase && w->EraseNeeded && !w->Update.IsEmpty()) {
    HDC dc = GetDC(Wnd);
    w->EraseNeeded = false;
    SendMessage(Wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(Wnd, dc);
    if (!(w = S().Find(Wnd))) return FALSE;
  }
  return w->Update.IsEmpty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND Wnd, HRGN Rgn, BOOL) {
  TWindowRec* w = S().Find(Wnd);
  TGdiObject* o = S().FindGdi(Rgn);
  if (!w || !o || o->Kind != gkRegion) return ERROR;
  // The update region is copied into the caller's region object and its kind is returned. The
  // erase argument is ignored.
  o->Region = w->Update;
  return o->Region.GetKind();
}

// ---- layered windows ----------------------------------------------------------------------

namespace {

// A premultiplied pixel never has a colour channel above its alpha.
TColor32 ClampPremultiplied(TColor32 C) {
  // Pixels are ARGB with alpha in the top byte. Example: 0x80FF2010 has red clamped to 0x80,
  // giving 0x80802010.
  const std::uint32_t a = C >> 24;
  if (a == 0xFF) return C;
  const std::uint32_t r = std::min((C >> 16) & 0xFF, a), g = std::min((C >> 8) & 0xFF, a), b = std::min(C & 0xFF, a);
  return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace

BOOL UpdateLayeredWindow(HWND Wnd, HDC, const POINT* DstPt, const SIZE* Size, HDC Src, const POINT* SrcPt, COLORREF,
                         const BLENDFUNCTION* Blend, DWORD Flags) {
  auto& s = S();
  TWindowRec* w = s.Find(Wnd);
  // Only top-level windows with WS_EX_LAYERED are accepted.
  if (!w || w->Parent || !(w->ExStyle & WS_EX_LAYERED)) return FALSE;
  // Without a Size the current window size is used; a negative size is refused.
  int cx = Size ? Size->cx : w->Rect.Width(), cy = Size ? Size->cy : w->Rect.Height();
  if (cx < 0 || cy < 0) return FALSE;
  if (Src) {
    TDCRec* d = s.FindDC(Src);
    // The source must be a memory DC with a bitmap selected into it.
    TGdiObject* bm = d && d->Memory ? s.FindGdi(d->Bitmap) : nullptr;
    if (!bm || !bm->Bitmap) return FALSE;
    TPoint sp = SrcPt ? *SrcPt : TPoint();
    const TBitmap32& src = *bm->Bitmap;
    // The source rectangle must lie wholly inside the bitmap.
    if (sp.X < 0 || sp.Y < 0 || sp.X + cx > src.GetWidth() || sp.Y + cy > src.GetHeight()) return FALSE;
    auto bits = std::make_unique<TBitmap32>(cx, cy);
    for (int y = 0; y < cy; ++y) {
      const TColor32* in = src.GetScanLine(sp.Y + y) + sp.X;
      TColor32* out = bits->GetScanLine(y);
      if (Flags & ULW_OPAQUE)
        for (int x = 0; x < cx; ++x) out[x] = in[x] | 0xFF000000u;
      else
        // Only premultiplied pixels are valid here: a colour above its alpha is clamped so
        // that the blend can never overflow.
        for (int x = 0; x < cx; ++x) out[x] = ClampPremultiplied(in[x]);
    }
    w->LayeredBits = std::move(bits);
  } else if (!w->LayeredBits) {
    w->LayeredBits = std::make_unique<TBitmap32>(cx, cy);
  }
  w->Alpha = (Flags & ULW_ALPHA) && Blend ? Blend->SourceConstantAlpha : 255;
  // Cleared so that GetLayeredWindowAttributes fails for a window set up this way until
  // SetLayeredWindowAttributes is called.
  w->HasAttributes = false;
  UINT swp = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;
  int x = DstPt ? DstPt->X : w->Rect.Left, y = DstPt ? DstPt->Y : w->Rect.Top;
  // Only what the caller supplied is changed: no point means no move and no size means no resize.
  if (!DstPt) swp |= SWP_NOMOVE;
  if (!Size) swp |= SWP_NOSIZE;
  SetWindowPos(Wnd, nullptr, x, y, cx, cy, swp);
  s.NotifyTopLevels();
  return TRUE;
}

BOOL IsCompositionEnabled() { return S().GetDriver()->HasTranslucency() ? TRUE : FALSE; }

BOOL SetLayeredWindowAttributes(HWND Wnd, COLORREF Key, BYTE Alpha, DWORD Flags) {
  auto& s = S();
  TWindowRec* w = s.Find(Wnd);
  if (!w || w->Parent || !(w->ExStyle & WS_EX_LAYERED)) return FALSE;
  if (Flags & LWA_ALPHA) w->Alpha = Alpha;
  // The colour key is kept only with LWA_COLORKEY; otherwise it is CLR_INVALID.
  w->ColorKey = (Flags & LWA_COLORKEY) ? Key : CLR_INVALID;
  bool hadBits = w->LayeredBits != nullptr;
  // Dropping the bits returns the window to normal painting. If it had bits, the whole tree,
  // frames included, is invalidated so painting restores the contents.
  w->LayeredBits.reset();
  w->HasAttributes = true;
  if (hadBits) InvalidateTree(Wnd, true);
  s.NotifyTopLevels();
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND Wnd, COLORREF* Key, BYTE* Alpha, DWORD* Flags) {
  TWindowRec* w = S().Find(Wnd);
  if (!w || !(w->ExStyle & WS_EX_LAYERED) || !w->HasAttributes) return FALSE;
  if (Key) *Key = w->ColorKey;
  if (Alpha) *Alpha = w->Alpha;
  // LWA_ALPHA is always reported; LWA_COLORKEY only when a key is set.
  if (Flags) *Flags = LWA_ALPHA | (w->ColorKey != CLR_INVALID ? LWA_COLORKEY : 0);
  return TRUE;
}

}  // namespace kw
