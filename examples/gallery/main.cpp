// The KwSkin gallery: opens the main form described by a text form file (embedded, or the
// file given as an argument).
//   With a display (x11 driver): a real window until it is closed; --screenshot [FILE] waits
//   until the form is on screen, writes the X screen to FILE (gallery-screen.png) and exits.
//   Without one (headless driver, or --headless): clicks the OK button through scripted
//   input and renders the window to gallery.png beside the program; then shows the OK
//   button's hint and the form's popup menu with its View submenu open, and renders those
//   to gallery-hint.png and gallery-menu.png.
#include <cstdio>
#include <filesystem>
#include <string>

#include "drivers/headless/HeadlessDriver.h"
#include "drivers/select/PlatformDriver.h"
#include "platform/codecs/PngImage.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Resources.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/GR32Image.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Messages.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"

KW_USE_RESOURCE(TGALLERYFORM)

namespace kw {

class TGalleryForm : public TForm {
 public:
  using TForm::TForm;
  TButton* OkButton = nullptr;
  TLabel* StatusLabel = nullptr;
  TEdit* NameEdit = nullptr;
  TPaintBox32* Gradient = nullptr;
  TImage32* Layers = nullptr;
  TPaintBox* Shapes = nullptr;
  TPopupMenu* GalleryMenu = nullptr;
};

KW_PUBLISHED(TGalleryForm, TForm) {
  Field("OkButton", &TGalleryForm::OkButton);
  Field("StatusLabel", &TGalleryForm::StatusLabel);
  Field("NameEdit", &TGalleryForm::NameEdit);
  Field("Gradient", &TGalleryForm::Gradient);
  Field("Layers", &TGalleryForm::Layers);
  Field("Shapes", &TGalleryForm::Shapes);
  Field("GalleryMenu", &TGalleryForm::GalleryMenu);
}

namespace {

// The part of the screen around R (with a margin), as its own bitmap.
std::unique_ptr<TBitmap32> Crop(const TBitmap32& Screen, TRect R, int Margin) {
  R.Inflate(Margin, Margin);
  R = IntersectRect(R, Screen.GetBoundsRect());
  auto out = std::make_unique<TBitmap32>(R.Width(), R.Height());
  for (int y = 0; y < R.Height(); ++y)
    for (int x = 0; x < R.Width(); ++x) out->SetPixel(x, y, Screen.GetPixel(R.Left + x, R.Top + y));
  return out;
}

// A layer that paints a translucent disc.
class TDiscLayer : public TPositionedLayer {
 public:
  TDiscLayer(TLayerCollection* C, TFloatRect R, TColor32 Color) : TPositionedLayer(C), FColor(Color) { SetLocation(R); }
  void Paint(TBitmap32* Buffer) override {
    const TFloatRect r = GetLocation();
    const double cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2, rad = r.Width() / 2;
    for (int y = static_cast<int>(r.Top); y < static_cast<int>(r.Bottom); ++y)
      for (int x = static_cast<int>(r.Left); x < static_cast<int>(r.Right); ++x)
        if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= rad * rad)
          Buffer->SetPixelTS(x, y, FColor);
  }

 private:
  TColor32 FColor;
};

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
  TWinSystemScope scope(driver.get());
  GetApplication()->Initialize();

  TGalleryForm* form = nullptr;
  TEventHandlers handlers;
  handlers.Add<TNotifyEvent>("GalleryShow", [&](TObject*) { form->NameEdit->SetFocus(); });
  handlers.Add<TNotifyEvent>(
      "OkClick", [&](TObject*) { form->StatusLabel->SetCaption("OK clicked for " + form->NameEdit->GetText()); });
  handlers.Add<TNotifyEvent>("MenuCopyClick", [&](TObject*) { form->StatusLabel->SetCaption("Copy chosen"); });
  handlers.Add<TNotifyEvent>("MenuAboutClick",
                             [&](TObject*) { form->StatusLabel->SetCaption("KwSkin gallery: menus, hints, actions"); });
  handlers.Add<TNotifyEvent>("PaintGradient", [&](TObject* Sender) {
    TBitmap32* b = static_cast<TPaintBox32*>(Sender)->GetBuffer();
    for (int y = 0; y < b->GetHeight(); ++y)
      for (int x = 0; x < b->GetWidth(); ++x)
        b->SetPixel(x, y,
                    0xFF000000u | (static_cast<unsigned>(255 * x / std::max(b->GetWidth() - 1, 1)) << 16) |
                        (static_cast<unsigned>(255 * y / std::max(b->GetHeight() - 1, 1)) << 8) | 0x80u);
  });
  handlers.Add<TNotifyEvent>("PaintShapes", [&](TObject*) {
    TCanvas* c = form->Shapes->GetCanvas();
    c->GetBrush()->SetColor(clWhite);
    c->GetPen()->SetColor(clGray);
    c->Rectangle(0, 0, form->Shapes->GetWidth(), form->Shapes->GetHeight());
    c->GetBrush()->SetColor(clYellow);
    c->GetPen()->SetColor(clOlive);
    c->Ellipse(10, 10, 80, 80);
    c->GetBrush()->SetColor(static_cast<TColor>(0xF0CAA6));
    c->GetPen()->SetColor(clNavy);
    c->RoundRect(90, 10, 160, 80, 16, 16);
    c->GetBrush()->SetColor(static_cast<TColor>(0xC0DCC0));
    c->GetPen()->SetColor(clGreen);
    c->Polygon({{170, 80}, {205, 10}, {235, 80}});
    c->GetBrush()->SetStyle(bsClear);
    c->GetFont()->SetColor(clBlack);
    c->TextOut(10, 90, "Canvas: ellipse, round rect, polygon");
  });

