// Lookups of the resource manager and a strip's frame fetch, each with a reference in the
// same run: an unordered_map keyed by the same upper-case key (what a hash index would cost),
// a linear case-insensitive scan of the store (what no index costs), and for the frame fetch
// a bare copy of the frame's pixels (the physical floor). Compare "Ours" with "Ref".
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "src/resources/uKwSkinIntf.h"
#include "src/resources/uKwSkinLinkResDM.h"
#include "src/resources/uKwSkinResManager.h"

namespace kw {
namespace {

TKwSkinResManager* Mgr() {
  static TKwSkinResManager* M = [] {
    TKwSkinResManager* R = TKwSkinResManagerObj();
    R->GetImageByName("KwSkinButton");  // materialise the cached item once
    return R;
  }();
  return M;
}

const char* Name(int Kind) { return Kind == 0 ? "KwSkinButton" : "KwSkinNoSuchImage"; }

void GetImageByName_Ours(benchmark::State& State) {
  TKwSkinResManager* M = Mgr();
  const std::string ID = Name(State.range(0));
  for (auto _ : State) benchmark::DoNotOptimize(M->GetImageByName(ID));
}
BENCHMARK(GetImageByName_Ours)->ArgName("miss")->Arg(0)->Arg(1);

void GetImageByName_RefHashMap(benchmark::State& State) {
  TKwSkinImageList* Store = Mgr()->GetImageList();
  std::unordered_map<std::string, int> Map;
  for (int I = 0; I < Store->GetCount(); ++I) Map[KwResKey(Store->GetBitmaps()->GetItems(I)->GetResID())] = I;
  const std::string ID = Name(State.range(0));
  for (auto _ : State) {
    auto It = Map.find(UpperCase(Trim(ID)));
    benchmark::DoNotOptimize(It == Map.end() ? nullptr : Store->GetBitmap(It->second));
  }
}
BENCHMARK(GetImageByName_RefHashMap)->ArgName("miss")->Arg(0)->Arg(1);

void GetImageByName_RefLinearScan(benchmark::State& State) {
  TKwSkinImageList* Store = Mgr()->GetImageList();
  const std::string ID = Name(State.range(0));
  for (auto _ : State) {
    TBitmap32* Found = nullptr;
    const std::string Key = Trim(ID);
    for (int I = Store->GetCount() - 1; I >= 0 && !Found; --I)
      if (SameText(Trim(Store->GetBitmaps()->GetItems(I)->GetResID()), Key)) Found = Store->GetBitmap(I);
    benchmark::DoNotOptimize(Found);
  }
}
BENCHMARK(GetImageByName_RefLinearScan)->ArgName("miss")->Arg(0)->Arg(1);

// The DPI hit: in high-DPI mode at 150 % the variant exists after the first call.
void GetImageByNameDPI_Ours(benchmark::State& State) {
  if (!GetApplication()) SetApplication(std::make_unique<TApplication>(nullptr));
  TForm Main(nullptr);
  Main.ScaleControlsForDpi(144);
  GetApplication()->SetMainForm(&Main);
  gActiveHighDPI = true;
  TKwSkinResManager* M = Mgr();
  M->GetImageByName("KwSkinButton", true);
  for (auto _ : State) benchmark::DoNotOptimize(M->GetImageByName("KwSkinButton", true));
  gActiveHighDPI = false;
  GetApplication()->SetMainForm(nullptr);
}
BENCHMARK(GetImageByNameDPI_Ours);

void StripFrame_Ours(benchmark::State& State) {
  TPngPictures P;
  P.SetImage("KwSkinButton");
  P.SetCount(5);
  TBitmap32 Frame;
  P.GetHotImage(&Frame);
  for (auto _ : State) benchmark::DoNotOptimize(P.GetHotImage(&Frame));
}
BENCHMARK(StripFrame_Ours);

void StripFrame_RefMemcpy(benchmark::State& State) {
  TBitmap32 Cached(68, 27), Frame(68, 27);
  Cached.Clear(0xFF102030);
  for (auto _ : State) {
    std::memcpy(Frame.GetBits(), Cached.GetBits(), 68 * 27 * 4);
    benchmark::DoNotOptimize(Frame.GetBits());
  }
}
BENCHMARK(StripFrame_RefMemcpy);

}  // namespace
}  // namespace kw
