// TColorDialog. Sections: colour arithmetic | the dialog form | Execute | published properties.
//
//   ┌────────────────────────────┬──────────────────────────┬──┐
//   │ Basic colours  8 x 6       │ hue (x) / saturation (y) │L │
//   │ Custom colours 8 x 2       │                          │  │
//   │ [Add to custom colours]    │ preview   R [  ] G [  ]  │  │
//   │                            │           B [  ]         │  │
//   │                            │            [ OK ][Cancel]│  │
//   └────────────────────────────┴──────────────────────────┴──┘
#include "platform/vcl/Dialogs.h"

#include <algorithm>
#include <cstdio>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace kw {

// ---- colour arithmetic ---------------------------------------------------------------------

void ColorToHLS240(TColor Color, int& H, int& L, int& S) {
  const TColor c = ColorToRGB(Color);
  const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
  // Red sits in the low byte, then green, then blue. Lightness is scaled to 0..240, and adding 255
  // (half of 510) rounds to nearest. For pure red, mx=255 and mn=0, so L = (61200+255)/510 = 120.
  L = ((mx + mn) * 240 + 255) / 510;
  // Greys have no defined hue or saturation, so both are reported as 0.
  if (mx == mn) {
    H = 0;
    S = 0;
    return;
  }
  const int d = mx - mn;
  // Saturation divides the spread by mx+mn in the dark half and by 510-mx-mn in the light half,
  // rounding by half the divisor. For pure red: (255*240+127)/255 = 240.
  S = (mx + mn) <= 255 ? (d * 240 + (mx + mn) / 2) / (mx + mn) : (d * 240 + (510 - mx - mn) / 2) / (510 - mx - mn);
  // The hue sector is chosen by whichever channel is largest, giving a value in -1..5 before
  // scaling to degrees. Hue stays in degrees 0..359, while L and S use 0..240.
  double h = mx == r ? double(g - b) / d : mx == g ? 2.0 + double(b - r) / d : 4.0 + double(r - g) / d;
  h *= 60.0;
  if (h < 0) h += 360.0;
  // Rounding can reach 360, and % 360 folds that back to 0.
  H = int(h + 0.5) % 360;
}

TColor HLS240ToColor(int H, int L, int S) {
  // Folds any hue, including negative ones, into 0..359. For example, -30 becomes 330.
  H = ((H % 360) + 360) % 360;
  const double l = std::clamp(L, 0, 240) / 240.0, s = std::clamp(S, 0, 240) / 240.0;
  // q and p are the upper and lower channel levels for this lightness and saturation. For L=120
  // and S=240: l=0.5, q=1, p=0.
  const double q = l < 0.5 ? l * (1 + s) : l + s - l * s, p = 2 * l - q;
  auto channel = [&](double t) {
    // Wraps the phase t back into 0..1 after the ±1/3 offsets.
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    const double v = t < 1.0 / 6   ? p + (q - p) * 6 * t
                     : t < 0.5     ? q
                     : t < 2.0 / 3 ? p + (q - p) * (2.0 / 3 - t) * 6
                                   : p;
    return int(v * 255 + 0.5);
  };
  const double h = H / 360.0;
  // Red, green and blue sample the phase at h+1/3, h and h-1/3. They are packed red-low to match
  // ColorToHLS240. For H=0, L=120, S=240, the phases are 1/3, 0 and 2/3, giving 255, 0 and 0: pure
  // red.
  return TColor(channel(h + 1.0 / 3) | (channel(h) << 8) | (channel(h - 1.0 / 3) << 16));
}

