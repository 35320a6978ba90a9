// Resource identifiers: the suffix helpers and indexed lookups must never crash, and a key
// taken apart and put together again must name the same item.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "src/resources/uKwSkinResManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace kw;
  const std::string In(reinterpret_cast<const char*>(Data), Size);
  (void)GetDPIScaleTextFromResID(In);
  const TKwResDPIScale Scale = GetDPIScaleFromResID(In);
  const std::string Base = TrimDPIScaleText(In);
  if (TrimDPIScaleText(IncludeDPIScaleText(In, Scale)) != Base) std::abort();
  (void)IsPathResID(In);

  // Items named by the input's lines, looked up by every line; plain names only, so the
  // file system is never asked.
  static TKwSkinImageList* Store = [] {
    auto* S = new TKwSkinImageList(nullptr);
    S->SetAutoCacheMode(false);
    return S;
  }();
  Store->GetBitmaps()->Clear();
  TKwSkinResManager Mgr(Store);
  TBitmap32 Pixel(1, 1);
  std::size_t Start = 0;
  while (Start <= In.size()) {
    std::size_t End = In.find('\n', Start);
    if (End == std::string::npos) End = In.size();
    const std::string Line = In.substr(Start, End - Start);
    if (!IsPathResID(Line)) {
      const int I = Mgr.AddRes(&Pixel, Line, "");
      const int Found = Mgr.IndexOfRes(Line);
      if (!KwResKey(Line).empty() && Found != I) std::abort();
      (void)Mgr.GetImageByName(Line, true);
    }
    Start = End + 1;
  }
  return 0;
}
