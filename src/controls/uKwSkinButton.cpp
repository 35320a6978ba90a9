/*
 * Implements the concrete skinned buttons built on the shared button base, plus a link-style
 * label. Each constructor sets its picture strip defaults and its default size. Each DrawBody then
 * paints into the off-screen buffer in a fixed order: the background frame for the current state,
 * optional layers, the drop-down arrow, then an icon or caption. The designer frame and the custom
 * paint come last, so they sit on top. The animated button splits one strip into frames and steps
 * through them on a timer, forward while the mouse is over it and backward after it leaves. The
 * published blocks choose which inherited properties each class streams, and with what defaults.
 */
#include "src/controls/uKwSkinButton.h"

#include <algorithm>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/gfx/Blend.h"
#include "platform/text/TextFlags.h"
#include "platform/vcl/CanvasText.h"
#include "platform/win/Gdi.h"
#include "src/resources/uKwComm.h"
#include "src/resources/uKwGR32Lib.h"
#include "src/resources/uKwSkinResManager.h"

namespace kw {

namespace {

// Text is blended as a 32-bit colour, so system colour constants are resolved to RGB first.
TColor32 TextColor(const TFont& Font) { return Color32(ColorToRGB(Font.GetColor())); }

}  // namespace

// ---- TKwSkinButton ----------------------------------------------------------------------------

TKwSkinButton::TKwSkinButton(TComponent* AOwner) : TKwSkinCustomButton(AOwner) {
  SetCaptionVisible(true);
  TPngPictures* p = GetPictures();
  p->SetImage("KwSkinButton");
  // A strip of five frames, of which four are mapped: normal, hot, pressed and disabled.
  p->SetCount(5);
  p->SetNormal(0);
  p->SetHot(1);
  p->SetPressed(2);
  p->SetDisable(3);
  p->SetActive(true);
  // Keeps the current position and sets only the default size of 75 by 27.
  SetBounds(GetLeft(), GetTop(), 75, 27);
  // Reset after the strip defaults are applied, so that the stock setup does not count as a
  // picture change.
  FPictureChanged = false;
}

void TKwSkinButton::DrawBody(TBitmap32* B) {
  const int W = GetWidth(), H = GetHeight();
  TRect T(0, 0, W, H);
  // The caption is centred in the part left of the drop-down arrow. With no menu the arrow
  // rectangle is empty and T keeps the full width.
  T.Right -= GetDropdownMenuRect().Width();
  TPngPictures* pics = GetPictures();
  if (pics->GetActive()) {
    TKwSkinImage frame;
    bool got;
    // The order of these tests decides the look. IsHot is false while Down is set, so a latched
    // toggle shows pressed even under the mouse.
    if (IsHot()) {
      got = pics->GetHotImage(&frame);
    } else if (!GetEnabled()) {
      got = pics->GetDisableImage(&frame);
    } else if (IsDown()) {
      got = pics->GetPressedImage(&frame);
      // Only the pressed look shifts the caption, moving T right and down by the DPI-scaled
      // PressedOffset.
      T.Offset(GetDPIScaledPixels(this, GetPressedOffset()), GetDPIScaledPixels(this, GetPressedOffset()));
    } else {
      got = pics->GetNormalImage(&frame);
    }
    // When the strip lacks the requested frame, no background is drawn, but the layers, arrow and
    // caption still paint.
    if (got) {
      // Blend mode lets the frame's alpha show what is already in the buffer.
      frame.SetDrawMode(dmBlend);
      StretchBitmap(&frame, B, false);
    }
  }
  if (GetLayerMode()) DrawLayers(B);
  DrawDropdownMenu(B);
  // Hot is passed on so that DrawCaption picks HotFont.
  if (GetCaptionVisible()) DrawCaption(B, T, IsHot());
  DrawDesignFrame(B);
  DrawFocusFrame(B);
  // Custom paint comes last so the handler draws over everything else.
  DoCustomPaint(B);
}

// ---- TKwSkinToolButton ------------------------------------------------------------------------

TKwSkinToolButton::TKwSkinToolButton(TComponent* AOwner)
    : TKwSkinCustomButton(AOwner), FLight(std::make_unique<TKwLightClass>()) {
  TPngPictures* p = GetPictures();
  p->SetActive(true);
  p->SetImage("KwSkinFlatBtn");
  // Only three frames are mapped here, with no disabled frame, and DrawBody never asks for one.
  p->SetCount(3);
  p->SetNormal(0);
  p->SetHot(1);
  p->SetPressed(2);
  FLight->SetOnChanged([this](TObject*) { Invalidate(); });
  // Keeps the current position and sets only the default size of 22 by 22.
  SetBounds(GetLeft(), GetTop(), 22, 22);
  FPictureChanged = false;
}

TKwSkinToolButton::~TKwSkinToolButton() = default;

void TKwSkinToolButton::SetImage(const TKwResID& Value) {
  if (FImage == Value) return;
  FImage = Value;
  Invalidate();
}

void TKwSkinToolButton::SetLight(TKwLightClass* Value) {
  if (Value) FLight->Assign(Value);
}

void TKwSkinToolButton::DrawBody(TBitmap32* B) {
  const TRect R(0, 0, GetWidth(), GetHeight());
  TRect C = R, I = R;
  // Offsets are stored unscaled and scaled at paint time, so they follow DPI changes.
  const TPoint co = GetDPIScaledPixels(this, TPoint{GetCaptionOffset()->GetX(), GetCaptionOffset()->GetY()});
  const TPoint io = GetDPIScaledPixels(this, TPoint{GetImageOffset()->GetX(), GetImageOffset()->GetY()});
  C.Left += co.X;
  C.Top += co.Y;
  I.Left += io.X;
  I.Top += io.Y;
  TPngPictures* pics = GetPictures();
  TKwSkinImage frame;
  bool got = false;
  const bool active = pics->GetActive();
  // With no disabled branch, a disabled tool button shows its normal or pressed frame.
  if (IsHot()) {
    got = active && pics->GetHotImage(&frame);
  } else if (IsDown()) {
    got = active && pics->GetPressedImage(&frame);
    // A PressedOffset of zero keeps both icon and caption still. Otherwise the icon moves by the
    // scaled offset, while the caption's left edge moves by only one scaled pixel.
    if (GetPressedOffset() > 0) {
      const int d = GetDPIScaledPixels(this, GetPressedOffset());
      C.Left += GetDPIScaledPixels(this, 1);
      C.Bottom += GetDPIScaledPixels(this, 1);
      I.Left += d;
      I.Bottom += d;
    }
  } else {
    got = active && pics->GetNormalImage(&frame);
  }
  if (got) {
    frame.SetDrawMode(dmBlend);
    StretchBitmap(&frame, B, false);
  }
  if (GetLayerMode()) DrawLayers(B);
  DrawDropdownMenu(B);
  // The icon is blended at its own size at I's top-left corner. An empty name, or a name the
  // resource manager cannot find, draws no icon.
  if (!FImage.empty())
    if (TBitmap32* icon = TKwSkinResManagerObj()->GetImageByName(FImage, true)) BlendBitmapAt(*B, I.Left, I.Top, *icon);
  if (GetCaptionVisible()) {
    TFont font;
    PrepareCaptionFont(font, IsHot());
    const std::string& text = GetCaption();
    unsigned flags = 0;
    TRect T;
    // The caption is centred only without wrap and with both offsets zero. Any offset places it at
    // C's corner instead.
    const bool centred = !GetWordWrap() && GetCaptionOffset()->GetX() == 0 && GetCaptionOffset()->GetY() == 0;
    if (centred) {
      T = C;
      flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    } else if (GetWordWrap()) {
      // Wrapped within the space right of the caption offset, so that every line shows.
      TRect calc(0, 0, std::max(C.Width(), 1), 0);
      // DT_CALCRECT measures without drawing. The rectangle keeps the given width (at least 1, so
      // a zero-width area still wraps) and receives the wrapped height; three lines of 15 pixels
      // give 45.
      CanvasDrawText(B, font, text, calc, DT_CALCRECT | DT_WORDBREAK, 0, std::nullopt);
      T = TRect(C.Left, C.Top, C.Right, C.Top + calc.Height());
      flags = DT_WORDBREAK;
    } else {
      // Unwrapped offset text is measured, so the glow gets a rectangle fitting the text.
      const TSize sz = CanvasTextExtent(font, text);
      T = TRect(C.Left, C.Top, C.Left + sz.cx, C.Top + sz.cy);
    }
    // The glow is drawn before the text so that the text lies on top of it.
    if (FLight->GetActive()) DrawEffectText(*B, font, T, text, flags, FLight->GetColor(), FLight->GetBlurRadius());
    // A disabled caption uses the same grey as DrawCaption's default.
    const TColor32 color = GetEnabled() ? TextColor(font) : Color32(TColor(0xB2B2B2));
    // Only the centred and wrapped cases need layout flags. Offset text is written straight at its
    // corner.
    if (centred || GetWordWrap())
      CanvasDrawText(B, font, text, T, flags, color, std::nullopt);
    else
      CanvasTextOut(*B, font, T.Left, T.Top, text, color, std::nullopt);
  }
  DrawDesignFrame(B);
  DoCustomPaint(B);
}

// ---- TKwAnimatePicture ------------------------------------------------------------------------

void TKwAnimatePicture::Assign(TPersistent* Source) {
  // Goes through the setters, so each copied value raises OnChanged and the owning button rebuilds
  // its frames.
  if (auto* a = dynamic_cast<TKwAnimatePicture*>(Source)) {
    SetPicture(a->FPicture);
    SetCount(a->FCount);
    return;
  }
  TPersistent::Assign(Source);
}

void TKwAnimatePicture::SetPicture(const TKwResID& Value) {
  if (FPicture == Value) return;
  FPicture = Value;
  DoChanged();
}

void TKwAnimatePicture::SetCount(std::int32_t Value) {
  // Unlike SetPicture there is no equality check, so setting the same count still rebuilds the
  // frames.
  FCount = Value;
  DoChanged();
}

void TKwAnimatePicture::DoChanged() {
  if (FOnChanged) FOnChanged(this);
}

// ---- TKwSkinAnimateButton ---------------------------------------------------------------------

TKwSkinAnimateButton::TKwSkinAnimateButton(TComponent* AOwner)
    : TKwSkinCustomButton(AOwner),
      FTimer(std::make_unique<TTimer>(nullptr)),
      FAnimate(std::make_unique<TKwAnimatePicture>()) {
  // Any change to the picture or the count splits the frames again.
  FAnimate->SetOnChanged([this](TObject*) { DoAnimatePropertyChanged(); });
  // Idle until the mouse enters.
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer([this](TObject* S) { DoTimer(S); });
  SetCaptionVisible(false);
  SetBounds(GetLeft(), GetTop(), 48, 48);
}

TKwSkinAnimateButton::~TKwSkinAnimateButton() {
  FTimer.reset();
  FCurrentImg = nullptr;
}

void TKwSkinAnimateButton::SetAnimate(TKwAnimatePicture* Value) {
  if (Value) FAnimate->Assign(Value);
}

void TKwSkinAnimateButton::SetAnimateSpeed(std::uint32_t Value) {
  if (FAnimateSpeed == Value) return;
  FAnimateSpeed = Value;
  DoAnimatePropertyChanged();
}

void TKwSkinAnimateButton::ScaleControlsForDpi(int NewPPI) {
  TKwSkinCustomButton::ScaleControlsForDpi(NewPPI);
  // Frames are taken from the image at the current DPI, so a DPI change splits them again.
  DoAnimatePropertyChanged();
}

void TKwSkinAnimateButton::DoAnimatePropertyChanged() {
  // FCurrentImg points into FDynImg, which is about to be rebuilt, so it is dropped first.
  FCurrentImg = nullptr;
  FAnimateIndex = 0;
  const std::int32_t count = FAnimate->GetCount();
  // A count of zero or less leaves no frames, and DrawBody then paints only the caption.
  if (count <= 0) {
    FDynImg.clear();
    Invalidate();
    return;
  }
  TKwDPIScope dpi(this);
  TBitmap32* image =
      FAnimate->GetPicture().empty() ? nullptr : TKwSkinResManagerObj()->GetImageByName(FAnimate->GetPicture(), true);
  // With no picture found, the old frames stay, but the index and the current frame are reset.
  if (!image) return;
  SpliteImg(image, count, FDynImg);
  // AnimateSpeed is the time for a whole run, split across the frames with a 5 ms floor. For
  // example, 80 over 8 frames gives 10 ms per frame, while 80 over 32 gives 2, raised to 5.
  FTimer->SetInterval(std::max<std::uint32_t>(FAnimateSpeed / static_cast<std::uint32_t>(count), 5));
  Invalidate();
}

void TKwSkinAnimateButton::DoMouseEnter() {
  TKwSkinCustomButton::DoMouseEnter();
  // The designer shows the first frame without running the timer.
  if (IsDesigning()) return;
  // Entering restarts the run from the first frame.
  FAnimateIndex = 0;
  FTimer->SetEnabled(true);
}

void TKwSkinAnimateButton::DoMouseLeave() {
  TKwSkinCustomButton::DoMouseLeave();
  if (IsDesigning()) return;
  // Leaving runs the timer again; DoTimer sees FMouseIn false and walks back towards frame 0 from
  // the current index.
  FTimer->SetEnabled(true);
}

void TKwSkinAnimateButton::DoTimer(TObject*) {
  const int n = static_cast<int>(FDynImg.size());
  if (n == 0) {
    FTimer->SetEnabled(false);
    return;
  }
  // The index stays on a frame at both ends, so that the way back starts from the frame on
  // screen and a finished run stops its timer.
  const int idx = std::clamp(FAnimateIndex, 0, n - 1);
  FCurrentImg = FDynImg[static_cast<std::size_t>(idx)].get();
  Invalidate();
  // Forward while hovered: with 4 frames the ticks show 0, 1, 2, 3, and the timer stops with the
  // index on 3.
  if (FMouseIn) {
    if (idx + 1 >= n) {
      FAnimateIndex = n - 1;
      FTimer->SetEnabled(false);
    } else {
      FAnimateIndex = idx + 1;
    }
  } else {
    // Backward after leaving: from index 3 the ticks show 3, 2, 1, 0, and the timer stops on 0.
    if (idx - 1 < 0) {
      FAnimateIndex = 0;
      FTimer->SetEnabled(false);
    } else {
      FAnimateIndex = idx - 1;
    }
  }
}

void TKwSkinAnimateButton::DrawBody(TBitmap32* B) {
  // In the designer the timer never runs and the frames may not exist yet after loading, so they
  // are built at the first paint.
  if (IsDesigning() && FDynImg.empty() && FAnimate->GetCount() > 0 && !FAnimate->GetPicture().empty())
    DoAnimatePropertyChanged();
  // The current frame is used while hovered or while the run back is going; at rest the first
  // frame shows.
  TKwSkinImage* pic = (IsHot() || FTimer->GetEnabled()) ? FCurrentImg : nullptr;
  if (!pic && !FDynImg.empty()) pic = FDynImg.front().get();
  if (pic) {
    // Pressed shifts the frame one scaled pixel right and down.
    const int d = IsDown() ? GetDPIScaledPixels(this, 1) : 0;
    BlendBitmapAt(*B, d, d, *pic);
  }
  if (GetCaptionVisible()) {
    // Uses the plain Font, with no hot font or disabled grey.
    const TFont& font = *GetFont();
    // The offset is scaled as the frames are, so the caption keeps its place beside them.
    CanvasTextOut(*B, font, GetDPIScaledPixels(this, GetCaptionOffset()->GetX()),
                  GetDPIScaledPixels(this, GetCaptionOffset()->GetY()), GetCaption(), TextColor(font), std::nullopt);
  }
  DrawDesignFrame(B);
  DoCustomPaint(B);
}

// ---- TKwURLButton -----------------------------------------------------------------------------

TKwURLButton::TKwURLButton(TComponent* AOwner) : TKwSkinLabel(AOwner), FFontHot(std::make_unique<TFont>()) {
  FFontHot->SetColor(TColor(0xFF0000));
  // Editing the hot font repaints at once.
  FFontHot->SetOnChange([this](TObject*) { Invalidate(); });
  SetCursor(crHandPoint);
}

TKwURLButton::~TKwURLButton() = default;

void TKwURLButton::SetFontHot(TFont* Value) {
  if (Value) FFontHot->Assign(Value);
}

void TKwURLButton::DoMouseEnter() {
  TKwSkinLabel::DoMouseEnter();
  // Records hover and repaints so that DrawBody switches fonts.
  FMouseIn = true;
  Invalidate();
}

void TKwURLButton::DoMouseLeave() {
  TKwSkinLabel::DoMouseLeave();
  FMouseIn = false;
  Invalidate();
}

void TKwURLButton::Click() {
  TKwSkinLabel::Click();
  // Focus follows a click when the control can take it.
  if (CanFocus()) SetFocus();
}

void TKwURLButton::DrawBody(TBitmap32* B) {
  // Auto-size applies only when the label is not aligned.
  if (GetAutoSize() && GetAlign() == alNone) AdjustBounds();
  TRect r(0, 0, GetWidth(), GetHeight());
  unsigned flags = 0;
  switch (GetAlignmentHorizontal()) {
    case taRightJustify: flags = DT_RIGHT; break;
    case taCenter: flags = DT_CENTER; break;
    default: break;
  }
  // DT_BOTTOM and DT_VCENTER take effect only together with DT_SINGLELINE.
  if (GetAlignmentVertical() == taAlignBottom) flags |= DT_BOTTOM | DT_SINGLELINE;
  if (GetAlignmentVertical() == taVerticalCenter) flags |= DT_VCENTER | DT_SINGLELINE;
  TFont font;
  if (FMouseIn) {
    // FontHot is copied and then passed with the normal Font through SetDPIScaledFont, while the
    // normal path copies Font alone.
    CopyFont(FFontHot.get(), &font);
    SetDPIScaledFont(GetFont(), &font);
  } else {
    CopyFont(GetFont(), &font);
  }
  // The glow is drawn before the text so that the text lies on top of it.
  if (GetLight()->GetActive())
    DrawEffectText(*B, font, r, GetCaption(), flags, GetLight()->GetColor(), GetLight()->GetBlurRadius());
  CanvasDrawText(B, font, GetCaption(), r, flags, TextColor(font), std::nullopt);
}

// ---- registration -----------------------------------------------------------------------------

KW_PUBLISHED(TKwSkinImageButton, TKwSkinCustomButton) {
  using B = TKwSkinImageButton;
  Property("Streach", &B::GetStreach, &B::SetStreach).Default(false);
  Property("Pictures", &B::GetPictures, &B::SetPictures);
  Property("LayerMode", &B::GetLayerMode, &B::SetLayerMode).Default(false);
  Property("Layers", &B::GetLayers, &B::SetLayers);
  Property("LayersOffset", &B::GetLayersOffset, &B::SetLayersOffset);
  Property("CaptionVisible", &B::GetCaptionVisible, &B::SetCaptionVisible).Default(false);
  Property("CaptionOffset", &B::GetCaptionOffset, &B::SetCaptionOffset);
  Property("ImageOffset", &B::GetImageOffset, &B::SetImageOffset);
  Property("DropdownMenu", &B::GetDropdownMenu, &B::SetDropdownMenu);
}

KW_PUBLISHED(TKwSkinButton, TKwSkinCustomButton) {
  using B = TKwSkinButton;
  Property("DropdownMenu", &B::GetDropdownMenu, &B::SetDropdownMenu);
  Property("Pictures", &B::GetPictures, &B::SetPictures);
  // Default true matches the constructor's SetCaptionVisible(true), so a stock button streams
  // nothing for it.
  Property("CaptionVisible", &B::GetCaptionVisible, &B::SetCaptionVisible).Default(true);
  Property("LayerMode", &B::GetLayerMode, &B::SetLayerMode).Default(false);
  Property("Layers", &B::GetLayers, &B::SetLayers);
  Property("LayersOffset", &B::GetLayersOffset, &B::SetLayersOffset);
}

KW_PUBLISHED(TKwSkinToolButton, TKwSkinCustomButton) {
  using B = TKwSkinToolButton;
  Property("Pictures", &B::GetPictures, &B::SetPictures);
  Property("LayerMode", &B::GetLayerMode, &B::SetLayerMode).Default(false);
  Property("Layers", &B::GetLayers, &B::SetLayers);
  Property("LayersOffset", &B::GetLayersOffset, &B::SetLayersOffset);
  Property("CaptionVisible", &B::GetCaptionVisible, &B::SetCaptionVisible).Default(false);
  Property("CaptionOffset", &B::GetCaptionOffset, &B::SetCaptionOffset);
  Property("ImageOffset", &B::GetImageOffset, &B::SetImageOffset);
  Property("DropdownMenu", &B::GetDropdownMenu, &B::SetDropdownMenu);
  Property("Image", &B::GetImage, &B::SetImage).Default("");
  Property("Light", &B::GetLight, &B::SetLight);
}

KW_PUBLISHED(TKwAnimatePicture, TPersistent) {
  Property("Picture", &TKwAnimatePicture::GetPicture, &TKwAnimatePicture::SetPicture).Default("");
  // With no default, Count is always streamed, including zero.
  Property("Count", &TKwAnimatePicture::GetCount, &TKwAnimatePicture::SetCount).NoDefault();
  Event("OnChanged", &TKwAnimatePicture::GetOnChanged, &TKwAnimatePicture::SetOnChanged);
}

KW_PUBLISHED(TKwSkinAnimateButton, TKwSkinCustomButton) {
  using B = TKwSkinAnimateButton;
  Property("CaptionOffset", &B::GetCaptionOffset, &B::SetCaptionOffset);
  Property("CaptionVisible", &B::GetCaptionVisible, &B::SetCaptionVisible).Default(false);
  Property("Animate", &B::GetAnimate, &B::SetAnimate);
  // AnimateSpeed is the full-run time that DoAnimatePropertyChanged divides into the timer
  // interval.
  Property("AnimateSpeed", &B::GetAnimateSpeed, &B::SetAnimateSpeed).Default(80);
}

KW_PUBLISHED(TKwURLButton, TKwSkinLabel) { Property("FontHot", &TKwURLButton::GetFontHot, &TKwURLButton::SetFontHot); }

}  // namespace kw