namespace {

// Eight hues at five lightness steps, then a row of greys.
TColor BasicColor(int Index) {
  static const int kHues[8] = {0, 30, 55, 120, 180, 210, 265, 320};
  static const int kLight[5] = {200, 160, 120, 80, 40};
  // Indices 40..47 form a grey ramp from 0 to 255. Index 41 gives 36 and index 47 gives white.
  if (Index >= 40) {
    const int v = (Index - 40) * 255 / 7;
    return TColor(v | (v << 8) | (v << 16));
  }
  // The column picks the hue, the row picks the lightness, and saturation is always full.
  return HLS240ToColor(kHues[Index % 8], kLight[Index / 8], 240);
}

// A 20-pixel swatch in a 24-pixel cell leaves a 2-pixel margin on each side for the selection
// frame.
constexpr int kCell = 24, kSwatch = 20, kCols = 8;
constexpr int kSpecW = 180, kSpecH = 150;

// Writes the low 24 bits as six uppercase hex digits in TColor byte order, so pure red gives
// "0000FF". The constructor reads these back with strtol base 16.
std::string HexOf(TColor C) {
  char b[8];
  std::snprintf(b, sizeof b, "%06X", unsigned(C & 0xFFFFFF));
  return b;
}

// ---- the dialog form -----------------------------------------------------------------------

class TColorDialogForm : public TForm {
 public:
  TColorDialogForm(TColorDialog* Dialog, TColor Start) : TForm(nullptr), FDialog(Dialog) {
    SetCaption("Colour");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(436);
    SetClientHeight(300);
    for (int i = 0; i < 16; ++i) {
      const std::string v = Dialog->GetCustomColors()->GetValue(std::string("Color") + char('A' + i));
      // Slots are named ColorA..ColorP. An empty entry becomes white, and text strtol cannot parse
      // becomes 0.
      FCustom[i] = v.empty() ? clWhite : TColor(std::strtol(v.c_str(), nullptr, 16)) & 0xFFFFFF;
    }
    Label("Basic colours:", 8, 6);
    FBasic = Box(
        "BasicColors", {8, 24, 8 + kCols * kCell, 24 + 6 * kCell}, [this](TCanvas* c) { PaintGrid(c, false); },
        [this](int x, int y) { PickCell(x, y, false); });
    Label("Custom colours:", 8, 178);
    FCustomBox = Box(
        "CustomColors", {8, 196, 8 + kCols * kCell, 196 + 2 * kCell}, [this](TCanvas* c) { PaintGrid(c, true); },
        [this](int x, int y) { PickCell(x, y, true); });
    auto* add = new TButton(this);
    add->SetName("AddCustom");
    add->SetCaption("&Add to custom colours");
    add->SetBounds(8, 252, kCols * kCell, 25);
    add->SetParent(this);
    add->SetOnClick([this](TObject*) { AddCustom(); });
    FSpectrum = Box(
        "Spectrum", {216, 8, 216 + kSpecW, 8 + kSpecH}, [this](TCanvas* c) { PaintSpectrum(c); },
        [this](int x, int y) {
          // x 0..179 maps to hue 0..359, and y 0..149 maps to saturation 240..0. Lightness 0 or
          // 240 yields black or white for any hue, so it is reset to 120 to make the pick visible.
          SetHLS(x * 359 / (kSpecW - 1), FL == 0 || FL == 240 ? 120 : FL, 240 - y * 240 / (kSpecH - 1));
        });
    FLight = Box(
        "Lightness", {404, 8, 420, 8 + kSpecH}, [this](TCanvas* c) { PaintLightness(c); },
        [this](int, int y) { SetHLS(FH, 240 - y * 240 / (kSpecH - 1), FS); });
    FPreview = Box(
        "Preview", {216, 166, 276, 226},
        [this](TCanvas* c) {
          c->GetBrush()->SetColor(FColor);
          c->FillRect({0, 0, 60, 60});
          c->GetBrush()->SetColor(clBtnShadow);
          c->FrameRect({0, 0, 60, 60});
        },
        nullptr);
    const char* names[3] = {"RedEdit", "GreenEdit", "BlueEdit"};
    const char* captions[3] = {"&Red:", "&Green:", "&Blue:"};
    for (int i = 0; i < 3; ++i) {
      Label(captions[i], 290, 170 + i * 26);
      FEdits[i] = new TEdit(this);
      FEdits[i]->SetName(names[i]);
      FEdits[i]->SetBounds(346, 166 + i * 26, 50, 22);
      FEdits[i]->SetMaxLength(3);
      FEdits[i]->SetParent(this);
      // OnChange also fires when Refresh writes these edits; EditsChanged ignores those calls via
      // FUpdatingEdits.
      FEdits[i]->SetOnChange([this](TObject*) { EditsChanged(); });
    }
    auto* ok = new TButton(this);
    ok->SetName("OK");
    ok->SetCaption("OK");
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    ok->SetBounds(264, 266, 75, 25);
    ok->SetParent(this);
    auto* cancel = new TButton(this);
    cancel->SetName("Cancel");
    cancel->SetCaption("Cancel");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    cancel->SetBounds(345, 266, 75, 25);
    cancel->SetParent(this);
    // Must run last, because Refresh writes every edit and invalidates every paint box created
    // above.
    SetColorValue(Start);
  }

