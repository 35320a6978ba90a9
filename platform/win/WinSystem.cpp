/*
 * Keeps the handle tables and the pointer to the installed instance. Windows, GDI objects and
 * device contexts each live in a vector of slots, and a handle packs a slot index with that slot's
 * generation. Once a slot is freed and its generation advances, the old handle no longer matches.
 * TWinSystemScope installs an instance and points the tick source at its driver. When the scope
 * ends, it runs the shutdown hooks, destroys the remaining top-level windows and reinstalls the
 * previous instance. Find, FindGdi and FindDC decode a handle and check its generation before they
 * return a record.
 */
#include "platform/win/WinSystem.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TickSource.h"
#include "platform/win/Window.h"

namespace kw {

namespace {

// The installed instance, or nullptr between scopes. WinSys and DriverTicks read it; scopes swap
// it.
TWinSystem* gCurrent = nullptr;

// Handle encoding: slot index in the low 24 bits, generation above. Zero is never used.
std::uintptr_t Encode(std::uint32_t Index, std::uint32_t Generation) {
  // Index + 1 keeps zero unused. For example, slot 0 with generation 1 encodes as (1 << 24) | 1 =
  // 0x1000001, the smallest handle this can produce. Index + 1 must fit in 24 bits or it spills
  // into the generation.
  return (std::uintptr_t(Generation) << 24) | (Index + 1);
}
// A nonzero handle whose low 24 bits are zero decodes to index 0xFFFFFFFF. Every caller's size
// check then rejects it.
bool Decode(std::uintptr_t H, std::uint32_t& Index, std::uint32_t& Generation) {
  if (H == 0) return false;
  Index = std::uint32_t(H & 0xFFFFFF) - 1;
  Generation = std::uint32_t(H >> 24);
  return true;
}

}  // namespace

TWinSystem& WinSys() {
  if (!gCurrent) throw EInvalidOperation("No window system is installed");
  return *gCurrent;
}
bool WinSysInstalled() { return gCurrent != nullptr; }

namespace {
// Tick counts follow the installed system's driver, so timing code needs no window system call.
std::uint64_t DriverTicks() { return gCurrent->GetDriver()->Now(); }
}  // namespace

// gCurrent is set before the tick source, because DriverTicks dereferences gCurrent. FPrevious
// lets the destructor restore the enclosing scope's instance.
TWinSystemScope::TWinSystemScope(IWinDriver* Driver)
    : FSystem(std::make_unique<TWinSystem>(Driver)), FPrevious(gCurrent) {
  gCurrent = FSystem.get();
  SetTickSource(&DriverTicks);
}

namespace {
// A function-local static that nothing here clears. A hook registered once therefore runs at the
// end of every later scope.
std::vector<std::function<void()>>& ShutdownHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}
}  // namespace

void AddWinSystemShutdownHook(std::function<void()> Hook) { ShutdownHooks().push_back(std::move(Hook)); }

TWinSystemScope::~TWinSystemScope() {
  // Reinstalls this scope's system, so the hooks and DestroyWindow, which work on the installed
  // instance, reach it.
  gCurrent = FSystem.get();
  for (auto& hook : ShutdownHooks()) hook();
  // Windows still alive are destroyed properly (their procedures see WM_DESTROY and
  // WM_NCDESTROY and can free what they own) while the system is still reachable.
  for (int guard = 0; guard < 8 && !FSystem->TopLevels().empty(); ++guard)
    for (HWND h : std::vector<HWND>(FSystem->TopLevels())) DestroyWindow(h);
  // Each of the eight passes above walks a copy, because DestroyWindow edits TopLevels. Windows
  // still left after those passes are freed here with their records, without destroy messages.
  FSystem.reset();
  gCurrent = FPrevious;
  // Goes back to the restored instance's driver, or to no tick source when no scope remains.
  SetTickSource(gCurrent ? &DriverTicks : nullptr);
}

// The desktop takes the first slot, so its handle is 0x1000001. Find refuses that handle, so the
// desktop is reachable only through DesktopHandle.
TWinSystem::TWinSystem(IWinDriver* Driver) : FDriver(Driver) {
  FDriver->Attach(this);
  auto desk = std::make_unique<TWindowRec>();
  desk->Style = WS_VISIBLE;
  FDesktop = NewHandle(std::move(desk));
}

TWinSystem::~TWinSystem() {
  // Windows go before the GDI objects they may reference.
  for (auto& s : FSlots) s.Rec.reset();
  FDriver->Attach(nullptr);
}

// Events are only appended here and wait in RawInput.
void TWinSystem::Input(const TInputEvent& Event) { RawInput.push_back(Event); }