  try {
    form = new TGalleryForm(GetApplication());
    if (!formFile.empty())
      ReadFormFromFile(form, formFile, &handlers);
    else
      ReadFormFromResource(form, &handlers);
  } catch (const Exception& e) {
    std::fprintf(stderr, "gallery: cannot read the form: %s\n", e.what());
    return 1;
  }
  form->Layers->GetBitmap()->SetSize(170, 100);
  form->Layers->GetBitmap()->Clear(0xFF303030);
  new TDiscLayer(form->Layers->GetLayers(), {10, 10, 90, 90}, 0xC0FF4040);
  new TDiscLayer(form->Layers->GetLayers(), {45, 10, 125, 90}, 0xC040FF40);
  new TDiscLayer(form->Layers->GetLayers(), {80, 10, 160, 90}, 0xC04040FF);

  GetApplication()->SetMainForm(form);
  form->Show();

  if (!headless) {
    // A real display: the user drives the form; a screenshot run waits for it to show.
    TTimer shotTimer(nullptr);
    bool shotOk = true;
    if (wantScreenshot) {
      if (screenshot.empty()) screenshot = (std::filesystem::path(GetAppDir()) / "gallery-screen.png").string();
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

  headless->RunUntilIdle();
  headless->Click(form->OkButton->ClientToScreen({40, 12}));
  headless->MoveMouse(form->ClientToScreen({470, 250}));
  headless->RunUntilIdle();

  auto shot = headless->SnapshotWindow(form->GetHandle());
  if (!shot) {
    std::fprintf(stderr, "gallery: no picture of the form\n");
    return 1;
  }
  // Next to the program, so that running the demo leaves the source tree clean.
  const std::string out = (std::filesystem::path(GetAppDir()) / "gallery.png").string();
  SavePNG(*shot, out);
  std::printf("KwSkin gallery: %s (%s)\n", form->GetCaption().c_str(), form->StatusLabel->GetCaption().c_str());
  std::printf("%s\n", out.c_str());

  // The OK button's hint after the pointer rests on it.
  RECT formRect;
  GetWindowRect(form->GetHandle(), formRect);
  headless->MoveMouse(form->OkButton->ClientToScreen({40, 12}));
  headless->Advance(static_cast<std::uint64_t>(GetApplication()->GetHintPause()) + 50);
  const std::string hintOut = (std::filesystem::path(GetAppDir()) / "gallery-hint.png").string();
  SavePNG(*Crop(*headless->Snapshot(), formRect, 40), hintOut);
  std::printf("%s\n", hintOut.c_str());

  // The popup menu from a right click, its View submenu open; pictured from inside the menu
  // loop, which then closes with Esc.
  static THeadlessDriver* shotDriver;
  static std::string menuOut;
  static TRect shotRect;
  shotDriver = headless;
  shotRect = formRect;
  menuOut = (std::filesystem::path(GetAppDir()) / "gallery-menu.png").string();
  headless->Click(form->ClientToScreen({300, 150}), mbRight);
  headless->Text("v");
  headless->QueueAdvance(60);
  SetTimer(nullptr, 0, 40, [](HWND, UINT, UINT_PTR Id, DWORD) {
    KillTimer(nullptr, Id);
    TRect r = shotRect;
    for (HWND w : GetTopLevelWindows()) {
      RECT wr;
      if (GetClassName(w) == kMenuWindowClass && GetWindowRect(w, wr)) r = UnionRect(r, wr);
    }
    SavePNG(*Crop(*shotDriver->Snapshot(), r, 40), menuOut);
  });
  headless->KeyPress(VK_ESCAPE);
  headless->KeyPress(VK_ESCAPE);
  headless->RunUntilIdle();
  std::printf("%s\n", menuOut.c_str());
  SetApplication(nullptr);
  return 0;
}
