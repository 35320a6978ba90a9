#pragma once
// The driver an application runs on: x11 when DISPLAY is set, headless otherwise; the
// environment variable KWSKIN_DRIVER=headless|x11 decides instead when set.
#include <memory>
#include <string>

#include "platform/gfx/Bitmap32.h"
#include "platform/win/WinDriver.h"

namespace kw {

struct TDriverChoice {
  std::string Name;     // "x11" or "headless"
  std::string Message;  // why headless was taken although a display was implied; empty otherwise
};

// Raises EInvalidArgument for an unknown KWSKIN_DRIVER, and EX11Error (an Exception) when
// x11 was asked for explicitly and no display can be opened. When only DISPLAY implied x11
// and it cannot be opened, the headless driver is returned and Choice->Message says why.
std::unique_ptr<IWinDriver> CreatePlatformDriver(TDriverChoice* Choice = nullptr);

// Pixels of the whole X screen of Driver when it is the x11 driver; false otherwise.
bool CaptureScreen(IWinDriver* Driver, TBitmap32& Out);

}  // namespace kw