// Returns nullptr for zero, an index past the table, a stale generation, an emptied slot or the
// desktop.
TWindowRec* TWinSystem::Find(HWND Wnd) {
  std::uint32_t i = 0, g = 0;
  if (!Decode(reinterpret_cast<std::uintptr_t>(Wnd), i, g)) return nullptr;
  if (i >= FSlots.size() || FSlots[i].Generation != g || !FSlots[i].Rec) return nullptr;
  if (Wnd == FDesktop) return nullptr;
  return FSlots[i].Rec.get();
}

// Reuses the most recently freed slot first, with that slot's already advanced generation. For
// example, slot 3 freed at generation 1 is now at generation 2, so the next window gets (2 << 24)
// | 4.
HWND TWinSystem::NewHandle(std::unique_ptr<TWindowRec> Rec) {
  std::uint32_t i;
  if (!FFreeSlots.empty()) {
    i = FFreeSlots.back();
    FFreeSlots.pop_back();
  } else {
    i = std::uint32_t(FSlots.size());
    FSlots.emplace_back();
  }
  HWND h = reinterpret_cast<HWND>(Encode(i, FSlots[i].Generation));
  Rec->Handle = h;
  FSlots[i].Rec = std::move(Rec);
  return h;
}

// The generation wraps within 24 bits and skips 0, so 0xFFFFFF is followed by 1. The slot then
// joins the free list for NewHandle.
void TWinSystem::FreeHandle(HWND Wnd) {
  std::uint32_t i = 0, g = 0;
  if (!Decode(reinterpret_cast<std::uintptr_t>(Wnd), i, g) || i >= FSlots.size()) return;
  FSlots[i].Rec.reset();
  FSlots[i].Generation = (FSlots[i].Generation + 1) & 0xFFFFFF;
  if (FSlots[i].Generation == 0) FSlots[i].Generation = 1;
  FFreeSlots.push_back(i);
}

// A window whose parent handle no longer resolves is treated as top-level.
std::vector<HWND>& TWinSystem::SiblingList(TWindowRec* W) {
  if (W->Parent) {
    if (TWindowRec* p = Find(W->Parent)) return p->Children;
  }
  return FTopLevels;
}

// If any parent link fails to resolve, Find yields nullptr and so does the walk.
TWindowRec* TWinSystem::TopLevelOf(TWindowRec* W) {
  while (W && W->Parent) W = Find(W->Parent);
  return W;
}

TWndClassRec* TWinSystem::FindClass(const std::string& Name) {
  for (auto& [k, c] : FClasses)
    if (SameText(k, Name)) return c.get();
  return nullptr;
}

// A child's Rect is in its parent's client coordinates. Example: a parent at (100,50) with client
// offset (4,24) and a child Rect at (10,10) gives (104,74) + (10,10) = (114,84). An unresolved
// parent falls back to Rect itself.
TPoint TWinSystem::WindowOrigin(TWindowRec* W) {
  if (!W->Parent) return W->Rect.TopLeft();
  TWindowRec* p = Find(W->Parent);
  if (!p) return W->Rect.TopLeft();
  return ClientOrigin(p) + W->Rect.TopLeft();
}

TPoint TWinSystem::ClientOrigin(TWindowRec* W) { return WindowOrigin(W) + W->Client.TopLeft(); }

// False as soon as W or any ancestor lacks WS_VISIBLE, or a parent link breaks.
bool TWinSystem::IsShowing(TWindowRec* W) {
  while (W) {
    if (!(W->Style & WS_VISIBLE)) return false;
    if (!W->Parent) return true;
    W = Find(W->Parent);
  }
  return false;
}

// Each side is clamped to kMaxSurface. A change of size clears the whole surface to 0xFF000000; an
// unchanged size keeps the old pixels.
void TWinSystem::EnsureSurface(TWindowRec* Top) {
  int w = std::min(Top->Rect.Width(), kMaxSurface), h = std::min(Top->Rect.Height(), kMaxSurface);
  if (!Top->Surface) Top->Surface = std::make_unique<TBitmap32>();
  if (Top->Surface->GetWidth() != w || Top->Surface->GetHeight() != h) {
    Top->Surface->SetSize(w, h);
    Top->Surface->Clear(0xFF000000);
  }
}

TBitmap32* TWinSystem::SurfaceOf(TWindowRec* W) {
  TWindowRec* top = TopLevelOf(W);
  if (!top) return nullptr;
  EnsureSurface(top);
  return top->Surface.get();
}

// Only a top-level handle gets a surface; a child or unknown handle gets nullptr.
TBitmap32* TWinSystem::GetSurface(HWND Top) {
  TWindowRec* w = Find(Top);
  return w && !w->Parent ? SurfaceOf(w) : nullptr;
}

// ---- GDI tables ----

