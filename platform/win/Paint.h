#pragma once
// Update regions and WM_PAINT, and layered windows.
#include "platform/win/WinTypes.h"

namespace kw {

HDC BeginPaint(HWND Wnd, PAINTSTRUCT& Paint);
BOOL EndPaint(HWND Wnd, const PAINTSTRUCT& Paint);
BOOL InvalidateRect(HWND Wnd, const RECT* R, BOOL Erase);
BOOL InvalidateRgn(HWND Wnd, HRGN Rgn, BOOL Erase);
BOOL ValidateRect(HWND Wnd, const RECT* R);
BOOL UpdateWindow(HWND Wnd);
BOOL RedrawWindow(HWND Wnd, const RECT* R, HRGN Rgn, UINT Flags);
BOOL GetUpdateRect(HWND Wnd, RECT* R, BOOL Erase);
int GetUpdateRgn(HWND Wnd, HRGN Rgn, BOOL Erase);

// Sets position, size and premultiplied content in one step. Src is a memory DC; its
// bitmap from SrcPt on, Size pixels large, becomes the window's content. Blend gives the
// constant alpha (with ULW_ALPHA); ULW_OPAQUE ignores the pixels' alpha.
BOOL UpdateLayeredWindow(HWND Wnd, HDC Dst, const POINT* DstPt, const SIZE* Size, HDC Src, const POINT* SrcPt,
                         COLORREF Key, const BLENDFUNCTION* Blend, DWORD Flags);
// Constant alpha for a layered window painted through WM_PAINT; alpha 0 keeps the window
// shown but invisible and lets the pointer through.
// Whether the display blends layered windows with their alpha (a compositor runs).
BOOL IsCompositionEnabled();
BOOL SetLayeredWindowAttributes(HWND Wnd, COLORREF Key, BYTE Alpha, DWORD Flags);
BOOL GetLayeredWindowAttributes(HWND Wnd, COLORREF* Key, BYTE* Alpha, DWORD* Flags);

}  // namespace kw
