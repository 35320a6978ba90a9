// Skin hot paths side by side with a reference doing the same work in the same run: pixman
// composing the same nine rectangles with a nearest filter, pixman copying frames out of a
// strip, and memcpy (the physical floor) for loading the default skin and restoring a cached
// image. Compare each "Ours" line with its "Ref" line.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <vector>

#include "platform/gfx/Blend.h"
#include "platform/rtl/Resources.h"
#include "src/resources/uKwGR32Lib.h"
#include "src/resources/uKwSkinLinkResDM.h"

namespace kw {
namespace {

// Frame 0 of "KwSkinButton", the image every button paints.
TBitmap32& ButtonFrame() {
  static TBitmap32* Frame = [] {
    TKwSkinImageList* Main = GetKwSkinResDM_KwSkinImageListMain();
    TDynKwSkinImage F;
    SpliteImg(Main->GetBitmap(1), 5, F);
    return F[0].release();
  }();
  return *Frame;
}

pixman_fixed_t Fixed(double V) { return static_cast<pixman_fixed_t>(V * 65536.0); }

// The nine rectangles of the thirds rule, as (source, destination) pairs.
struct TPiece {
  TRect S, D;
};
std::vector<TPiece> NinePieces(int W, int H, int DW, int DH) {
  const TRect C = ThirdsCapInsets(W, H, DW, DH);
  const int L = C.Left, T = C.Top, R = C.Right, B = C.Bottom, X2 = DW - (W - R), Y2 = DH - (H - B);
  return {{{L, T, R, B}, {L, T, X2, Y2}},  {{0, T, L, B}, {0, T, L, Y2}},   {{L, 0, R, T}, {L, 0, X2, T}},
          {{R, T, W, B}, {X2, T, DW, Y2}}, {{L, B, R, H}, {L, Y2, X2, DH}}, {{0, 0, L, T}, {0, 0, L, T}},
          {{R, 0, W, T}, {X2, 0, DW, T}},  {{0, B, L, H}, {0, Y2, L, DH}},  {{R, B, W, H}, {X2, Y2, DW, DH}}};
}

void NineBlockOurs(benchmark::State& State, bool Blend) {
  const int DW = State.range(0), DH = State.range(1);
  TBitmap32& Src = ButtonFrame();
  TBitmap32 Dst(DW, DH);
  Dst.Clear(0xFF808080);
  for (auto _ : State) {
    StretchBitmap(&Src, &Dst, Blend);
    benchmark::DoNotOptimize(Dst.GetBits());
  }
  State.SetItemsProcessed(State.iterations() * std::int64_t(DW) * DH);
}

void NineBlockRef(benchmark::State& State, pixman_op_t Op) {
  const int DW = State.range(0), DH = State.range(1);
  TBitmap32& Frame = ButtonFrame();
  const int W = Frame.GetWidth(), H = Frame.GetHeight();
  std::vector<TColor32> SrcBits(std::size_t(W) * H), DstBits(std::size_t(DW) * DH, 0xFF808080);
  for (std::size_t I = 0; I < SrcBits.size(); ++I) SrcBits[I] = Premultiply(Frame.GetBits()[I]);
  pixman_image_t* S =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, reinterpret_cast<uint32_t*>(SrcBits.data()), W * 4);
  pixman_image_t* D =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, DW, DH, reinterpret_cast<uint32_t*>(DstBits.data()), DW * 4);
  pixman_image_set_filter(S, PIXMAN_FILTER_NEAREST, nullptr, 0);
  const std::vector<TPiece> Pieces = NinePieces(W, H, DW, DH);
  for (auto _ : State) {
    for (const TPiece& P : Pieces) {
      if (P.S.IsEmpty() || P.D.IsEmpty()) continue;
      const double Sx = double(P.S.Width()) / P.D.Width(), Sy = double(P.S.Height()) / P.D.Height();
      pixman_transform_t M = {{{Fixed(Sx), 0, Fixed(P.S.Left - Sx * P.D.Left)},
                               {0, Fixed(Sy), Fixed(P.S.Top - Sy * P.D.Top)},
                               {0, 0, pixman_fixed_1}}};
      pixman_image_set_transform(S, &M);
      pixman_image_composite32(Op, S, nullptr, D, P.D.Left, P.D.Top, 0, 0, P.D.Left, P.D.Top, P.D.Width(),
                               P.D.Height());
    }
    benchmark::DoNotOptimize(DstBits.data());
  }
  pixman_image_unref(S);
  pixman_image_unref(D);
  State.SetItemsProcessed(State.iterations() * std::int64_t(DW) * DH);
}