HGDIOBJ TWinSystem::NewGdi(std::unique_ptr<TGdiObject> Obj) {
  // Slots are reused as in NewHandle, but the GDI table has its own index and generation space. A
  // window handle and a GDI handle can therefore carry the same number, for example 0x1000001.
  std::uint32_t i;
  if (!FFreeGdi.empty()) {
    i = FFreeGdi.back();
    FFreeGdi.pop_back();
  } else {
    i = std::uint32_t(FGdi.size());
    FGdi.emplace_back();
  }
  FGdi[i].Obj = std::move(Obj);
  return reinterpret_cast<HGDIOBJ>(Encode(i, FGdi[i].Generation));
}

TGdiObject* TWinSystem::FindGdi(HGDIOBJ H) {
  std::uint32_t i = 0, g = 0;
  if (!Decode(reinterpret_cast<std::uintptr_t>(H), i, g)) return nullptr;
  if (i >= FGdi.size() || FGdi[i].Generation != g) return nullptr;
  return FGdi[i].Obj.get();
}

bool TWinSystem::DeleteGdi(HGDIOBJ H) {
  TGdiObject* o = FindGdi(H);
  // A stock object reports success but stays allocated. An unknown handle reports failure.
  if (!o || o->Stock) return o != nullptr;
  if (o->SelectedIn > 0) return false;  // a bitmap still selected into a memory DC
  std::uint32_t i = 0, g = 0;
  Decode(reinterpret_cast<std::uintptr_t>(H), i, g);
  FGdi[i].Obj.reset();
  FGdi[i].Generation = (FGdi[i].Generation + 1) & 0xFFFFFF;
  if (!FGdi[i].Generation) FGdi[i].Generation = 1;
  FFreeGdi.push_back(i);
  return true;
}

// Created on first request and cached in FStock, so each index keeps one handle for the instance's
// life. Any index not listed in the switch gets a 1x1 bitmap.
HGDIOBJ TWinSystem::Stock(int Index) {
  auto it = FStock.find(Index);
  if (it != FStock.end()) return it->second;
  auto o = std::make_unique<TGdiObject>();
  o->Stock = true;
  switch (Index) {
    case WHITE_BRUSH: o->Color = 0xFFFFFF; break;
    case LTGRAY_BRUSH: o->Color = 0xC0C0C0; break;
    case GRAY_BRUSH: o->Color = 0x808080; break;
    case DKGRAY_BRUSH: o->Color = 0x404040; break;
    case BLACK_BRUSH: o->Color = 0; break;
    case NULL_BRUSH: o->Null = true; break;
    case WHITE_PEN: o->Kind = gkPen, o->Color = 0xFFFFFF; break;
    case BLACK_PEN: o->Kind = gkPen; break;
    case NULL_PEN: o->Kind = gkPen, o->Null = true; break;
    case DEFAULT_GUI_FONT: o->Kind = gkFont; break;
    case DC_BRUSH: o->Color = CLR_INVALID; break;
    case DC_PEN: o->Kind = gkPen, o->Color = CLR_INVALID; break;
    default: o->Kind = gkBitmap, o->Bitmap = std::make_unique<TBitmap32>(1, 1); break;  // default 1x1 bitmap
  }
  HGDIOBJ h = NewGdi(std::move(o));
  FStock[Index] = h;
  return h;
}

// Takes the first empty slot by linear scan rather than a free list. FreeDC has already advanced
// that slot's generation, so the new handle differs from the freed one.
HDC TWinSystem::NewDC(std::unique_ptr<TDCRec> DC) {
  std::uint32_t i = 0;
  while (i < FDCs.size() && FDCs[i].DC) ++i;
  if (i == FDCs.size()) FDCs.emplace_back();
  FDCs[i].DC = std::move(DC);
  return reinterpret_cast<HDC>(Encode(i, FDCs[i].Generation));
}

TDCRec* TWinSystem::FindDC(HDC H) {
  std::uint32_t i = 0, g = 0;
  if (!Decode(reinterpret_cast<std::uintptr_t>(H), i, g)) return nullptr;
  if (i >= FDCs.size() || FDCs[i].Generation != g) return nullptr;
  return FDCs[i].DC.get();
}

// A handle whose generation does not match is ignored. After the reset, the slot is open to NewDC
// right away.
void TWinSystem::FreeDC(HDC H) {
  std::uint32_t i = 0, g = 0;
  if (!Decode(reinterpret_cast<std::uintptr_t>(H), i, g) || i >= FDCs.size() || FDCs[i].Generation != g) return;
  FDCs[i].DC.reset();
  FDCs[i].Generation = (FDCs[i].Generation + 1) & 0xFFFFFF;
  if (!FDCs[i].Generation) FDCs[i].Generation = 1;
}

}  // namespace kw
