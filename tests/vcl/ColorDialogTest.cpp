// The colour dialog run modally with real input: a basic swatch and OK, Cancel keeping the
// colour, typed red/green/blue values, the spectrum, custom colours written back, and the
// hue/lightness/saturation arithmetic it rests on.
#include "VclTestSupport.h"
#include "platform/classes/FormStreams.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace kw::test {

namespace {

// Hue, lightness and saturation are on a 0 to 240 scale, and TColor keeps red in the low byte.
TEST(ColorHLS, RoundTripsAndKnownValues) {
  struct TCase {
    TColor C;
    int H, L, S;
  };
  const TCase known[] = {
      {0x0000FF, 0, 120, 240}, {0x00FF00, 120, 120, 240}, {0xFF0000, 240, 120, 240},
      {0xFFFFFF, 0, 240, 0},   {0x000000, 0, 0, 0},       {0x808080, 0, 120, 0},
  };
  for (const auto& k : known) {
    int h, l, s;
    ColorToHLS240(k.C, h, l, s);
    EXPECT_EQ(h, k.H) << std::hex << k.C;
    EXPECT_EQ(l, k.L) << std::hex << k.C;
    EXPECT_EQ(s, k.S) << std::hex << k.C;
  }
  for (TColor c : {TColor(0x3C8CE6), TColor(0x102030), TColor(0xF0E0D0), TColor(0x7F007F)}) {
    int h, l, s;
    ColorToHLS240(c, h, l, s);
    const TColor back = HLS240ToColor(h, l, s);
    // Each channel must come back within 3 of the original, allowing for rounding on the 0 to 240
    // integer scale.
    for (int shift : {0, 8, 16}) EXPECT_NEAR(int((back >> shift) & 0xFF), int((c >> shift) & 0xFF), 3) << std::hex << c;
  }
}

class ColorDialogTest : public VclTest {
 protected:
  // Runs the dialog; Script queues input against the dialog's form once it shows.
  bool Run(std::function<void(TCustomForm*)> Script) {
    // The dialog is modal, so the script runs from its OnShow. RunUntilIdle first lets the dialog
    // form finish laying out before the script queues input, which the modal loop then consumes.
    D.SetOnShow([&](TObject*) {
      TCustomForm* f = D.GetDialogForm();
      Drv.RunUntilIdle();
      Script(f);
    });
    return D.Execute();
  }
  TPoint At(TCustomForm* F, const char* Name, TPoint P) {
    // Looks a control up by component name and turns a client point into screen coordinates; a
    // missing name records a failure and yields the origin.
    auto* c = dynamic_cast<TControl*>(F->FindComponent(Name));
    EXPECT_NE(c, nullptr) << Name;
    return c ? c->ClientToScreen(P) : TPoint{};
  }
  void Click(TPoint P) {
    Drv.Click(P);
    Drv.QueueAdvance(600);  // no double clicks between steps
  }
  TColorDialog D{nullptr};
};

TEST_F(ColorDialogTest, SwatchThenOk) {
  D.SetColor(clBlack);
  TColor swatch = 0;
  const bool ok = Run([&](TCustomForm* f) {
    // Second row, fourth column.
    const TPoint p = At(f, "BasicColors", {3 * 24 + 12, 24 + 12});
    auto* box = dynamic_cast<TPaintBox*>(f->FindComponent("BasicColors"));
    // Repainting and then settling makes the snapshot show the swatches as currently drawn.
    box->Repaint();
    Drv.RunUntilIdle();
    auto shot = Drv.SnapshotWindow(f->GetHandle());
    // What the user sees under the pointer is what the dialog returns.
    const TColor32 px = shot->GetPixel(p.X - f->GetLeft(), p.Y - f->GetTop());
    // TColor32 keeps red in bits 16 to 23 and TColor in the low byte, so red and blue swap:
    // 0xFF112233 becomes 0x332211.
    swatch = TColor(((px >> 16) & 0xFF) | (px & 0xFF00) | ((px & 0xFF) << 16));
    Click(p);
    Click(At(f, "OK", {10, 10}));
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(D.GetColor(), swatch);
  EXPECT_NE(D.GetColor(), clBlack);
}

TEST_F(ColorDialogTest, CancelKeepsTheColour) {
  D.SetColor(0x123456);
  const bool ok = Run([&](TCustomForm* f) {
    Click(At(f, "BasicColors", {12, 12}));
    Click(At(f, "Cancel", {10, 10}));
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(D.GetColor(), 0x123456);
}

TEST_F(ColorDialogTest, EnterInAFieldPressesOk) {
  EXPECT_TRUE(Run([&](TCustomForm* f) {
    Click(At(f, "RedEdit", {10, 10}));
    Drv.KeyPress(VK_RETURN);
  }));
}

TEST_F(ColorDialogTest, EscapeCancels) {
  D.SetColor(0x123456);
  EXPECT_FALSE(Run([&](TCustomForm*) { Drv.KeyPress(VK_ESCAPE); }));
  EXPECT_EQ(D.GetColor(), 0x123456);
}

TEST_F(ColorDialogTest, TypedValuesAndCustomColour) {
  const bool ok = Run([&](TCustomForm* f) {
    const char* edits[3] = {"RedEdit", "GreenEdit", "BlueEdit"};
    const char* values[3] = {"18", "52", "86"};
    for (int i = 0; i < 3; ++i) {
      Click(At(f, edits[i], {10, 10}));
      // Ctrl+A selects the field's current text so the typed value replaces it.
      Drv.KeyDown(VK_CONTROL);
      Drv.KeyPress('A');
      Drv.KeyUp(VK_CONTROL);
      Drv.Text(values[i]);
    }
    Click(At(f, "AddCustom", {10, 10}));
    Click(At(f, "OK", {10, 10}));
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(D.GetColor(), TColor(18 | (52 << 8) | (86 << 16)));
  // The custom colour is stored as hex of the TColor value: 86, 52, 18 give "563412".
  EXPECT_EQ(D.GetCustomColors()->GetValue("ColorA"), "563412");
}

TEST_F(ColorDialogTest, SpectrumPicksHueAndSaturation) {
  const bool ok = Run([&](TCustomForm* f) {
    // The top-left corner of the spectrum means hue 0 at full saturation; with middle lightness
    // that is pure red, 0x0000FF in TColor.
    Click(At(f, "Spectrum", {0, 0}));  // hue 0, full saturation: red at middle lightness
    Click(At(f, "OK", {10, 10}));
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(D.GetColor(), TColor(0x0000FF));
}

TEST_F(ColorDialogTest, FormFileRoundTrip) {
  auto* f = new TForm(GetApplication());
  f->SetName("Form1");
  auto* d = new TColorDialog(f);
  d->SetName("ColorDialog1");
  d->SetColor(0x00A0FF);
  d->GetCustomColors()->Add("ColorA=FFFFFF");
  d->SetOptions({cdFullOpen});
  const std::string text = ComponentToText(f);
  // The copy is read into a fresh, unowned form so nothing is shared with the original.
  std::unique_ptr<TForm> g(new TForm(nullptr));
  ReadComponentFromText(text, g.get());
  auto* d2 = dynamic_cast<TColorDialog*>(g->FindComponent("ColorDialog1"));
  ASSERT_NE(d2, nullptr) << text;
  EXPECT_EQ(d2->GetColor(), 0x00A0FF);
  EXPECT_EQ(d2->GetCustomColors()->GetValue("ColorA"), "FFFFFF");
  EXPECT_EQ(d2->GetOptions(), TColorDialogOptions{cdFullOpen});
}

}  // namespace

}  // namespace kw::test
