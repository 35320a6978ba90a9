// Label markup comes from form files and from applications' own strings: any bytes must draw,
// measure and hit-test without a crash, a hang or an unbounded font or rule. The same bytes go
// through the pinyin scanner as GBK text in every mode.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "src/engines/uKwPyCode.h"
#include "src/engines/uKwSkinHtmlLabel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 3) return 0;
  static kw::TBitmap32 target(160, 80);
  static kw::TCanvas canvas;
  canvas.SetBitmap(&target);
  const int mx = Data[0] % 170, my = Data[1] % 90;
  const kw::TOwnerDrawState state = kw::TOwnerDrawState::FromBits(Data[2] & 0x05);
  const std::string_view text(reinterpret_cast<const char*>(Data + 3), std::min<std::size_t>(Size - 3, 2048));
  canvas.GetFont()->SetSize(9);
  canvas.GetFont()->SetStyle({});
  canvas.GetBrush()->SetStyle(Data[2] & 0x80 ? kw::bsClear : kw::bsSolid);
  // Narrow rectangles make the wrapping break words and characters.
  const kw::TRect r{-2, -1, 4 + (Data[1] & 0x3F) * 3, 70};
  for (auto calc : {kw::htmlShow, kw::htmlCalcWidth, kw::htmlCalcHeight, kw::htmlHyperLink}) {
    int w = 0, h = 0;
    bool on = false;
    std::string link;
    kw::HTMLDrawTextEx(&canvas, r, state, text, w, h, calc, mx, my, on, link, kw::DefaultSuperSubScriptRatio, kw::clRed,
                       100, (Data[2] & 0x40) != 0);
  }
  // Every pass puts the canvas back.
  if (canvas.GetFont()->GetSize() != 9 || !canvas.GetFont()->GetStyle().Empty()) __builtin_trap();
  for (int mode = -1; mode < 8; ++mode) (void)kw::GetPYCode(text, mode);
  (void)kw::GetPYCodeUtf8(text, 0);
  return 0;
}

// fontconfig keeps a small allocation from its initialisation for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
