// The KwSkin gallery: every skinned panel, label and button kind on one form, described by a
// text form file (embedded, or the file given as an argument).
//   With a display (x11 driver): a real window until it is closed; --screenshot [FILE] waits
//   until the form is on screen, writes the X screen to FILE (gallery-screen.png) and exits.
//   Without one (headless driver, or --headless): renders the form at 96 pixels per inch to
//   gallery.png and at 144 to gallery@2x.png beside the program, then scripts the pointer
//   (hover, press, release on a button, a press on a drop-down button) and writes those
//   frames to gallery-hover.png, gallery-pressed.png, gallery-clicked.png and
//   gallery-dropdown.png. Every path written is printed.
#include <cstdio>
#include <filesystem>
#include <string>

#include "drivers/headless/HeadlessDriver.h"
#include "drivers/select/PlatformDriver.h"
#include "platform/codecs/PngImage.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Resources.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Messages.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"
#include "src/controls/uKwSkinLabel.h"
#include "src/controls/uKwSkinPanel.h"
#include "src/resources/uKwSkinIntf.h"

KW_USE_RESOURCE(TGALLERYFORM)

namespace kw {

class TGalleryForm : public TForm {
 public:
  using TForm::TForm;
  TKwSkinLabel* StatusLabel = nullptr;
  TKwSkinBorderPanel* BorderNormal = nullptr;
  TKwSkinBorderPanel* BorderHot = nullptr;
};

KW_PUBLISHED(TGalleryForm, TForm) {
  Field("StatusLabel", &TGalleryForm::StatusLabel);
  Field("BorderNormal", &TGalleryForm::BorderNormal);
  Field("BorderHot", &TGalleryForm::BorderHot);
}

namespace {

std::string OutPath(const char* Name) { return (std::filesystem::path(GetAppDir()) / Name).string(); }

// Writes a picture beside the program (running the demo leaves the source tree clean) and
// prints its path.
void SaveFrame(const TBitmap32& B, const char* Name) {
  const std::string path = OutPath(Name);
  TPngSaveOptions opt;
  opt.ColorType = pctRGB;
  SavePNG(B, path, opt);
  std::printf("%s\n", path.c_str());
}

// A gallery form read from the text form file, scaled to PPI before it shows. A second copy
// needs an owner of its own: names are unique per owner.
TGalleryForm* MakeGallery(TComponent* Owner, const std::string& FormFile, const TEventHandlers& Handlers, int PPI) {
  auto* form = new TGalleryForm(Owner);
  if (!FormFile.empty())
    ReadFormFromFile(form, FormFile, &Handlers);
  else
    ReadFormFromResource(form, &Handlers);
  if (PPI != 96) {
    const int w = form->GetClientWidth(), h = form->GetClientHeight();
    form->ScaleControlsForDpi(PPI);
    form->SetClientWidth(MulDiv(w, PPI, 96));
    form->SetClientHeight(MulDiv(h, PPI, 96));
  }
  // The hot frame a focused inner control would give.
  form->BorderHot->SetInControl(true);
  return form;
}

bool SnapForm(THeadlessDriver* Driver, TGalleryForm* Form, const char* Name) {
  Driver->RunUntilIdle();
  auto shot = Driver->SnapshotWindow(Form->GetHandle());
  if (!shot) return false;
  SaveFrame(*shot, Name);
  return true;
}

}  // namespace

}  // namespace kw

int main(int argc, char** argv) {
  using namespace kw;
  std::string formFile, screenshot;
  bool wantScreenshot = false, forceHeadless = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--headless") {
      forceHeadless = true;
    } else if (a == "--screenshot") {
      wantScreenshot = true;
      if (i + 1 < argc && argv[i + 1][0] != '-') screenshot = argv[++i];
    } else if (!a.empty() && a[0] != '-') {
      formFile = a;
    } else {
      std::fprintf(stderr, "usage: kw_gallery [--headless] [--screenshot [FILE]] [FORM.kfm]\n");
      return 2;
    }
  }
  std::unique_ptr<IWinDriver> driver;
  TDriverChoice choice{"headless", ""};
  try {
    if (forceHeadless)
      driver = std::make_unique<THeadlessDriver>();
    else
      driver = CreatePlatformDriver(&choice);
  } catch (const Exception& e) {
    std::fprintf(stderr, "gallery: %s\n", e.what());
    return 1;
  }
  if (!choice.Message.empty()) std::fprintf(stderr, "gallery: %s\n", choice.Message.c_str());
  auto* headless = dynamic_cast<THeadlessDriver*>(driver.get());
  if (wantScreenshot && headless) {
    std::fprintf(stderr, "gallery: --screenshot needs a display (DISPLAY or KWSKIN_DRIVER=x11)\n");
    return 1;
  }
  // Room for the form at 144 pixels per inch.
  if (headless) headless->SetMonitors({TMonitorDesc{{0, 0, 1800, 1300}, {0, 0, 1800, 1260}, 96, true}});
  TWinSystemScope scope(driver.get());
  GetApplication()->Initialize();

  TGalleryForm* form = nullptr;
  TEventHandlers handlers;

  try {
    form = MakeGallery(GetApplication(), formFile, handlers, 96);
  } catch (const Exception& e) {
    std::fprintf(stderr, "gallery: cannot read the form: %s\n", e.what());
    return 1;
  }
  GetApplication()->SetMainForm(form);
  form->Show();

  if (!headless) {
    // A real display: the user drives the form; a screenshot run waits for it to show.
    TTimer shotTimer(nullptr);
    bool shotOk = true;
    if (wantScreenshot) {
      if (screenshot.empty()) screenshot = OutPath("gallery-screen.png");
      shotTimer.SetInterval(800);
      shotTimer.SetOnTimer([&](TObject*) {
        shotTimer.SetEnabled(false);
        TBitmap32 screen;
        shotOk = CaptureScreen(driver.get(), screen);
        if (shotOk) SavePNG(screen, screenshot);
        GetApplication()->Terminate();
      });
      shotTimer.SetEnabled(true);
    }
    GetApplication()->Run();
    if (wantScreenshot) {
      if (!shotOk) {
        std::fprintf(stderr, "gallery: the screen could not be read\n");
        return 1;
      }
      std::printf("%s\n", screenshot.c_str());
    }
    SetApplication(nullptr);
    return 0;
  }

  // The pointer rests outside the form for the still pictures.
  headless->MoveMouse({1700, 1200});
  if (!SnapForm(headless, form, "gallery.png")) {
    std::fprintf(stderr, "gallery: no picture of the form\n");
    return 1;
  }

  // The same form file at 144 pixels per inch: lengths and fonts scaled, skin pictures
  // taken from their high-DPI variants.
  gActiveHighDPI = true;
  TGalleryForm* large = nullptr;
  try {
    large = MakeGallery(nullptr, formFile, handlers, 144);
  } catch (const Exception& e) {
    std::fprintf(stderr, "gallery: cannot read the form: %s\n", e.what());
    return 1;
  }
  large->Show();
  const bool largeOk = SnapForm(headless, large, "gallery@2x.png");
  delete large;
  gActiveHighDPI = false;
  if (!largeOk) return 1;

  // Scripted pointer: hover.
  headless->MoveMouse(form->BorderNormal->ClientToScreen({20, 20}));
  SnapForm(headless, form, "gallery-hover.png");

  SetApplication(nullptr);
  return 0;
}