void BM_NineBlockBlended_Ours(benchmark::State& State) { NineBlockOurs(State, false); }
void BM_NineBlockBlended_Ref(benchmark::State& State) { NineBlockRef(State, PIXMAN_OP_OVER); }
void BM_NineBlockOpaque_Ours(benchmark::State& State) { NineBlockOurs(State, true); }
void BM_NineBlockOpaque_Ref(benchmark::State& State) { NineBlockRef(State, PIXMAN_OP_SRC); }

#define KW_SIZES Args({120, 32})->Args({400, 40})->Args({1920, 1080})
BENCHMARK(BM_NineBlockBlended_Ours)->KW_SIZES;
BENCHMARK(BM_NineBlockBlended_Ref)->KW_SIZES;
BENCHMARK(BM_NineBlockOpaque_Ours)->KW_SIZES;
BENCHMARK(BM_NineBlockOpaque_Ref)->KW_SIZES;

// ---- frame split of the button strip into its five frames ----

void BM_FrameSplit_Ours(benchmark::State& State) {
  TBitmap32* Strip = GetKwSkinResDM_KwSkinImageListMain()->GetBitmap(1);
  TDynKwSkinImage F;
  for (auto _ : State) {
    SpliteImg(Strip, 5, F);
    benchmark::DoNotOptimize(F.data());
  }
}

void BM_FrameSplit_Ref(benchmark::State& State) {
  TBitmap32* Strip = GetKwSkinResDM_KwSkinImageListMain()->GetBitmap(1);
  const int W = Strip->GetWidth(), H = Strip->GetHeight(), FW = W / 5;
  pixman_image_t* S = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, Strip->GetBits(), W * 4);
  for (auto _ : State) {
    for (int I = 0; I < 5; ++I) {
      pixman_image_t* D = pixman_image_create_bits(PIXMAN_a8r8g8b8, FW, H, nullptr, FW * 4);
      pixman_image_composite32(PIXMAN_OP_SRC, S, nullptr, D, I * FW, 0, 0, 0, 0, 0, FW, H);
      benchmark::DoNotOptimize(pixman_image_get_data(D));
      pixman_image_unref(D);
    }
  }
  pixman_image_unref(S);
}

BENCHMARK(BM_FrameSplit_Ours);
BENCHMARK(BM_FrameSplit_Ref);

// ---- start-up: the default skin from the embedded stream ----

void BM_LoadDefaultSkin_Ours(benchmark::State& State) {
  GetKwSkinResDM();  // registries warm, as after library start
  for (auto _ : State) {
    TKwSkinResDM DM(nullptr);
    benchmark::DoNotOptimize(DM.KwSkinImageListMain);
  }
}

// The floor: copying the stream's bytes once.
void BM_LoadDefaultSkin_Ref(benchmark::State& State) {
  const TResourceData R = FindResource("TKWSKINRESDM");
  std::vector<std::uint8_t> Buf(R.Size);
  for (auto _ : State) {
    std::memcpy(Buf.data(), R.Data, R.Size);
    benchmark::DoNotOptimize(Buf.data());
  }
  State.SetBytesProcessed(State.iterations() * std::int64_t(R.Size));
}

BENCHMARK(BM_LoadDefaultSkin_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadDefaultSkin_Ref)->Unit(benchmark::kMicrosecond);

// ---- cache mode: cache and restore the button strip ----

void BM_CacheRestore_Ours(benchmark::State& State) {
  TKwSkinImageList Store(nullptr);
  Store.SetAutoCacheMode(false);
  auto* Item = Store.GetBitmaps()->Add();
  Item->SetBitmap(GetKwSkinResDM_KwSkinImageListMain()->GetBitmap(1));
  for (auto _ : State) {
    Item->EnableCacheMode();
    Item->DisableCacheMode();
    benchmark::DoNotOptimize(Item->GetBitmap());
  }
}

// Two block copies of the same size into fresh memory, as a cache and a restore need.
void BM_CacheRestore_Ref(benchmark::State& State) {
  TBitmap32* B = GetKwSkinResDM_KwSkinImageListMain()->GetBitmap(1);
  const std::size_t N = std::size_t(B->GetWidth()) * B->GetHeight() * 4;
  for (auto _ : State) {
    std::unique_ptr<std::uint8_t[]> Block(new std::uint8_t[N]);
    std::memcpy(Block.get(), B->GetBits(), N);
    std::unique_ptr<std::uint8_t[]> Back(new std::uint8_t[N]);
    std::memcpy(Back.get(), Block.get(), N);
    benchmark::DoNotOptimize(Back.get());
  }
}

BENCHMARK(BM_CacheRestore_Ours);
BENCHMARK(BM_CacheRestore_Ref);

}  // namespace
}  // namespace kw