  TColor Chosen() const { return FColor; }
  const TColor* Custom() const { return FCustom; }

 private:
  void Label(const char* Text, int X, int Y) {
    auto* l = new TLabel(this);
    l->SetCaption(Text);
    l->SetBounds(X, Y, 80, 17);
    l->SetParent(this);
  }
  TPaintBox* Box(const char* Name, TRect R, std::function<void(TCanvas*)> Painter,
                 std::function<void(int, int)> Click) {
    auto* b = new TPaintBox(this);
    b->SetName(Name);
    b->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    b->SetParent(this);
    // Clicks and left-button drags both report coordinates clamped inside the box. Dragging past
    // an edge therefore pins to it, which keeps PickCell indices and the spectrum mappings in
    // range.
    b->SetOnPaint([b, Painter](TObject*) { Painter(b->GetCanvas()); });
    if (Click) {
      auto press = [b, Click](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
        if (Button == mbLeft) Click(std::clamp(X, 0, b->GetWidth() - 1), std::clamp(Y, 0, b->GetHeight() - 1));
      };
      b->SetOnMouseDown(press);
      b->SetOnMouseMove([b, Click](TObject*, TShiftState Shift, int X, int Y) {
        if (Shift.Contains(ssLeft)) Click(std::clamp(X, 0, b->GetWidth() - 1), std::clamp(Y, 0, b->GetHeight() - 1));
      });
    }
    return b;
  }

  void PaintGrid(TCanvas* C, bool Custom) {
    const int rows = Custom ? 2 : 6;
    C->GetBrush()->SetColor(clBtnFace);
    C->FillRect({0, 0, kCols * kCell, rows * kCell});
    for (int i = 0; i < rows * kCols; ++i) {
      // Cell i sits at column i%8, row i/8. For example, i=9 draws its swatch at (26,26).
      const TRect r = Bounds((i % kCols) * kCell + 2, (i / kCols) * kCell + 2, kSwatch, kSwatch);
      const bool sel = (Custom ? FSelCustom : FSelBasic) == i;
      C->GetBrush()->SetColor(sel ? clBlack : clBtnShadow);
      // The selected swatch gets a black frame 2 pixels out; the others get a shadow frame 1 pixel
      // out.
      C->FrameRect(r.Inflated(sel ? 2 : 1, sel ? 2 : 1));
      C->GetBrush()->SetColor(Custom ? FCustom[i] : BasicColor(i));
      C->FillRect(r);
    }
  }

