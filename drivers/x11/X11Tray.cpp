// Tray icons in the screen's XEmbed system tray: one small window per icon, docked through
// the tray's opcode message, painted with the icon over the tray's background, and turning
// presses, releases and moves on it into the owner's tray notifications. A tray that goes
// away and comes back (a new owner of the tray selection announced with MANAGER) is told to
// every top-level window as "TaskbarCreated", so the owners add their icons again.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "drivers/x11/X11Driver.h"
#include "platform/gfx/Blend.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/TrayIcon.h"
#include "platform/win/WinDriver.h"
#include "platform/win/WinSystem.h"

namespace kw {

namespace {

// Only the size the icon window is created with. The tray may resize it, and Paint always reads
// the current size.
constexpr int kIconSize = 22;
// Opaque light grey. It is masked to its low 24 bits wherever it is used as an X pixel value.
constexpr TColor32 kTrayBackground = 0xFFE6E6E6;

// One docked icon. X is its embedder window, and LastPress is the server time of the last left
// press, reset to 0 after a double-click so a third press starts a new pair.
struct TXTrayIcon {
  TNotifyIconData Data;
  Window X = 0;
  TBitmap32 Picture;
  Time LastPress = 0;
};

struct TXTrayState {
  Display* Dpy = nullptr;
  std::vector<std::unique_ptr<TXTrayIcon>> Icons;
  bool RootWatched = false;
};

// Tray state is kept per driver outside the driver object. Each state remembers the display it was
// made on, so a driver that reconnects starts with an empty list.
std::map<const TX11Driver*, TXTrayState>& States() {
  static std::map<const TX11Driver*, TXTrayState> states;
  return states;
}

// One selection per screen, e.g. screen 0 gives "_NET_SYSTEM_TRAY_S0". Its owner is the tray.
Atom TraySelection(Display* D, int Screen) {
  return XInternAtom(D, ("_NET_SYSTEM_TRAY_S" + std::to_string(Screen)).c_str(), False);
}

// Example: a 24x24 window with a 16x16 picture gives s = 16 and offsets of 4, copied 1:1. A 48x48
// picture gives s = 24, sampling every second pixel. A 32x16 picture in 22x22 is stretched to a
// 22x22 square.
void Paint(Display* D, int Screen, TXTrayIcon& I) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(D, I.X, &a) || a.width <= 0 || a.height <= 0) return;
  const int w = a.width, h = a.height;
  // The image is built with 32 bits per pixel and the colour in the low 24 bits, matching the
  // 32-bit pad passed to XCreateImage.
  std::vector<std::uint32_t> pixels(std::size_t(w) * std::size_t(h), kTrayBackground & 0xFFFFFF);
  if (!I.Picture.Empty()) {
    const int pw = I.Picture.GetWidth(), ph = I.Picture.GetHeight();
    const int s = std::min({w, h, std::max(pw, ph)});
    // Scaled (nearest) into the window, centred.
    const int ox = (w - s) / 2, oy = (h - s) / 2;
    for (int y = 0; y < s; ++y)
      for (int x = 0; x < s; ++x) {
        const TColor32 c = I.Picture.GetPixel(x * pw / s, y * ph / s);
        pixels[std::size_t(oy + y) * std::size_t(w) + std::size_t(ox + x)] = BlendOver(c, kTrayBackground) & 0xFFFFFF;
      }
  }
  XImage* img = XCreateImage(D, a.visual, unsigned(a.depth), ZPixmap, 0, reinterpret_cast<char*>(pixels.data()),
                             unsigned(w), unsigned(h), 32, 0);
  if (!img) return;
  GC gc = XCreateGC(D, I.X, 0, nullptr);
  XPutImage(D, I.X, gc, img, 0, 0, 0, 0, unsigned(w), unsigned(h));
  XFreeGC(D, gc);
  // The buffer belongs to the vector, so it is detached before XDestroyImage, which would
  // otherwise free it.
  img->data = nullptr;  // ours
  XDestroyImage(img);
  (void)Screen;
}

}  // namespace

