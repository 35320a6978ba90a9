#pragma once
// Painters of the default skin's images. Each draws one whole image (every frame of a strip)
// onto a transparent canvas of the image's size; frame order is the one the users expect.

#include "tools/skinart/SkinCanvas.h"

namespace kw::skinart {

// Visual states a frame can show.
enum TSkinState : unsigned char { ssNormal, ssHot, ssPressed, ssDisabled, ssDefault };

// Direction a chevron points to.
enum TChevronDir : unsigned char { cdUp, cdDown, cdLeft, cdRight };

// Calls Fn(I) with the canvas clipped and offset to frame I of an even split.
template <typename TFn>
void ForEachFrame(TSkinCanvas& C, int Count, bool Stacked, TFn&& Fn) {
  const int W = Stacked ? C.GetWidth() : C.GetWidth() / Count;
  const int H = Stacked ? C.GetHeight() / Count : C.GetHeight();
  for (int I = 0; I < Count; ++I) {
    C.PushFrame(Stacked ? 0 : I * W, Stacked ? I * H : 0, W, H);
    Fn(I, W, H);
    C.PopFrame();
  }
}

// A chevron whose tip sits HalfDepth beyond (Cx, Cy) and whose arms reach HalfSpan across.
void Chevron(TSkinCanvas& C, double Cx, double Cy, TChevronDir Dir, double HalfSpan, double HalfDepth, double Width,
             TColor32 Col);

// Controls.
void PaintCheckBoxStrip(TSkinCanvas& C);
void PaintRadioStrip(TSkinCanvas& C);
void PaintButtonStrip(TSkinCanvas& C);
void PaintDropdownMenuStrip(TSkinCanvas& C);
void PaintFlatButtonStrip(TSkinCanvas& C);  // three square frames, any size
void PaintEditBorder(TSkinCanvas& C, bool Hot);
void PaintPageTab(TSkinCanvas& C, TSkinState State);  // ssNormal, ssHot, ssPressed = selected
void PaintTallTabDown(TSkinCanvas& C);
void PaintTallTabHover(TSkinCanvas& C);
void PaintColorTabsStrip(TSkinCanvas& C);
void PaintProgressRail(TSkinCanvas& C);
void PaintProgressFill(TSkinCanvas& C);
void PaintScrollTrack(TSkinCanvas& C, bool Vertical);
void PaintScrollThumb(TSkinCanvas& C, bool Vertical, TSkinState State);
void PaintScrollArrow(TSkinCanvas& C, TChevronDir Dir, TSkinState State);
void PaintSwitchStrip(TSkinCanvas& C, bool On);
void PaintNavStrip(TSkinCanvas& C, TChevronDir Dir, bool Reversed, bool Stacked);
void PaintSpinButton(TSkinCanvas& C, bool Up, TSkinState State);
void PaintComboArrow(TSkinCanvas& C, bool Hot);
void PaintSmallCheckBox(TSkinCanvas& C, bool Checked, bool Hot);
void PaintTrackThumb(TSkinCanvas& C);
void PaintSlidesStrip(TSkinCanvas& C);

// Glyphs and icons.
void PaintMessageIcon(TSkinCanvas& C, char Symbol, TColor32 Role);
void PaintCaptionButtonStrip(TSkinCanvas& C, char Kind);  // 'x' close, '_' minimize, 'o' maximize, 'r' restore
void PaintTipsCloseStrip(TSkinCanvas& C);
void PaintMiniCloseStrip(TSkinCanvas& C);
void PaintPasswordChar(TSkinCanvas& C);
void PaintKeyboard(TSkinCanvas& C);
void PaintExpandIcon(TSkinCanvas& C, bool Expand);
void PaintCancelBadge(TSkinCanvas& C, bool Hot);
void PaintSearchIcon(TSkinCanvas& C);
void PaintCalendarButton(TSkinCanvas& C, bool Hot);
void PaintSizeGrip(TSkinCanvas& C);
void PaintMenuSubArrowStrip(TSkinCanvas& C);
void PaintMenuMarkStrip(TSkinCanvas& C, bool Radio);

// Windows and popups.
void PaintMenuBackground(TSkinCanvas& C);
void PaintMenuHighlight(TSkinCanvas& C);
void PaintAlphaFormBackground(TSkinCanvas& C);
void PaintLayerBorderGlow(TSkinCanvas& C);

}  // namespace kw::skinart
