// Skinned forms: a second window in the picture style, its look read from the "Skin" folder
// beside the program (Skin/Config.xml naming the style, and the default picture
// Skin/Default/skin_bk_leaf.jpg), with transparent controls showing the form's picture
// behind them; and the same window maximized, square and without a frame.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "examples/gallery/GalleryPage.h"
#include "platform/codecs/JpegImage.h"
#include "platform/gfx/Blend.h"
#include "platform/rtl/FileUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Messages.h"
#include "src/controls/uKwSkinButton.h"
#include "src/controls/uKwSkinLabel.h"
#include "src/forms/uKwSkinForm.h"
#include "src/forms/uKwSkinRes.h"

namespace kw {
namespace {

// A soft picture of leaves in morning light: a green gradient with blurred discs.
std::unique_ptr<TBitmap32> LeafPicture() {
  constexpr int W = 640, H = 400;
  auto pic = std::make_unique<TBitmap32>(W, H);
  TBitmap32& b = *pic;
  for (int y = 0; y < H; ++y) {
    const double t = double(y) / H;
    b.FillRectS(0, y, W, y + 1,
                Color32(std::uint8_t(60 + 60 * t), std::uint8_t(120 + 70 * t), std::uint8_t(70 + 40 * t)));
  }
  struct TDisc {
    int X, Y, R;
    TColor32 C;
  };
  const TDisc discs[] = {{90, 80, 70, 0x60E8F5C8},  {260, 40, 50, 0x50FFFFE0},   {420, 140, 90, 0x4090D070},
                         {560, 60, 60, 0x50F0FFD0}, {150, 300, 110, 0x3070B060}, {520, 330, 80, 0x40C8E8A0}};
  for (const TDisc& d : discs)
    for (int y = std::max(0, d.Y - d.R); y < std::min(H, d.Y + d.R); ++y)
      for (int x = std::max(0, d.X - d.R); x < std::min(W, d.X + d.R); ++x) {
        const double r = std::hypot(x - d.X, y - d.Y) / d.R;
        if (r >= 1) continue;
        const auto a = static_cast<std::uint32_t>(((d.C >> 24) & 0xFF) * (1 - r * r));
        b.SetPixel(x, y, BlendOver((d.C & 0xFFFFFF) | (a << 24), b.GetPixel(x, y)));
      }
  return pic;
}

// The Skin folder beside the program, written once: a user's own settings stay.
void EnsureSkinFolder() {
  const std::string config = KwSkinConfigFileName(), picture = KwSkinDefaultPicture();
  std::filesystem::create_directories(std::filesystem::path(picture).parent_path());
  std::filesystem::create_directories(KwSkinCustomDir());
  if (!FileExists(picture)) SaveJPEG(*LeafPicture(), picture, 92);
  if (!FileExists(config))
    std::ofstream(config)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<KwSkinRes><Config><Custom><Form>\n"
           "  <Style>1</Style><FormBg>skin_bk_leaf.jpg</FormBg><DefaultSkinOrder>0</DefaultSkinOrder>\n"
           "  <HitTestWidth>5</HitTestWidth><GradientHeight>168</GradientHeight>\n"
           "  <TitleHeight>30</TitleHeight><TitlerColor>5585451</TitlerColor>\n"
           "  <Color>16316151</Color><FramWidth>2</FramWidth>\n"
           "  <HSB_H>0</HSB_H><HSB_S>0</HSB_S><HSB_B>0</HSB_B>\n"
           "</Form></Custom></Config></KwSkinRes>\n";
}

}  // namespace

KW_GALLERY_PAGE(skinforms) {
  EnsureSkinFolder();
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(60, 60, Ctx.Scale(520), Ctx.Scale(340));
  auto* res = new TKwSkinRes(form.get());
  auto* skin = new TKwSkinForm(form.get());
  skin->SetTitleHeight(res->GetForm()->GetTitleHeight());
  skin->SetSkinRes(res);
  auto* title = new TKwSkinLabel(form.get());
  title->SetParent(form.get());
  title->SetBounds(Ctx.Scale(24), Ctx.Scale(20), Ctx.Scale(440), Ctx.Scale(30));
  title->GetFont()->SetSize(15);
  title->GetFont()->SetColor(0xFFFFFF);
  title->SetCaption("Picture style from Skin/Config.xml");
  auto* note = new TKwSkinLabel(form.get());
  note->SetParent(form.get());
  note->SetBounds(Ctx.Scale(24), Ctx.Scale(60), Ctx.Scale(440), Ctx.Scale(60));
  note->GetFont()->SetColor(0xFFFFFF);
  note->SetCaption("Transparent labels show the form's picture.");
  auto* ok = new TKwSkinButton(form.get());
  ok->SetParent(form.get());
  ok->SetBounds(Ctx.Scale(24), Ctx.Scale(240), Ctx.Scale(110), Ctx.Scale(32));
  ok->SetCaption("OK");
  form->Show();
  Ctx.RestPointer();
  Ctx.SnapWindow(form->GetHandle(), "picture");
  SendMessage(form->GetHandle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  Ctx.SnapScreen({0, 0, Ctx.Scale(720), Ctx.Scale(460)}, "maximized");
}

}  // namespace kw
