// The KwSkin gallery: opens the main form described by a text form file (embedded, or the
// file given as the first argument), clicks its OK button through scripted input on the
// headless display, and renders the window to gallery.png beside the program.
#include <cstdio>
#include <filesystem>
#include <string>

#include "drivers/headless/HeadlessDriver.h"
#include "platform/codecs/PngImage.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Resources.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/GR32Image.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/WinSystem.h"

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
};

KW_PUBLISHED(TGalleryForm, TForm) {
  Field("OkButton", &TGalleryForm::OkButton);
  Field("StatusLabel", &TGalleryForm::StatusLabel);
  Field("NameEdit", &TGalleryForm::NameEdit);
  Field("Gradient", &TGalleryForm::Gradient);
  Field("Layers", &TGalleryForm::Layers);
  Field("Shapes", &TGalleryForm::Shapes);
}

namespace {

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
  THeadlessDriver driver;
  TWinSystemScope scope(&driver);
  GetApplication()->Initialize();

  TGalleryForm* form = nullptr;
  TEventHandlers handlers;
  handlers.Add<TNotifyEvent>("GalleryShow", [&](TObject*) { form->NameEdit->SetFocus(); });
  handlers.Add<TNotifyEvent>(
      "OkClick", [&](TObject*) { form->StatusLabel->SetCaption("OK clicked for " + form->NameEdit->GetText()); });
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
    if (argc > 1)
      ReadFormFromFile(form, argv[1], &handlers);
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
  driver.RunUntilIdle();
  driver.Click(form->OkButton->ClientToScreen({40, 12}));
  driver.MoveMouse(form->ClientToScreen({470, 250}));
  driver.RunUntilIdle();

  auto shot = driver.SnapshotWindow(form->GetHandle());
  if (!shot) {
    std::fprintf(stderr, "gallery: no picture of the form\n");
    return 1;
  }
  // Next to the program, so that running the demo leaves the source tree clean.
  const std::string out = (std::filesystem::path(GetAppDir()) / "gallery.png").string();
  SavePNG(*shot, out);
  std::printf("KwSkin gallery: %s (%s)\n", form->GetCaption().c_str(), form->StatusLabel->GetCaption().c_str());
  std::printf("%s\n", out.c_str());
  SetApplication(nullptr);
  return 0;
}
