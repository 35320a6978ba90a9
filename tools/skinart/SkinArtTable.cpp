/*
 * Holds the fixed list of skin images, each with an index, resource name, size, draw mode, frame
 * count, frame layout and painter. DefaultSkinArt hands out the list, and callers turn each entry
 * into a file name, a manifest line and rendered pixels with the three helpers below. RenderEntry
 * paints the entry on a canvas of exactly its size and refuses an opaque entry that leaves any
 * pixel see-through.
 */
#include "tools/skinart/SkinArtTable.h"

#include <cstdio>
#include <stdexcept>

#include "tools/skinart/SkinPainters.h"
#include "tools/skinart/SkinPalette.h"

namespace kw::skinart {

namespace {

// Short aliases keep each table row on one line: B and O are the blend and opaque draw modes, and
// S1, Ac and St are the single, across and stacked layouts.
constexpr TSkinDrawMode B = sdmBlend, O = sdmOpaque;
constexpr TFrameLayout S1 = flSingle, Ac = flAcross, St = flStacked;

// clang-format off
const std::vector<TSkinArtEntry> kEntries = {
  { 1, "KwSkinCheckBox", 68, 17, B, 4, Ac, PaintCheckBoxStrip},
  { 2, "KwSkinButton", 340, 27, B, 5, Ac, PaintButtonStrip},
  { 3, "KwSkinRadiobtn", 68, 17, B, 4, Ac, PaintRadioStrip},
  { 4, "KwSkinDropdownMenu", 60, 32, B, 4, Ac, PaintDropdownMenuStrip},
  { 5, "KwSkinFlatBtn", 66, 22, B, 3, Ac, PaintFlatButtonStrip},
  { 6, "KwSkinMsgIcon_Error", 40, 40, B, 1, S1, [](TSkinCanvas& C) { PaintMessageIcon(C, 'x', clDanger); }},
  { 7, "KwSkinMsgIcon_Warn", 40, 40, B, 1, S1, [](TSkinCanvas& C) { PaintMessageIcon(C, '!', clWarning); }},
  { 8, "KwSkinMsgIcon_Info", 40, 40, B, 1, S1, [](TSkinCanvas& C) { PaintMessageIcon(C, 'i', clInfo); }},
  { 9, "KwSkinMsgIcon_OK", 40, 40, B, 1, S1, [](TSkinCanvas& C) { PaintMessageIcon(C, 'v', clSuccess); }},
  {10, "KwSkinMsgIcon_Question", 40, 40, B, 1, S1, [](TSkinCanvas& C) { PaintMessageIcon(C, '?', clQuestion); }},
  {11, "KwSkinBorderHot", 35, 35, O, 1, S1, [](TSkinCanvas& C) { PaintEditBorder(C, true); }},
  {12, "KwSkinBorderNormal", 35, 35, O, 1, S1, [](TSkinCanvas& C) { PaintEditBorder(C, false); }},
  {13, "KwSkinBtn_close", 117, 19, B, 3, Ac, [](TSkinCanvas& C) { PaintCaptionButtonStrip(C, 'x'); }},
  {14, "KwSkinBtn_max", 84, 19, B, 3, Ac, [](TSkinCanvas& C) { PaintCaptionButtonStrip(C, 'o'); }},
  {15, "KwSkinBtn_mini", 84, 19, B, 3, Ac, [](TSkinCanvas& C) { PaintCaptionButtonStrip(C, '_'); }},
  {16, "KwSkinBtn_restore", 84, 19, B, 3, Ac, [](TSkinCanvas& C) { PaintCaptionButtonStrip(C, 'r'); }},
  {17, "KwSkinTips_close", 54, 18, B, 3, Ac, PaintTipsCloseStrip},
  {18, "KwSkinSlider_dragBackground", 12, 21, B, 1, S1, PaintTrackThumb},
  {19, "KwSkinPreview_bkg", 60, 134, B, 1, S1, PaintAlphaFormBackground},
  {20, "KwSkinSlider_Aio_light_bkg", 60, 134, B, 1, S1, PaintLayerBorderGlow},
  {21, "KwSkinPasswordchar", 6, 6, B, 1, S1, PaintPasswordChar},
  {22, "KwSkinKeyboard", 20, 20, B, 1, S1, PaintKeyboard},
  {23, "KwSkinDrop_arrow_hot", 23, 24, B, 1, S1, [](TSkinCanvas& C) { PaintComboArrow(C, true); }},
  {24, "KwSkinDrop_arrow_normal", 23, 24, B, 1, S1, [](TSkinCanvas& C) { PaintComboArrow(C, false); }},
  {25, "KwSkinExpand_1", 17, 17, B, 1, S1, [](TSkinCanvas& C) { PaintExpandIcon(C, false); }},
  {26, "KwSkinExpand_2", 17, 17, B, 1, S1, [](TSkinCanvas& C) { PaintExpandIcon(C, true); }},
  {27, "KwSkinCancel_18_Normal", 18, 18, B, 1, S1, [](TSkinCanvas& C) { PaintCancelBadge(C, false); }},
  {28, "KwSkinCancel_18_Hot", 18, 18, B, 1, S1, [](TSkinCanvas& C) { PaintCancelBadge(C, true); }},
  {29, "KwSkinMenu_bk", 182, 59, B, 1, S1, PaintMenuBackground},
  {30, "KwSkinMenu_hilight", 22, 22, B, 1, S1, PaintMenuHighlight},
  {31, "KwSkinMenu_sub_arrow", 21, 11, B, 3, Ac, PaintMenuSubArrowStrip},
  {32, "KwSkinMenu_icon_check", 60, 20, B, 3, Ac, [](TSkinCanvas& C) { PaintMenuMarkStrip(C, false); }},
  {33, "KwSkinMenu_icon_radio", 60, 20, B, 3, Ac, [](TSkinCanvas& C) { PaintMenuMarkStrip(C, true); }},
  {34, "KwSkinTabDown", 10, 35, O, 1, S1, PaintTallTabDown},
  {35, "KwSkinTabHover", 10, 35, B, 1, S1, PaintTallTabHover},
  {36, "KwSkinTab_button_normal", 10, 25, B, 1, S1, [](TSkinCanvas& C) { PaintPageTab(C, ssNormal); }},
  {37, "KwSkinTab_button_hot", 10, 25, B, 1, S1, [](TSkinCanvas& C) { PaintPageTab(C, ssHot); }},
  {38, "KwSkinTab_button_down", 10, 25, B, 1, S1, [](TSkinCanvas& C) { PaintPageTab(C, ssPressed); }},
  {39, "KwSkinBar_base", 102, 13, B, 1, S1, PaintProgressRail},
  {40, "KwSkinBar_cur", 102, 13, B, 1, S1, PaintProgressFill},
  {41, "KwSkinScrollbar_bar_down", 10, 42, B, 1, S1, [](TSkinCanvas& C) { PaintScrollThumb(C, true, ssPressed); }},
  {42, "KwSkinScrollbar_bar_highlight", 10, 42, B, 1, S1, [](TSkinCanvas& C) { PaintScrollThumb(C, true, ssHot); }},
  {43, "KwSkinScrollbar_bar_normal", 10, 42, B, 1, S1, [](TSkinCanvas& C) { PaintScrollThumb(C, true, ssNormal); }},
  {44, "KwSkinScrollbar_bkg", 10, 62, B, 1, S1, [](TSkinCanvas& C) { PaintScrollTrack(C, true); }},
  {45, "KwSkinScrollbar_arrowdown_normal", 10, 9, B, 1, S1, [](TSkinCanvas& C) { PaintScrollArrow(C, cdDown, ssNormal); }},
  {46, "KwSkinScrollbar_arrowup_normal", 10, 9, B, 1, S1, [](TSkinCanvas& C) { PaintScrollArrow(C, cdUp, ssNormal); }},
  {47, "KwSkinScrollbar_horz_bkg", 34, 10, B, 1, S1, [](TSkinCanvas& C) { PaintScrollTrack(C, false); }},
  {48, "KwSkinScrollbar_horzbar_down", 34, 10, B, 1, S1, [](TSkinCanvas& C) { PaintScrollThumb(C, false, ssPressed); }},
  {49, "KwSkinScrollbar_horzbar_highlight", 34, 10, B, 1, S1, [](TSkinCanvas& C) { PaintScrollThumb(C, false, ssHot); }},
  {50, "KwSkinScrollbar_horzbar_normal", 34, 10, B, 1, S1, [](TSkinCanvas& C) { PaintScrollThumb(C, false, ssNormal); }},
  {51, "KwSkinScrollbar_arrowleft_normal", 9, 10, B, 1, S1, [](TSkinCanvas& C) { PaintScrollArrow(C, cdLeft, ssNormal); }},
  {52, "KwSkinScrollbar_arrowright_normal", 9, 10, B, 1, S1, [](TSkinCanvas& C) { PaintScrollArrow(C, cdRight, ssNormal); }},
  {53, "KwSkinScrollbar_arrowdown_down", 10, 9, B, 1, S1, [](TSkinCanvas& C) { PaintScrollArrow(C, cdDown, ssPressed); }},
  {54, "KwSkinScrollbar_arrowdown_highlight", 10, 9, B, 1, S1, [](TSkinCanvas& C) { PaintScrollArrow(C, cdDown, ssHot); }},
  {55, "KwSkinScrollbar_arrowleft_down", 9, 10, B, 1, S1, [](TSkinCanvas& C) { PaintScrollArrow(C, cdLeft, ssPressed); }},
  {56, "KwSkinScrollbar_arrowleft_highlight", 9, 10, B, 1, S1, [](TSkinCanvas& C) { PaintScrollArrow(C, cdLeft, ssHot); }},
  {57, "KwSkinScrollbar_arrowright_down", 9, 10, B, 1, S1, [](TSkinCanvas& C) { PaintScrollArrow(C, cdRight, ssPressed); }},
  {58, "KwSkinScrollbar_arrowright_highlight", 9, 10, B, 1, S1, [](TSkinCanvas& C) { PaintScrollArrow(C, cdRight, ssHot); }},
  {59, "KwSkinScrollbar_arrowup_down", 10, 9, B, 1, S1, [](TSkinCanvas& C) { PaintScrollArrow(C, cdUp, ssPressed); }},
  {60, "KwSkinScrollbar_arrowup_highlight", 10, 9, B, 1, S1, [](TSkinCanvas& C) { PaintScrollArrow(C, cdUp, ssHot); }},
  {61, "KwSkinDrag_flag", 8, 8, B, 1, S1, PaintSizeGrip},
  {62, "KwSkinSwitch_on", 102, 17, B, 3, Ac, [](TSkinCanvas& C) { PaintSwitchStrip(C, true); }},
  {63, "KwSkinSwitch_off", 102, 17, B, 3, Ac, [](TSkinCanvas& C) { PaintSwitchStrip(C, false); }},
  {64, "KwSkinMini_close_btn", 24, 12, B, 2, Ac, PaintMiniCloseStrip},
  {65, "KwSkinColor_tabs", 360, 40, B, 3, Ac, PaintColorTabsStrip},
  {66, "KwSkinBrower_back", 120, 29, B, 4, Ac, [](TSkinCanvas& C) { PaintNavStrip(C, cdLeft, false, false); }},
  {67, "KwSkinBrower_front", 120, 29, B, 4, Ac, [](TSkinCanvas& C) { PaintNavStrip(C, cdRight, true, false); }},
  {68, "KwSkinBrower_up", 29, 120, B, 4, St, [](TSkinCanvas& C) { PaintNavStrip(C, cdUp, false, true); }},
  {69, "KwSkinBrower_down", 29, 120, B, 4, St, [](TSkinCanvas& C) { PaintNavStrip(C, cdDown, true, true); }},
  {70, "KwSkinSearch_icon", 16, 14, B, 1, S1, PaintSearchIcon},
  {71, "KwSkinCalendar_18_N", 25, 16, B, 1, S1, [](TSkinCanvas& C) { PaintCalendarButton(C, false); }},
  {72, "KwSkinCalendar_18_H", 25, 16, B, 1, S1, [](TSkinCanvas& C) { PaintCalendarButton(C, true); }},
  {73, "KwSkinSpin_normal_up", 23, 12, B, 1, S1, [](TSkinCanvas& C) { PaintSpinButton(C, true, ssNormal); }},
  {74, "KwSkinSpin_highlight_up", 23, 12, B, 1, S1, [](TSkinCanvas& C) { PaintSpinButton(C, true, ssHot); }},
  {75, "KwSkinSpin_pushed_up", 23, 12, B, 1, S1, [](TSkinCanvas& C) { PaintSpinButton(C, true, ssPressed); }},
  {76, "KwSkinSpin_normal_down", 23, 12, B, 1, S1, [](TSkinCanvas& C) { PaintSpinButton(C, false, ssNormal); }},
  {77, "KwSkinSpin_highlight_down", 23, 12, B, 1, S1, [](TSkinCanvas& C) { PaintSpinButton(C, false, ssHot); }},
  {78, "KwSkinSpin_pushed_down", 23, 12, B, 1, S1, [](TSkinCanvas& C) { PaintSpinButton(C, false, ssPressed); }},
  {79, "KwSkinToolbtn", 87, 29, B, 3, Ac, PaintFlatButtonStrip},
  {80, "KwSkinCheckedCheckbox_18", 15, 15, B, 1, S1, [](TSkinCanvas& C) { PaintSmallCheckBox(C, true, false); }},
  {81, "KwSkinCheckedCheckbox_h_18", 15, 15, B, 1, S1, [](TSkinCanvas& C) { PaintSmallCheckBox(C, true, true); }},
  {82, "KwSkinUncheckedCheckbox_18", 15, 15, B, 1, S1, [](TSkinCanvas& C) { PaintSmallCheckBox(C, false, false); }},
  {83, "KwSkinUncheckedCheckbox_h_18", 15, 15, B, 1, S1, [](TSkinCanvas& C) { PaintSmallCheckBox(C, false, true); }},
  {84, "KwSkinSlides", 160, 69, B, 4, Ac, PaintSlidesStrip},
};
// clang-format on

}  // namespace

// Returns the same static vector on every call, so references stay valid for the whole run. The
// entries run in index order from 1 to 84.
const std::vector<TSkinArtEntry>& DefaultSkinArt() { return kEntries; }

std::string PngFileName(const TSkinArtEntry& E) {
  char Buf[128];
  // %02d pads the index to at least two digits: entry 7 becomes "07_KwSkinMsgIcon_Warn.png".
  // snprintf cuts a longer result at 127 characters instead of overrunning Buf.
  std::snprintf(Buf, sizeof Buf, "%02d_%s.png", E.Index, E.ResID);
  return Buf;
}

std::string ManifestLine(const TSkinArtEntry& E) {
  // The layout name is looked up by the enumerator's value, so this array must follow the order of
  // TFrameLayout.
  static const char* const Layouts[] = {"single", "across", "stacked"};
  char Buf[160];
  // Fields are separated by spaces: index, resource name, width, height, draw mode, frame count
  // and layout. Entry 2, for example, gives "2 KwSkinButton 340 27 dmBlend 5 across".
  std::snprintf(Buf, sizeof Buf, "%d %s %d %d %s %d %s", E.Index, E.ResID, E.Width, E.Height,
                E.DrawMode == sdmOpaque ? "dmOpaque" : "dmBlend", E.Frames, Layouts[E.Layout]);
  return Buf;
}

std::vector<TColor32> RenderEntry(const TSkinArtEntry& E) {
  // Each entry gets a fresh canvas of its full size, so frames of a strip share one canvas and the
  // painter splits it itself.
  TSkinCanvas C(E.Width, E.Height);
  E.Paint(C);
  // The returned pixels are what WritePng and the contact sheet take as straight ARGB.
  std::vector<TColor32> Px = C.StraightPixels();
  // Only opaque entries are checked. One pixel with alpha below 255 throws std::logic_error naming
  // the resource, while blend entries may hold any alpha.
  if (E.DrawMode == sdmOpaque) {
    for (TColor32 P : Px)
      if (AlphaOf(P) != 255) throw std::logic_error(std::string(E.ResID) + ": opaque image has a see-through pixel");
  }
  return Px;
}

}  // namespace kw::skinart