bool TX11Driver::TrayIconData(int Action, const TNotifyIconData& Data) {
  TXTrayState& st = States()[this];
  // If the driver's display has changed, icons from the old connection are forgotten, not
  // destroyed.
  if (st.Dpy != FDpy) st = TXTrayState{FDpy, {}, false};
  auto it = std::find_if(st.Icons.begin(), st.Icons.end(),
                         [&](const auto& I) { return I->Data.Wnd == Data.Wnd && I->Data.Id == Data.Id; });
  // Applies only the fields whose NIF_ flags are set, to a window that already exists. Both
  // NIM_ADD and NIM_MODIFY go through it.
  auto take = [&](TXTrayIcon& I) {
    if (Data.Flags & NIF_MESSAGE) I.Data.CallbackMessage = Data.CallbackMessage;
    if (Data.Flags & NIF_TIP) {
      I.Data.Tip = Data.Tip;
      // The tip becomes the window title, so the tray can read it from _NET_WM_NAME.
      XChangeProperty(FDpy, I.X, XInternAtom(FDpy, "_NET_WM_NAME", False), XInternAtom(FDpy, "UTF8_STRING", False), 8,
                      PropModeReplace, reinterpret_cast<const unsigned char*>(I.Data.Tip.data()),
                      int(I.Data.Tip.size()));
    }
    if (Data.Flags & NIF_ICON) {
      // Cleared first, so a null Icon leaves an empty picture and Paint draws only the background.
      I.Picture.SetSize(0, 0);
      if (Data.Icon) I.Picture.Assign(const_cast<TBitmap32*>(Data.Icon));
      Paint(FDpy, FScreen, I);
    }
    XFlush(FDpy);
  };
  switch (Action) {
    case NIM_ADD: {
      if (it != st.Icons.end()) return false;
      const Atom sel = TraySelection(FDpy, FScreen);
      Window tray = XGetSelectionOwner(FDpy, sel);
      // Done before the tray check, so a tray that starts after a failed add is still noticed
      // through MANAGER.
      if (!st.RootWatched) {
        // The tray's MANAGER announcement goes to the root window's structure listeners.
        XWindowAttributes ra;
        XGetWindowAttributes(FDpy, FRoot, &ra);
        // The existing mask is ORed in so the driver keeps the root events it already selected.
        XSelectInput(FDpy, FRoot, ra.your_event_mask | StructureNotifyMask);
        st.RootWatched = true;
      }
      if (tray == None) return false;  // no system tray runs on this screen
      auto icon = std::make_unique<TXTrayIcon>();
      icon->Data.Wnd = Data.Wnd;
      icon->Data.Id = Data.Id;
      XSetWindowAttributes wa{};
      wa.event_mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | ExposureMask | StructureNotifyMask;
      wa.background_pixel = kTrayBackground & 0xFFFFFF;
      // Created as a root child and not mapped here. The dock request below asks the tray to embed
      // it.
      icon->X = XCreateWindow(FDpy, FRoot, 0, 0, kIconSize, kIconSize, 0, CopyFromParent, InputOutput, CopyFromParent,
                              CWEventMask | CWBackPixel, &wa);
      long info[2] = {0, 1};  // XEmbed version 0, mapped
      const Atom xembed = XInternAtom(FDpy, "_XEMBED_INFO", False);
      XChangeProperty(FDpy, icon->X, xembed, xembed, 32, PropModeReplace, reinterpret_cast<unsigned char*>(info), 2);
      TXTrayIcon& I = *icon;
      st.Icons.push_back(std::move(icon));
      take(I);
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = tray;
      e.xclient.message_type = XInternAtom(FDpy, "_NET_SYSTEM_TRAY_OPCODE", False);
      e.xclient.format = 32;
      // Uses the last known event time where there is one, otherwise CurrentTime.
      e.xclient.data.l[0] = long(FLastTime ? FLastTime : CurrentTime);
      e.xclient.data.l[1] = 0;  // dock request
      e.xclient.data.l[2] = long(I.X);
      XSendEvent(FDpy, tray, False, NoEventMask, &e);
      XFlush(FDpy);
      return true;
    }
    case NIM_MODIFY:
      if (it == st.Icons.end()) return false;
      take(**it);
      return true;
    case NIM_DELETE:
      if (it == st.Icons.end()) return false;
      XDestroyWindow(FDpy, (*it)->X);
      st.Icons.erase(it);
      XFlush(FDpy);
      return true;
    // Nothing to focus. The result only reports whether the icon exists.
    case NIM_SETFOCUS: return it != st.Icons.end();
    case NIM_SETVERSION:
      if (it == st.Icons.end()) return false;
      (*it)->Data.Version = Data.Version;
      return true;
  }
  return false;
}

