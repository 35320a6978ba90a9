#pragma once
// Device contexts over window surfaces and bitmaps, GDI objects, regions and the blits.
// Window surfaces hold opaque pixels; bitmaps hold premultiplied ARGB (TBitmap32 words).
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/win/WinTypes.h"

namespace kw {

HDC GetDC(HWND Wnd);        // client area; nullptr gives a screen DC that draws nowhere
HDC GetWindowDC(HWND Wnd);  // whole window, frame included
int ReleaseDC(HWND Wnd, HDC DC);
HWND WindowFromDC(HDC DC);
HDC CreateCompatibleDC(HDC DC);
BOOL DeleteDC(HDC DC);
int SaveDC(HDC DC);
BOOL RestoreDC(HDC DC, int Saved);  // Saved < 0: relative to the newest

HGDIOBJ GetStockObject(int Index);
HBRUSH CreateSolidBrush(COLORREF Color);
HBRUSH GetSysColorBrush(int Index);
HPEN CreatePen(int Style, int Width, COLORREF Color);
HBITMAP CreateCompatibleBitmap(HDC DC, int Width, int Height);
// A 32-bit top-down bitmap whose pixels callers reach through GetBitmap32.
HBITMAP CreateBitmap32(int Width, int Height);
TBitmap32* GetBitmap32(HBITMAP Bitmap);
HGDIOBJ SelectObject(HDC DC, HGDIOBJ Obj);
HGDIOBJ GetCurrentObject(HDC DC, int Kind);  // Kind: gkBrush, gkPen, gkBitmap, gkFont
BOOL DeleteObject(HGDIOBJ Obj);

COLORREF SetTextColor(HDC DC, COLORREF Color);
COLORREF GetTextColor(HDC DC);
COLORREF SetBkColor(HDC DC, COLORREF Color);
COLORREF GetBkColor(HDC DC);
int SetBkMode(HDC DC, int Mode);
int GetBkMode(HDC DC);
COLORREF SetDCBrushColor(HDC DC, COLORREF Color);
COLORREF SetDCPenColor(HDC DC, COLORREF Color);
BOOL SetViewportOrgEx(HDC DC, int X, int Y, POINT* Old);
BOOL OffsetViewportOrgEx(HDC DC, int DX, int DY, POINT* Old);
BOOL GetViewportOrgEx(HDC DC, POINT& Out);

// Clipping (logical coordinates at the time of the call).
int SelectClipRgn(HDC DC, HRGN Rgn);
int IntersectClipRect(HDC DC, int L, int T, int R, int B);
int ExcludeClipRect(HDC DC, int L, int T, int R, int B);
int GetClipBox(HDC DC, RECT& Out);
BOOL RectVisible(HDC DC, const RECT& R);
BOOL PtVisible(HDC DC, int X, int Y);

// Drawing.
int FillRect(HDC DC, const RECT& R, HBRUSH Brush);
int FrameRect(HDC DC, const RECT& R, HBRUSH Brush);
BOOL PatBlt(HDC DC, int X, int Y, int W, int H, DWORD Rop);
BOOL BitBlt(HDC Dst, int X, int Y, int W, int H, HDC Src, int SX, int SY, DWORD Rop);
BOOL StretchBlt(HDC Dst, int X, int Y, int W, int H, HDC Src, int SX, int SY, int SW, int SH, DWORD Rop);
BOOL AlphaBlend(HDC Dst, int X, int Y, int W, int H, HDC Src, int SX, int SY, int SW, int SH, BLENDFUNCTION Blend);
BOOL MoveToEx(HDC DC, int X, int Y, POINT* Old);
BOOL LineTo(HDC DC, int X, int Y);
BOOL Rectangle(HDC DC, int L, int T, int R, int B);
BOOL Ellipse(HDC DC, int L, int T, int R, int B);
BOOL RoundRect(HDC DC, int L, int T, int R, int B, int EW, int EH);
BOOL Polygon(HDC DC, const POINT* Points, int Count);
COLORREF GetPixel(HDC DC, int X, int Y);
COLORREF SetPixel(HDC DC, int X, int Y, COLORREF Color);

// Regions.
HRGN CreateRectRgn(int L, int T, int R, int B);
HRGN CreateRectRgnIndirect(const RECT& R);
HRGN CreateRoundRectRgn(int L, int T, int R, int B, int EW, int EH);
HRGN CreateEllipticRgn(int L, int T, int R, int B);
HRGN CreatePolygonRgn(const POINT* Points, int Count);
int CombineRgn(HRGN Dst, HRGN A, HRGN B, int Mode);
int OffsetRgn(HRGN Rgn, int DX, int DY);
BOOL PtInRegion(HRGN Rgn, int X, int Y);
BOOL RectInRegion(HRGN Rgn, const RECT& R);
int GetRgnBox(HRGN Rgn, RECT& Out);
BOOL EqualRgn(HRGN A, HRGN B);
BOOL SetRectRgn(HRGN Rgn, int L, int T, int R, int B);

// Conversions between the platform colour word and pixels.
constexpr TColor32 ColorRefToPixel(COLORREF C) {
  return 0xFF000000u | ((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF);
}
constexpr COLORREF PixelToColorRef(TColor32 P) { return ((P >> 16) & 0xFF) | (P & 0xFF00) | ((P & 0xFF) << 16); }

}  // namespace kw
