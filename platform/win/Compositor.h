#pragma once
// Builds a picture of the screen from the top-level windows: bottom to top, each clipped to
// its window region; opaque windows are copied, layered ones blended (premultiplied
// source-over with their constant alpha). Drivers without native windows present this.
#include "platform/gfx/Bitmap32.h"
#include "platform/win/Region.h"
#include "platform/win/WinTypes.h"

namespace kw {

// Composes the screen area Area (screen coordinates) into Screen (resized to it).
void ComposeScreen(TBitmap32& Screen, const TRect& Area, TColor32 Background);
// Recomposes only Dirty (screen coordinates) of a Screen composed before for the same Area;
// the pixels outside Dirty stay as they are.
void ComposeScreen(TBitmap32& Screen, const TRect& Area, TColor32 Background, const TRegion& Dirty);
// The pixels of one window as they look on screen without what lies below (opaque windows:
// their surface; layered windows: premultiplied content with the constant alpha applied).
bool SnapshotWindow(HWND Wnd, TBitmap32& Out);

}  // namespace kw