// Returns true when the event belonged to the tray, so the caller skips its normal handling.
bool TX11Driver::TrayDispatch(XEvent& E) {
  auto s = States().find(this);
  if (s == States().end() || s->second.Dpy != FDpy) return false;
  TXTrayState& st = s->second;
  if (E.type == ClientMessage && E.xclient.window == FRoot &&
      E.xclient.message_type == XInternAtom(FDpy, "MANAGER", False) &&
      Atom(E.xclient.data.l[1]) == TraySelection(FDpy, FScreen)) {
    // A (new) tray: what was docked into the old one is gone.
    for (auto& I : st.Icons) XDestroyWindow(FDpy, I->X);
    // Icons in the old tray are gone. TaskbarCreated asks their owners to run NIM_ADD again with
    // the new tray.
    st.Icons.clear();
    if (WinSysInstalled()) BroadcastTaskbarCreated();
    return true;
  }
  Window w = 0;
  switch (E.type) {
    case ButtonPress:
    case ButtonRelease: w = E.xbutton.window; break;
    case MotionNotify: w = E.xmotion.window; break;
    case Expose: w = E.xexpose.window; break;
    case ConfigureNotify: w = E.xconfigure.window; break;
    default: return false;
  }
  auto it = std::find_if(st.Icons.begin(), st.Icons.end(), [&](const auto& I) { return I->X == w; });
  // Events on other windows are left for the caller.
  if (it == st.Icons.end()) return false;
  TXTrayIcon& I = **it;
  auto post = [&](UINT Code) { PostTrayNotification(I.Data.Wnd, I.Data.CallbackMessage, I.Data.Id, Code); };
  switch (E.type) {
    case Expose:
    // Repaints on resize as well as expose, because the picture is fitted to the window's current
    // size.
    case ConfigureNotify: Paint(FDpy, FScreen, I); break;
    case MotionNotify:
      FLastPointer = TPoint(E.xmotion.x_root, E.xmotion.y_root);
      post(WM_MOUSEMOVE);
      break;
    case ButtonPress:
    case ButtonRelease: {
      const auto& b = E.xbutton;
      FLastTime = b.time;
      FLastPointer = TPoint(b.x_root, b.y_root);
      // The core learns where the pointer is, so the owner's GetCursorPos sees the icon.
      if (FSink) {
        TInputEvent m;
        m.Kind = ikMouseMove;
        m.Pos = FLastPointer;
        FSink->Input(m);
      }
      const bool press = E.type == ButtonPress;
      if (b.button == 1) {
        const unsigned dbl = WinSysInstalled() ? GetDoubleClickTime() : 500;
        // Example: with dbl = 500, presses at 1000 and 1300 give DOWN, UP, DBLCLK. The matching
        // release still posts UP, and a press at 1500 is a plain DOWN because LastPress is 0.
        if (press && I.LastPress && b.time - I.LastPress <= dbl) {
          post(WM_LBUTTONDBLCLK);
          I.LastPress = 0;
        } else {
          if (press) I.LastPress = b.time;
          post(press ? WM_LBUTTONDOWN : WM_LBUTTONUP);
        }
      } else if (b.button == 2) {
        post(press ? WM_MBUTTONDOWN : WM_MBUTTONUP);
      } else if (b.button == 3) {
        post(press ? WM_RBUTTONDOWN : WM_RBUTTONUP);
        // Releasing the right button posts the button-up followed by the context-menu code. Other
        // buttons, such as the wheel, are consumed without a notification.
        if (!press) post(WM_CONTEXTMENU_CODE);
      }
      break;
    }
    default: break;
  }
  return true;
}

}  // namespace kw