  void PaintSpectrum(TCanvas* C) {
    // Built once: hue across, saturation down, at middle lightness.
    if (!FSpectrumBmp) {
      FSpectrumBmp = std::make_unique<TBitmap32>();
      FSpectrumBmp->SetSize(kSpecW, kSpecH);
      for (int y = 0; y < kSpecH; ++y)
        for (int x = 0; x < kSpecW; ++x) {
          const TColor c = HLS240ToColor(x * 359 / (kSpecW - 1), 120, 240 - y * 240 / (kSpecH - 1));
          // TColor keeps red in the low byte, while this pixel takes red in bits 16..23 with an
          // opaque top byte. Red and blue are swapped here.
          FSpectrumBmp->SetPixel(x, y, 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
        }
    }
    C->DrawBitmap32(0, 0, *FSpectrumBmp);
    // Cross-hair at the current hue and saturation.
    const int x = FH * (kSpecW - 1) / 359, y = (240 - FS) * (kSpecH - 1) / 240;
    C->GetBrush()->SetColor(clBlack);
    // Four short arms leave a gap at the centre so the colour under the cross-hair stays visible.
    C->FillRect({x - 6, y, x - 2, y + 1});
    C->FillRect({x + 3, y, x + 7, y + 1});
    C->FillRect({x, y - 6, x + 1, y - 2});
    C->FillRect({x, y + 3, x + 1, y + 7});
  }

  void PaintLightness(TCanvas* C) {
    for (int y = 0; y < kSpecH; ++y) {
      // Each row shows the current hue and saturation at that row's lightness.
      C->GetBrush()->SetColor(HLS240ToColor(FH, 240 - y * 240 / (kSpecH - 1), FS));
      C->FillRect({0, y, 10, y + 1});
    }
    C->GetBrush()->SetColor(clBtnFace);
    C->FillRect({10, 0, 16, kSpecH});
    const int y = (240 - FL) * (kSpecH - 1) / 240;
    C->GetBrush()->SetColor(clBlack);
    // Columns 11..14 shrink from 7 pixels to 1, drawing a left-pointing triangle at the current
    // lightness.
    for (int i = 0; i < 4; ++i) C->FillRect({11 + i, y - (3 - i), 12 + i, y + (4 - i)});
  }

  void PickCell(int X, int Y, bool Custom) {
    // With clamped coordinates, the column is at most 191/24 = 7. A click at (50,30) selects row
    // 1, column 2, index 10.
    const int i = (Y / kCell) * kCols + X / kCell;
    if (Custom) {
      FSelCustom = i;
      // Selecting in one grid clears the other, so only one highlight shows. AddCustom then
      // overwrites only a chosen custom cell.
      FSelBasic = -1;
      SetColorValue(FCustom[i]);
    } else {
      FSelBasic = i;
      FSelCustom = -1;
      SetColorValue(BasicColor(i));
    }
  }

  void AddCustom() {
    // Into the selected custom cell, else the next one round.
    const int i = FSelCustom >= 0 ? FSelCustom : FNextCustom;
    FCustom[i] = FColor;
    // FAdded marks the slot so Execute writes back only the slots changed in this session.
    FAdded[i] = true;
    // The round-robin position moves past whichever slot was just written, wrapping after 16.
    FNextCustom = (i + 1) % 16;
    FCustomBox->Invalidate();
  }

  void SetHLS(int H, int L, int S) {
    // The given H, L and S are stored directly rather than re-derived from RGB. This keeps the
    // chosen hue even where the resulting colour is grey.
    FH = H, FL = L, FS = S;
    FColor = HLS240ToColor(H, L, S);
    // Rewrites the RGB edits too, since this change came from outside them.
    Refresh(true);
  }

  void SetColorValue(TColor C) {
    FColor = ColorToRGB(C) & 0xFFFFFF;
    ColorToHLS240(FColor, FH, FL, FS);
    Refresh(true);
  }

  // Edit text that does not parse counts as 0, and values are clamped to 0..255.
  void EditsChanged() {
    if (FUpdatingEdits) return;
    int v[3];
    for (int i = 0; i < 3; ++i) v[i] = std::clamp(StrToIntDef(FEdits[i]->GetText(), 0), 0, 255);
    FColor = TColor(v[0] | (v[1] << 8) | (v[2] << 16));
    ColorToHLS240(FColor, FH, FL, FS);
    // false leaves the edits untouched, so the one being typed in is not rewritten.
    Refresh(false);
  }

  void Refresh(bool Edits) {
    if (Edits) {
      // Guards against EditsChanged reacting to these SetText calls.
      FUpdatingEdits = true;
      const int v[3] = {int(FColor & 0xFF), int((FColor >> 8) & 0xFF), int((FColor >> 16) & 0xFF)};
      for (int i = 0; i < 3; ++i) FEdits[i]->SetText(std::to_string(v[i]));
      FUpdatingEdits = false;
    }
    for (TControl* c :
         {static_cast<TControl*>(FBasic), static_cast<TControl*>(FCustomBox), static_cast<TControl*>(FSpectrum),
          static_cast<TControl*>(FLight), static_cast<TControl*>(FPreview)})
      c->Invalidate();
  }

 public:
  bool Added(int I) const { return FAdded[I]; }

 private:
  TColorDialog* FDialog;
  TColor FColor = 0;
  int FH = 0, FL = 0, FS = 0;
  TColor FCustom[16] = {};
  bool FAdded[16] = {};
  // -1 means no cell is selected in that grid.
  int FSelBasic = -1, FSelCustom = -1, FNextCustom = 0;
  bool FUpdatingEdits = false;
  TPaintBox *FBasic = nullptr, *FCustomBox = nullptr, *FSpectrum = nullptr, *FLight = nullptr, *FPreview = nullptr;
  TEdit* FEdits[3] = {};
  std::unique_ptr<TBitmap32> FSpectrumBmp;
};

}  // namespace

// ---- Execute -------------------------------------------------------------------------------

TColorDialog::TColorDialog(TComponent* AOwner) : TComponent(AOwner), FCustomColors(std::make_unique<TStringList>()) {}

TColorDialog::~TColorDialog() = default;

void TColorDialog::SetCustomColors(TStrings* Value) {
  // A null value is ignored and leaves the current list unchanged.
  if (Value) FCustomColors->Assign(Value);
}

bool TColorDialog::Execute() {
  // The form lives on the stack, and FForm points to it only while ShowModal runs.
  TColorDialogForm form(this, FColor);
  FForm = &form;
  // OnShow once the dialog is on screen and placed (its first activation).
  bool shown = false;
  // Activation can repeat while the dialog is open, so the shown flag limits OnShow to the first
  // one.
  form.SetOnActivate([this, &shown](TObject*) {
    if (shown) return;
    shown = true;
    if (FOnShow) FOnShow(this);
  });
  const TModalResult r = form.ShowModal();
  FForm = nullptr;
  // OnClose fires whatever the result, before the result is checked.
  if (FOnClose) FOnClose(this);
  if (r != mrOk) return false;
  FColor = form.Chosen();
  // After OK, only the slots added in this session are stored, as ColorX=hex. Other entries in the
  // list keep their values.
  for (int i = 0; i < 16; ++i)
    if (form.Added(i)) FCustomColors->SetValue(std::string("Color") + char('A' + i), HexOf(form.Custom()[i]));
  return true;
}

// ---- published properties ------------------------------------------------------------------

namespace {
// Registers the option names for TColorDialogOption during static initialisation; the returned
// flag itself is not read.
[[maybe_unused]] const bool kDialogEnums = RegisterEnum<TColorDialogOption>(
    "TColorDialogOption", {"cdFullOpen", "cdPreventFullOpen", "cdShowHelp", "cdSolidColor", "cdAnyColor"});
}

KW_PUBLISHED(TColorDialog, TComponent) {
  // Color defaults to 0 and Options to the empty set; CustomColors is published through the getter
  // and the Assign-based setter.
  ColorProperty("Color", &TColorDialog::GetColor, &TColorDialog::SetColor).Default(0);
  Property("CustomColors", &TColorDialog::GetCustomColors, &TColorDialog::SetCustomColors);
  Property("Options", &TColorDialog::GetOptions, &TColorDialog::SetOptions).Default(TColorDialogOptions{});
  Event("OnClose", &TColorDialog::GetOnClose, &TColorDialog::SetOnClose);
  Event("OnShow", &TColorDialog::GetOnShow, &TColorDialog::SetOnShow);
}

}  // namespace kw
