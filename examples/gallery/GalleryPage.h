#pragma once
// Pages of the gallery beyond its main form. Each subsystem's page is a source file of its own
// in this folder that registers itself with KW_GALLERY_PAGE; the headless run renders every
// page after the main form, once at 96 and once at 144 pixels per inch (gActiveHighDPI set),
// in the order of their names.
//
//   KW_GALLERY_PAGE(forms) {
//     auto form = std::make_unique<TForm>(nullptr);   // build, scale with Ctx.Scale(...)
//     ...                                            // and show the page's windows
//     Ctx.SnapWindow(form->GetHandle(), "main");       // gallery-forms-main.png / @2x.png
//   }
#include <string>

#include "platform/rtl/Types.h"
#include "platform/win/WinTypes.h"

namespace kw {

class TBitmap32;
class THeadlessDriver;

struct TGalleryContext {
  THeadlessDriver* Driver = nullptr;  // the headless driver: pointer, keys, clock, snapshots
  int PPI = 96;                       // 96, then 144
  std::string Page;                   // the page's name

  // A length designed at 96 pixels per inch, at this run's PPI.
  int Scale(int Value) const;
  // The picture's file name: "gallery-<page>-<Shot>.png", with "@2x" before ".png" at 144.
  std::string FileName(const std::string& Shot) const;
  // Writes B beside the program under FileName(Shot) and prints the path.
  void Save(const TBitmap32& B, const std::string& Shot) const;
  // Runs until idle, then saves the window's picture; false for a stale handle.
  bool SnapWindow(HWND Wnd, const std::string& Shot) const;
  // Runs until idle, then saves the part of the screen inside R (screen coordinates),
  // e.g. a form together with its popups.
  void SnapScreen(const TRect& R, const std::string& Shot) const;
  // Rests the pointer outside every window of the page.
  void RestPointer() const;
};

using TGalleryPageFn = void (*)(TGalleryContext& Ctx);

struct TGalleryPageRegistration {
  TGalleryPageRegistration(const char* Name, TGalleryPageFn Fn);
};

// Renders every registered page at PPI; returns false when a page threw (the message is printed).
bool RenderGalleryPages(THeadlessDriver* Driver, int PPI);

#define KW_GALLERY_PAGE(Name)                                                                  \
  static void KwGalleryPage_##Name(::kw::TGalleryContext& Ctx);                                \
  static ::kw::TGalleryPageRegistration KwGalleryPageReg_##Name(#Name, &KwGalleryPage_##Name); \
  static void KwGalleryPage_##Name([[maybe_unused]] ::kw::TGalleryContext& Ctx)

}  // namespace kw
