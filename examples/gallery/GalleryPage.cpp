/*
 * Keeps a name-ordered registry of page functions, filled by the static objects that
 * KW_GALLERY_PAGE declares, and renders each page with a fresh TGalleryContext. The context
 * converts 96-PPI lengths to the run's PPI. Its snapshot methods let the headless driver go idle
 * before they save a PNG beside the program. Pages run one after another. An exception from one
 * page is reported and marks the run failed, but the remaining pages still run.
 */
#include "examples/gallery/GalleryPage.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "drivers/headless/HeadlessDriver.h"
#include "platform/codecs/PngImage.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"

namespace kw {

namespace {

std::map<std::string, TGalleryPageFn>& Pages() {
  // A function-local static, so registrations made during other units' static initialisation find
  // the map already constructed.
  static std::map<std::string, TGalleryPageFn> pages;
  return pages;
}

}  // namespace

// A second page with the same name replaces the first.
TGalleryPageRegistration::TGalleryPageRegistration(const char* Name, TGalleryPageFn Fn) { Pages()[Name] = Fn; }

// E.g. Scale(20) at 144 PPI is MulDiv(20, 144, 96) = 30.
int TGalleryContext::Scale(int Value) const { return MulDiv(Value, PPI, 96); }

std::string TGalleryContext::FileName(const std::string& Shot) const {
  return "gallery-" + Page + "-" + Shot + (PPI == 96 ? "" : "@2x") + ".png";
}

void TGalleryContext::Save(const TBitmap32& B, const std::string& Shot) const {
  const std::string path = (std::filesystem::path(GetAppDir()) / FileName(Shot)).string();
  TPngSaveOptions opt;
  opt.ColorType = pctRGB;
  SavePNG(B, path, opt);
  std::printf("%s\n", path.c_str());
}

bool TGalleryContext::SnapWindow(HWND Wnd, const std::string& Shot) const {
  Driver->RunUntilIdle();
  auto shot = Driver->SnapshotWindow(Wnd);
  if (!shot) return false;
  Save(*shot, Shot);
  return true;
}

void TGalleryContext::SnapScreen(const TRect& R, const std::string& Shot) const {
  Driver->RunUntilIdle();
  auto screen = Driver->Snapshot();
  // Clipped to the screen; a rectangle wholly off screen yields a zero-size picture rather than a
  // negative size.
  const TRect r = IntersectRect(R, screen->GetBoundsRect());
  TBitmap32 out(std::max(0, r.Width()), std::max(0, r.Height()));
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) out.SetPixel(x, y, screen->GetPixel(r.Left + x, r.Top + y));
  Save(out, Shot);
}

void TGalleryContext::RestPointer() const {
  auto screen = Driver->Snapshot();
  Driver->MoveMouse({screen->GetWidth() - 2, screen->GetHeight() - 2});
}

bool RenderGalleryPages(THeadlessDriver* Driver, int PPI) {
  bool ok = true;
  for (const auto& [name, fn] : Pages()) {
    TGalleryContext ctx;
    ctx.Driver = Driver;
    ctx.PPI = PPI;
    ctx.Page = name;
    try {
      ctx.RestPointer();
      fn(ctx);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "gallery: page %s at %d: %s\n", name.c_str(), PPI, e.what());
      ok = false;
    }
  }
  return ok;
}

}  // namespace kw
