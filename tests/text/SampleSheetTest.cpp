// Renders every DrawText flag the controls use onto one sheet for people to look at, and
// checks that each sample drew inside its box.
#include <gtest/gtest.h>

#include "platform/text/DrawText.h"
#include "tests/text/TextTestUtil.h"

namespace kw {
namespace {

// One entry of the sample sheet: the label drawn above the cell, the text and DrawText flags under
// test, and the font face and styles used for that text only.
struct TSheetSample {
  const char* Label;
  const char* Text;
  unsigned Format;
  // Defaults apply to entries that give only label, text and flags; entries that want another face
  // or styles override these trailing members.
  const char* FontName = "Tahoma";
  TFontStyles Style = {};
};

// Entries are laid out row by row, three per row, in the order listed here.
const TSheetSample kSheet[] = {
    {"left 0", "Left aligned", DT_LEFT},
    {"centre 1", "Centred", DT_CENTER},
    {"right 2", "Right aligned", DT_RIGHT},
    {"vcentre 0x24", "Vertically centred", DT_VCENTER | DT_SINGLELINE},
    {"bottom 0x28", "Bottom", DT_BOTTOM | DT_SINGLELINE},
    {"centred 0x25", "Button caption", DT_CENTER | DT_VCENTER | DT_SINGLELINE},
    {"wordbreak 0x10", "The quick brown fox jumps over the lazy dog", DT_WORDBREAK},
    {"wordbreak CJK",
     "\xE4\xB8\xAD\xE6\x96\x87\xE6\x8D\xA2\xE8\xA1\x8C\xE6\xB5\x8B\xE8\xAF\x95\xE6\x96\x87"
     "\xE6\x9C\xAC\xE5\x9C\xA8\xE8\xBF\x99\xE9\x87\x8C\xE6\x96\xAD\xE5\xBC\x80",
     DT_WORDBREAK},
    {"end ellipsis", "A caption far too long for its box", DT_END_ELLIPSIS | DT_SINGLELINE},
    {"word ellipsis", "A caption far too long for its box", DT_WORD_ELLIPSIS | DT_SINGLELINE},
    {"path ellipsis", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", DT_PATH_ELLIPSIS | DT_SINGLELINE},
    {"prefix", "&File && &Edit", DT_SINGLELINE},
    {"noprefix 0x800", "&File && &Edit", DT_SINGLELINE | DT_NOPREFIX},
    {"hideprefix", "&File && &Edit", DT_SINGLELINE | DT_HIDEPREFIX},
    {"tabs 0x40", "a\tb\tc", DT_EXPANDTABS},
    {"editcontrol", "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen",
     DT_WORDBREAK | DT_EDITCONTROL},
    {"wrap+ellipsis",
     "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen",
     DT_WORDBREAK | DT_END_ELLIPSIS},
    {"YaHei, centred", "\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91 YaHei", DT_CENTER | DT_VCENTER | DT_SINGLELINE,
     "Microsoft YaHei"},
    {"bold italic", "Bold italic \xE4\xB8\xAD\xE6\x96\x87", DT_SINGLELINE, "Tahoma", {fsBold, fsItalic}},
    {"underline strike", "Underline, strike", DT_SINGLELINE, "Segoe UI", {fsUnderline, fsStrikeOut}},
    {"mixed", "Hello \xE4\xB8\x96\xE7\x95\x8C \xE5\xBE\xAE\xE8\xBD\xAF", DT_CENTER | DT_VCENTER | DT_SINGLELINE},
};

// Each entry is drawn three times: into a private cell bitmap to prove it inks something, into a
// blank full-size probe to prove nothing spills outside its box, and finally onto the shared sheet
// that is saved as a PNG.
TEST(SampleSheet, EveryFlagDrawsInsideItsBox) {
  constexpr int kCellW = 150, kCellH = 44, kLabelH = 14, kCols = 3;
  // This rounds up to whole rows: the 21 entries make (21 + 2) / 3 = 7 rows, so the sheet is 3 *
  // 160 + 10 = 490 by 7 * 68 + 10 = 486 pixels.
  const int rows = (std::size(kSheet) + kCols - 1) / kCols;
  TBitmap32 sheet(kCols * (kCellW + 10) + 10, rows * (kCellH + kLabelH + 10) + 10);
  sheet.Clear(0xFFFFFFFF);
  TFont label;
  label.SetHeight(-10);
  TFont font;
  font.SetSize(9);
  TTextPaint grey;
  grey.Color = 0xFF808080;
  for (std::size_t i = 0; i < std::size(kSheet); ++i) {
    // Each cell is 160 pixels wide and 68 high including gaps, so entry 4 (column 1, row 1) starts
    // at cx = 170, cy = 78.
    const int cx = 10 + (i % kCols) * (kCellW + 10), cy = 10 + (i / kCols) * (kCellH + kLabelH + 10);
    TRect lr{cx, cy, cx + kCellW, cy + kLabelH};
    // DT_NOPREFIX keeps any '&' in a label literal, so labels never underline a letter.
    DrawText(sheet, label, kSheet[i].Label, lr, DT_SINGLELINE | DT_NOPREFIX, grey);
    const TRect box{cx, cy + kLabelH, cx + kCellW, cy + kLabelH + kCellH};
    // The frame is drawn one pixel outside the box: Right and Bottom are exclusive, so x runs from
    // Left - 1 to Right and the box interior stays white.
    for (int x = box.Left - 1; x <= box.Right; ++x) {
      sheet.SetPixel(x, box.Top - 1, 0xFFB0C4DE);
      sheet.SetPixel(x, box.Bottom, 0xFFB0C4DE);
    }
    for (int y = box.Top - 1; y <= box.Bottom; ++y) {
      sheet.SetPixel(box.Left - 1, y, 0xFFB0C4DE);
      sheet.SetPixel(box.Right, y, 0xFFB0C4DE);
    }
    font.SetName(kSheet[i].FontName);
    font.SetStyle(kSheet[i].Style);
    // A cell-sized bitmap isolates this sample's ink from neighbouring labels and frames.
    TBitmap32 cell(box.Width(), box.Height());
    cell.Clear(0xFFFFFFFF);
    TRect r = cell.GetBoundsRect();
    DrawText(cell, font, kSheet[i].Text, r, kSheet[i].Format);
    // More than 20 non-white pixels means the sample really drew text, not nothing or a stray dot.
    EXPECT_GT(test::CountInk(cell, cell.GetBoundsRect(), 0xFFFFFFFF), 20) << kSheet[i].Label;
    // Drawn again into the sheet, nothing may land outside the box.
    r = box;
    // The probe is a blank bitmap of the sheet's size, so labels and frames already on the sheet
    // cannot be counted as spill. Ink outside the box is all ink minus the ink inside it.
    const int inkOutside = [&] {
      TBitmap32 probe(sheet.GetWidth(), sheet.GetHeight());
      probe.Clear(0xFFFFFFFF);
      TRect pr = box;
      DrawText(probe, font, kSheet[i].Text, pr, kSheet[i].Format);
      return test::CountInk(probe, probe.GetBoundsRect(), 0xFFFFFFFF) - test::CountInk(probe, box, 0xFFFFFFFF);
    }();
    EXPECT_EQ(inkOutside, 0) << kSheet[i].Label;
    DrawText(sheet, font, kSheet[i].Text, r, kSheet[i].Format);
  }
  // SavePng returns an empty path when the file cannot be opened or libpng fails.
  EXPECT_FALSE(test::SavePng(sheet, "text-sample-sheet.png").empty());
}

}  // namespace
}  // namespace kw
