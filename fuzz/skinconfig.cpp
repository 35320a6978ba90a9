// The skin configuration file: any bytes read into the form skin settings either count as a
// broken file (nothing changes) or set only values in their ranges; never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/classes/ColorNames.h"
#include "src/forms/uKwFormSkinVar.h"
#include "src/forms/uKwSkinRes.h"

namespace {

bool InRange(int V, int Lo, int Hi) { return V >= Lo && V <= Hi; }
bool ColorOk(kw::TColor C) {
  const auto u = static_cast<std::uint32_t>(C);
  return u <= 0xFFFFFF || ((u & 0xFFFFFF00u) == static_cast<std::uint32_t>(kw::clSystemColor) && (u & 0xFF) <= 30);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  kw::SetKwSkinRootDir("/nonexistent-kwskin-fuzz");
  kw::gHSB = kw::THSBRec{};
  kw::TKwFormSkinRes s(nullptr);
  const std::string_view text(reinterpret_cast<const char*>(Data), Size);
  const bool wellFormed = kw::ReadSkinConfig(text, s);
  if (!wellFormed && (s.GetTitleHeight() != 27 || s.GetColor() != 15920353 || !kw::IsNoHSB(kw::gHSB))) std::abort();
  if (!InRange(s.GetStyle(), kw::ssColor, kw::ssPicture)) std::abort();
  if (s.GetTitleHeight() < 0 || s.GetHitTestWidth() < 0 || s.GetFramWidth() < 0 || s.GetGradientHeight() < 0 ||
      s.GetDefaultSkinOrder() < 0)
    std::abort();
  if (!ColorOk(s.GetColor()) || !ColorOk(s.GetTitlerColor())) std::abort();
  if (!InRange(kw::gHSB.H, -360, 360) || !InRange(kw::gHSB.S, -100, 100) || !InRange(kw::gHSB.B, -100, 100))
    std::abort();
  // No picture can be found below a folder that does not exist.
  if (!s.GetCustomPicture().empty()) std::abort();
  return 0;
}
