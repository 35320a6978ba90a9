#pragma once
// A skinned form on the headless driver for tests of caption controls: made at 96 or 144
// pixels per inch, with helpers from window to screen coordinates.
#include "src/forms/uKwSkinForm.h"
#include "src/forms/uKwSkinNCCtrlBase.h"
#include "src/resources/uKwComm.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {

class NCFormTest : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    FSavedHighDPI = gActiveHighDPI;
  }
  void TearDown() override {
    gActiveHighDPI = FSavedHighDPI;
    VclTest::TearDown();
  }
  TForm* MakeSkinned(int W = 400, int H = 300, int Dpi = 96, const char* Caption = "Skinned") {
    auto* f = new TForm(GetApplication());
    f->SetCaption(Caption);
    f->SetBounds(100, 100, W, H);
    if (Dpi != 96) {
      gActiveHighDPI = true;
      f->ScaleControlsForDpi(Dpi);
      f->SetBounds(100, 100, W, H);
    }
    Skin = new TKwSkinForm(f);
    Skin->SetActiveGradient(false);
    Skin->SetTitlerColor(0x553A2B);
    f->Show();
    Run();
    Skin->RefreshSkin();
    Run();
    return f;
  }
  // Lets caption controls register (the shared timer retries until the form answers).
  void Settle() {
    Drv.Advance(120);
    Run();
  }
  TPoint ScreenPt(TForm* F, TPoint WindowPt) {
    RECT r;
    GetWindowRect(F->GetHandle(), r);
    return TPoint{r.Left, r.Top} + WindowPt;
  }
  TPoint CenterOf(TForm* F, const TKwSkinNCCtrlBase* C) {
    const TRect r = C->GetRect();
    return ScreenPt(F, {r.Left + r.Width() / 2, std::max(r.Top, 0) + r.Height() / 2});
  }
  TRect WindowRect(TForm* F) {
    RECT r;
    GetWindowRect(F->GetHandle(), r);
    return r;
  }

  TKwSkinForm* Skin = nullptr;

 private:
  bool FSavedHighDPI = false;
};

}  // namespace kw::test
