/*
 * Slicing, stretching, tiling and colour effects for 32-bit bitmaps and PNG objects. The
 * nine-block draw in DrawCapInsetsPart is the core: StretchBitmap, StretchBitmapPart, ResizeImg
 * and Png2Bitmap pick cap insets with ThirdsCapInsets and pass through it, and it copies fully
 * opaque pieces raw with CopyStretched and draws the rest with Draw. Tiling composes rows directly
 * with CombineSpan where the source rectangle lies inside the bitmap. The splits make their pieces
 * with CropPiece, which fills them through CropBitmap32, and the one-axis resizes split into three
 * and stretch-copy the parts. Colour effects, JPEG export and PNG-to-bitmap conversions follow.
 */
#include "src/resources/uKwGR32Lib.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <random>
#include <typeinfo>

#include "platform/classes/ColorNames.h"
#include "platform/codecs/JpegImage.h"
#include "platform/gfx/Blend.h"
#include "platform/gfx/Effects.h"
#include "platform/gfx/Resamplers.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"

namespace kw {

namespace {

// Switches a bitmap's draw mode for a scope and puts it back however the scope ends.
class TDrawModeScope {
 public:
  // The current draw mode is saved before Mode is set, and the destructor restores it on every
  // exit from the scope, exceptions included; the bitmap must outlive the scope.
  TDrawModeScope(TBitmap32& B, TDrawMode Mode) : FBitmap(B), FSaved(B.GetDrawMode()) { FBitmap.SetDrawMode(Mode); }
  ~TDrawModeScope() { FBitmap.SetDrawMode(FSaved); }
  TDrawModeScope(const TDrawModeScope&) = delete;
  TDrawModeScope& operator=(const TDrawModeScope&) = delete;

 private:
  TBitmap32& FBitmap;
  TDrawMode FSaved;
};

// Src's properties are copied before sizing; negative sizes become 0, so the piece may be empty.
std::unique_ptr<TKwSkinImage> NewPiece(const TBitmap32& Src, int W, int H) {
  auto P = std::make_unique<TKwSkinImage>();
  Src.CopyPropertiesTo(*P);
  P->SetSize(std::max(0, W), std::max(0, H));
  return P;
}

// CropBitmap32 returns early for an empty destination, so a zero-size piece stays empty; parts of
// the region beyond Src come out as 0.
std::unique_ptr<TKwSkinImage> CropPiece(TBitmap32& Src, int X, int Y, int W, int H) {
  auto P = NewPiece(Src, W, H);
  CropBitmap32(&Src, P.get(), X, Y);
  return P;
}

// The edge mode is set before B takes ownership of the resampler; R must not be null.
void InstallResampler(TBitmap32& B, std::unique_ptr<TCustomResampler> R) {
  R->SetPixelAccessMode(pamTransparentEdge);
  B.SetResampler(std::move(R));
}

// Raw stretch copy of a whole piece into R of Dst.
void CopyRaw(const TBitmap32& Piece, TBitmap32& Dst, const TRect& R) {
  // The piece's whole bounds map onto R, so the size of R alone sets the scale.
  Piece.DrawTo(Dst.GetSurface(), R, Piece.GetBoundsRect());
}

}  // namespace

// Each entry is owned by the array, so clearing it frees every bitmap.
void FreeArrayBmps(TDynBitmap32& Bitmaps) { Bitmaps.clear(); }

// Each of the nine slots is reset; the 3 x 3 shape of the array stays.
void FreeArray9BlockBmp(TBmpArray9Block& Blocks) {
  for (auto& Column : Blocks)
    for (auto& B : Column) B.reset();
}

// Each edge is rounded on its own, with the RTL's Round.
TRect FloatRectToRect(const TFloatRect& R) {
  return {static_cast<int>(Round(R.Left)), static_cast<int>(Round(R.Top)), static_cast<int>(Round(R.Right)),
          static_cast<int>(Round(R.Bottom))};
}

TFloatRect RectToFloatRect(const TRect& R) {
  return {double(R.Left), double(R.Top), double(R.Right), double(R.Bottom)};
}

// A null bitmap is ignored; otherwise the bitmap becomes empty.
void ClearBmp32(TBitmap32* Bitmap) {
  if (Bitmap) Bitmap->SetSize(0, 0);
}

// ---------------------------------------------------------------------------------------
// Nine-block

namespace {

// Alpha bytes of a row are ANDed, so any alpha below 255 clears a bit and ends the scan at that
// row; R must lie inside B.
bool AllOpaque(const TBitmap32& B, const TRect& R) {
  for (int Y = R.Top; Y < R.Bottom; ++Y) {
    const TColor32* P = B.GetScanLine(Y) + R.Left;
    std::uint32_t A = 0xFF;
    for (int X = 0, N = R.Width(); X < N; ++X) A &= P[X] >> 24;
    if (A != 0xFF) return false;
  }
  return true;
}

// Raw copy of S (inside Src) stretched over D of Dst by nearest pixels, the part in Shown
// (inside Dst); the same pixel mapping as the nearest resampler. Source rows are gathered
// once; a destination row repeating the one above is copied from it.
void CopyStretched(const TBitmap32& Src, const TRect& S, TBitmap32& Dst, const TRect& D, const TRect& Shown) {
  auto Nearest = [](int I, int DSize, int SLo, int SSize) {
    return SLo + static_cast<int>(((2 * std::int64_t{I} + 1) * SSize) / (2 * std::int64_t{DSize}));
  };
  const int N = Shown.Width();
  // With equal widths, each row is one contiguous run copied with memcpy; the column table is
  // built only otherwise.
  const bool Direct = S.Width() == D.Width();
  std::vector<int> Cols(Direct ? 0 : static_cast<std::size_t>(N));
  // Shown.Left + I - D.Left is the column's position inside D, so clipped columns keep the mapping
  // of the whole.
  for (int I = 0; I < static_cast<int>(Cols.size()); ++I)
    Cols[I] = Nearest(Shown.Left + I - D.Left, D.Width(), S.Left, S.Width());
  int PrevSy = -1;
  const TColor32* Prev = nullptr;
  for (int Y = Shown.Top; Y < Shown.Bottom; ++Y) {
    const int Sy = Nearest(Y - D.Top, D.Height(), S.Top, S.Height());
    TColor32* Out = Dst.GetScanLine(Y) + Shown.Left;
    // Prev points at the row just written into Dst, so a repeated source row costs one memcpy.
    if (Sy == PrevSy) {
      std::memcpy(Out, Prev, static_cast<std::size_t>(N) * sizeof(TColor32));
    } else if (Direct) {
      // The offset Shown.Left - D.Left skips the columns of D that were clipped away.
      std::memcpy(Out, Src.GetScanLine(Sy) + S.Left + (Shown.Left - D.Left),
                  static_cast<std::size_t>(N) * sizeof(TColor32));
    } else {
      const TColor32* In = Src.GetScanLine(Sy);
      for (int I = 0; I < N; ++I) Out[I] = In[Cols[static_cast<std::size_t>(I)]];
    }
    PrevSy = Sy;
    Prev = Out;
  }
}

// The nine-block draw onto a DW x DH destination of which Dst holds the part at (OX, OY).
// Every draw maps pixels relative to its destination rectangle, so a part comes out exactly
// as the same pixels of the whole.
void DrawCapInsetsPart(TBitmap32& Src, TBitmap32& Dst, const TRect& CapInsets, bool Blend, int DW, int DH, int OX,
                       int OY) {
  // X2 and Y2 are where the right and bottom caps start in the destination; for W 30, R 20 and DW
  // 100, X2 = 100 - 10 = 90.
  const int W = Src.GetWidth(), H = Src.GetHeight();
  const int L = CapInsets.Left, T = CapInsets.Top, R = CapInsets.Right, B = CapInsets.Bottom;
  const int X2 = DW - (W - R), Y2 = DH - (H - B);
  // With Blend set, Src draws opaque for the whole draw; otherwise it keeps its own mode. Either
  // way the mode is restored afterwards.
  TDrawModeScope Mode(Src, Blend ? dmOpaque : Src.GetDrawMode());
  // Dst is held in one update scope for all nine draws.
  TBitmap32UpdateScope Update(Dst);
  // A blended piece whose source pixels are all opaque composes to a plain copy of them, so it
  // is copied raw and the stretch skips the blend. The raw copy maps pixels as the nearest
  // resampler does; the opacity scan is only made where it reads no more than it may spare.
  const bool MayCopy = !Blend && &Src != &Dst && Src.GetDrawMode() == dmBlend && Src.GetMasterAlpha() == 255 &&
                       typeid(*Src.GetResampler()) == typeid(TNearestResampler);
  // D is moved by (-OX, -OY) into Dst's coordinates and clipped to Dst before either path draws
  // it.
  auto Piece = [&](const TRect& D, const TRect& S) {
    const TRect Moved = D.Offsetted(-OX, -OY);
    const TRect Shown = IntersectRect(Moved, Dst.GetBoundsRect());
    // S must lie inside Src for AllOpaque's reads, and the scan runs only when the source area is
    // no larger than the clipped output area.
    if (MayCopy && !S.IsEmpty() && !Shown.IsEmpty() && Src.GetBoundsRect().Contains(S) &&
        std::int64_t{S.Width()} * S.Height() <= std::int64_t{Shown.Width()} * Shown.Height() && AllOpaque(Src, S)) {
      CopyStretched(Src, S, Dst, Moved, Shown);
      // Changed is called after the direct scanline writes.
      Dst.Changed();
      return;
    }
    Dst.Draw(Moved, S, Src);
  };
  // Only the top and bottom edges go through Edge: tiled at source size when Blend is off,
  // stretched through Piece when it is on; left and right edges are always stretched.
  auto Edge = [&](const TRect& D, const TRect& S) {
    if (Blend)
      Piece(D, S);
    else
      TileBitmap(&Src, &Dst, S, D.Offsetted(-OX, -OY));
  };
  // The centre goes first and the corners last, so corners lie over any overlap of edges or centre
  // when the destination is smaller than the caps.
  Piece({L, T, X2, Y2}, {L, T, R, B});    // 1 centre
  Piece({0, T, L, Y2}, {0, T, L, B});     // 2 left edge
  Edge({L, 0, X2, T}, {L, 0, R, T});      // 3 top edge
  Piece({X2, T, DW, Y2}, {R, T, W, B});   // 4 right edge
  Edge({L, Y2, X2, DH}, {L, B, R, H});    // 5 bottom edge
  Piece({0, 0, L, T}, {0, 0, L, T});      // 6 top-left
  Piece({X2, 0, DW, T}, {R, 0, W, T});    // 7 top-right
  Piece({0, Y2, L, DH}, {0, B, L, H});    // 8 bottom-left
  Piece({X2, Y2, DW, DH}, {R, B, W, H});  // 9 bottom-right
}

}  // namespace

// Nothing happens for a null or empty source or destination; the whole destination is drawn with
// no offset.
void DrawBitmapCapInsets(TBitmap32* Src, TBitmap32* Dst, const TRect& CapInsets, bool Blend) {
  if (!Src || !Dst || Src->Empty() || Dst->Empty()) return;
  DrawCapInsetsPart(*Src, *Dst, CapInsets, Blend, Dst->GetWidth(), Dst->GetHeight(), 0, 0);
}

// Thirds of the source, at least 1; W 30 and H 12 give {10, 4, 20, 8}. Equal widths zero the left
// and right insets, so the right column carries the whole width and X2 becomes 0; equal heights do
// the same vertically and override the width rule when both sizes match.
TRect ThirdsCapInsets(int W, int H, int DW, int DH) {
  const int W3 = std::max(1, W / 3), H3 = std::max(1, H / 3);
  TRect C{W3, H3, 2 * W3, 2 * H3};
  if (W == DW) C = {0, H3, 0, 2 * H3};
  if (H == DH) C = {W3, 0, 2 * W3, 0};
  return C;
}

// An empty Dst is caught in DrawBitmapCapInsets.
void StretchBitmap(TBitmap32* Src, TBitmap32* Dst, bool Blend) {
  if (!Src || !Dst || Src->Empty()) return;
  DrawBitmapCapInsets(Src, Dst, ThirdsCapInsets(Src->GetWidth(), Src->GetHeight(), Dst->GetWidth(), Dst->GetHeight()),
                      Blend);
}

// The insets are chosen for the full DW x DH stretch, not for Dst's size, so Dst receives exactly
// the pixels of that stretch at (X, Y).
void StretchBitmapPart(TBitmap32* Src, TBitmap32* Dst, int DW, int DH, int X, int Y, bool Blend) {
  if (!Src || !Dst || Src->Empty() || Dst->Empty() || DW <= 0 || DH <= 0) return;
  DrawCapInsetsPart(*Src, *Dst, ThirdsCapInsets(Src->GetWidth(), Src->GetHeight(), DW, DH), Blend, DW, DH, X, Y);
}

// Negative sizes give an empty result, which DrawBitmapCapInsets leaves untouched; Blend true
// draws Image opaque with all edges stretched.
std::unique_ptr<TKwSkinImage> ResizeImg(TBitmap32* Image, int Width, int Height) {
  if (!Image) return nullptr;
  auto R = std::make_unique<TKwSkinImage>(std::max(0, Width), std::max(0, Height));
  StretchBitmap(Image, R.get(), true);
  return R;
}

// ---------------------------------------------------------------------------------------
// Tiling

void TileBitmap(TBitmap32* Src, TBitmap32* Dst, int OffsetX, int OffsetY) {
  // Tiles start at (OffsetX, OffsetY) and repeat right and down.
  if (!Src || !Dst) return;
  // A size of at least 1 keeps the divisions below defined for an empty source.
  const int W = std::max(1, Src->GetWidth()), H = std::max(1, Src->GetHeight());
  // One extra row and column cover the remainder; a Dst 100 wide with a Src 30 wide gets 4
  // columns, covering 120 pixels.
  const int Cols = Dst->GetWidth() / W + 1, Rows = Dst->GetHeight() / H + 1;
  TBitmap32UpdateScope Update(*Dst);
  for (int J = 0; J < Rows; ++J)
    for (int I = 0; I < Cols; ++I) Dst->Draw(OffsetX + I * W, OffsetY + J * H, *Src);
}

namespace {

// One tile at its own size: composed row by row without the stretch machinery, as a thin
// edge tiled across a wide control costs one tile per source width. D and S have one size.
void DrawTile(TBitmap32& Dst, const TRect& D, const TRect& S, const TBitmap32& Src, bool Direct) {
  // Without direct access, Draw does the clipping and composing.
  if (!Direct) {
    Dst.Draw(D, S, Src);
    return;
  }
  // D is clipped to Dst, and the source start moves by the same amount.
  const int X0 = std::max(D.Left, 0), Y0 = std::max(D.Top, 0);
  const int X1 = std::min(D.Right, Dst.GetWidth()), Y1 = std::min(D.Bottom, Dst.GetHeight());
  if (X1 <= X0 || Y1 <= Y0) return;
  const int Sx = S.Left + (X0 - D.Left), Sy = S.Top + (Y0 - D.Top);
  // Each clipped row is composed in one span by CombineSpan, which is given Src.
  for (int Y = Y0; Y < Y1; ++Y) CombineSpan(Src, Src.GetScanLine(Sy + Y - Y0) + Sx, Dst.GetScanLine(Y) + X0, X1 - X0);
}

}  // namespace

// Tiles SrcRect along one axis only: down when the source width equals the destination width,
// across when the heights match; with neither, nothing is drawn.
void TileBitmap(TBitmap32* Src, TBitmap32* Dst, const TRect& SrcRect, const TRect& DstRect) {
  if (!Src || !Dst) return;
  // A step of at least 1 keeps the loops finite for an empty source rectangle.
  const int Dx = std::max(1, SrcRect.Width()), Dy = std::max(1, SrcRect.Height());
  // A reversed destination counts as size 0, so no tile is drawn.
  const int A = std::max(0, DstRect.Width()), B = std::max(0, DstRect.Height());
  // Tiles copy source pixels one to one, so a source rectangle inside the bitmap can be
  // composed directly; anything else goes through Draw, which clips the source.
  const bool Direct = !SrcRect.IsEmpty() && Src->GetBoundsRect().Contains(SrcRect);
  bool Drawn = false;
  // Tiles are stacked downward and the last one is cut to the rows left; Dy 5 over B 12 gives
  // tiles of 5, 5 and 2 rows.
  if (Dx == A) {
    for (int Y = DstRect.Top; Y < DstRect.Top + B; Y += Dy) {
      const int Rows = std::min(Dy, DstRect.Top + B - Y);
      DrawTile(*Dst, {DstRect.Left, Y, DstRect.Right, Y + Rows},
               {SrcRect.Left, SrcRect.Top, SrcRect.Right, SrcRect.Top + Rows}, *Src, Direct);
      Drawn = true;
    }
  } else if (Dy == B && Direct) {
    // Rightward: each destination row is one source row repeated, so it is laid out once
    // and composed in a single span.
    //   src row  [abc]          dst row  [abcabcabcab]
    const int X0 = std::max(DstRect.Left, 0), X1 = std::min(DstRect.Left + A, Dst->GetWidth());
    const int Y0 = std::max(DstRect.Top, 0), Y1 = std::min(DstRect.Bottom, Dst->GetHeight());
    if (X1 > X0 && Y1 > Y0) {
      std::vector<TColor32> Row(static_cast<std::size_t>(X1 - X0));
      for (int Y = Y0; Y < Y1; ++Y) {
        const TColor32* S = Src->GetScanLine(SrcRect.Top + Y - DstRect.Top) + SrcRect.Left;
        // Phase is where the first visible pixel falls in the source row when the destination
        // starts left of 0; DstRect.Left -7 with Dx 3 gives phase 1.
        int Phase = (X0 - DstRect.Left) % Dx;
        for (int I = 0; I < X1 - X0;) {
          // Each run copies up to the end of the source row, then restarts at phase 0.
          const int N = std::min(Dx - Phase, X1 - X0 - I);
          // Four bytes per TColor32 pixel.
          std::memcpy(&Row[I], S + Phase, static_cast<std::size_t>(N) * 4);
          I += N;
          Phase = 0;
        }
        CombineSpan(*Src, Row.data(), Dst->GetScanLine(Y) + X0, X1 - X0);
      }
      Drawn = true;
    }
  } else if (Dy == B) {
    for (int X = DstRect.Left; X < DstRect.Left + A; X += Dx) {
      const int Cols = std::min(Dx, DstRect.Left + A - X);
      DrawTile(*Dst, {X, DstRect.Top, X + Cols, DstRect.Bottom},
               {SrcRect.Left, SrcRect.Top, SrcRect.Left + Cols, SrcRect.Bottom}, *Src, Direct);
      Drawn = true;
    }
  }
  // Changed is called only after direct scanline writes; the Draw path is left to Draw.
  if (Drawn && Direct) Dst->Changed();
}

// ---------------------------------------------------------------------------------------
// Splits and crop

void SpliteImgTo9Block(TBitmap32* Image, TImgArray9Block& Blocks) {
  if (!Image) return;
  FreeArray9BlockImg(Blocks);
  const int BW = Image->GetWidth() / 3, BH = Image->GetHeight() / 3;
  for (int I = 0; I < 3; ++I)
    for (int J = 0; J < 3; ++J) Blocks[I][J] = CropPiece(*Image, I * BW, J * BH, BW, BH);
}

// Frames is cleared even for a null Image. The frame width is rounded: width 100 and Count 6 give
// 17, so the last frame covers 85..102 and its two columns past the source come out as 0.
void SpliteImg(TBitmap32* Image, int Count, TDynKwSkinImage& Frames) {
  FreeDynImg(Frames);
  if (!Image || Count <= 0) return;
  const int A = static_cast<int>(Round(static_cast<double>(Image->GetWidth()) / Count));
  const int H = Image->GetHeight();
  for (int I = 0; I < Count; ++I) Frames.push_back(CropPiece(*Image, A * I, 0, A, H));
}

// The frame height is integer-divided, so remainder rows at the bottom are dropped.
void SpliteVertImg(TBitmap32* Image, int Count, TDynKwSkinImage& Frames) {
  FreeDynImg(Frames);
  if (!Image || Count <= 0) return;
  const int H = Image->GetHeight() / Count, W = Image->GetWidth();
  for (int I = 0; I < Count; ++I) Frames.push_back(CropPiece(*Image, 0, H * I, W, H));
}

// A size outside 1..W/3 - 1 falls back to rounded thirds; W 90 with size 10 gives parts 10, 70 and
// 10 wide.
void SpliteHorz3Img(TBitmap32* Image, int LeftRightSize, TDynKwSkinImage& Parts) {
  if (!Image) {
    FreeDynImg(Parts);
    return;
  }
  const int W = Image->GetWidth(), H = Image->GetHeight();
  if (LeftRightSize <= 0 || LeftRightSize >= W / 3) {
    SpliteImg(Image, 3, Parts);
    return;
  }
  FreeDynImg(Parts);
  Parts.push_back(CropPiece(*Image, 0, 0, LeftRightSize, H));
  Parts.push_back(CropPiece(*Image, LeftRightSize, 0, W - 2 * LeftRightSize, H));
  Parts.push_back(CropPiece(*Image, W - LeftRightSize, 0, LeftRightSize, H));
}

// A band of H rows centred vertically and the left W columns; SH 20 and H 6 give rows 7..12. Sizes
// that do not fit return a full copy of Image.
std::unique_ptr<TKwSkinImage> SpliteImgCenterPart(TBitmap32* Image, int H, int W) {
  if (!Image) return nullptr;
  const int SH = Image->GetHeight(), SW = Image->GetWidth();
  const int C = (SH - H) / 2;
  if (H <= 0 || C + H > SH || W <= 0 || W > SW) {
    auto Copy = std::make_unique<TKwSkinImage>();
    Copy->Assign(Image);
    return Copy;
  }
  return CropPiece(*Image, 0, C, W, H);
}

// A negative origin counts as 0. When the region runs past the source, Dst is cleared to 0 first,
// so uncopied pixels are zero.
void CropBitmap32(TBitmap32* Src, TBitmap32* Dst, int SrcX, int SrcY) {
  if (!Src || !Dst || Src->Empty() || Dst->Empty()) return;
  SrcX = std::max(0, SrcX);
  SrcY = std::max(0, SrcY);
  const int W = Src->GetWidth(), H = Src->GetHeight();
  const int DW = Dst->GetWidth(), DH = Dst->GetHeight();
  if (SrcX + DW > W || SrcY + DH > H) Dst->Clear(0);
  // A region starting right of the source has nothing to copy.
  const int Cols = std::min(DW, W - SrcX);
  // Rows beyond the source height end the copy.
  if (Cols > 0)
    for (int Y = 0; Y < DH && SrcY + Y < H; ++Y)
      std::memcpy(Dst->GetScanLine(Y), Src->GetScanLine(SrcY + Y) + SrcX, static_cast<std::size_t>(Cols) * 4);
  // Changed is called even when no row was copied.
  Dst->Changed();
}

// ---------------------------------------------------------------------------------------
// One-axis resizes

std::unique_ptr<TKwSkinImage> ResizeVertImg(TBitmap32* Image, int Height) {
  // The width is kept, a negative height becomes 0, and an empty result is returned for no height
  // or an empty image.
  if (!Image) return nullptr;
  const int W = Image->GetWidth();
  auto R = std::make_unique<TKwSkinImage>(W, std::max(0, Height));
  if (Height <= 0 || Image->Empty()) return R;
  TDynKwSkinImage F;
  SpliteVertImg(Image, 3, F);
  // The three parts come from integer thirds, so the top and bottom caps are the same height.
  const int TopH = F[0]->GetHeight(), BotH = F[2]->GetHeight();
  //   +-----+ 0           top copied
  //   | top |
  //   +-----+ TopH        middle stretched to fill
  //   | mid |
  //   +-----+ Height - BotH
  //   | bot |             bottom copied
  //   +-----+ Height
  if (F[1]->GetHeight() < Height) {
    // The stretched middle goes first and the caps are copied at their own height over its ends.
    CopyRaw(*F[1], *R, {0, TopH, W, Height - BotH});
    CopyRaw(*F[0], *R, {0, 0, W, TopH});
    CopyRaw(*F[2], *R, {0, Height - BotH, W, Height});
  } else {
    // When the target is no taller than the middle part, one part is stretched over the whole
    // result: the top part for 3 rows or fewer, the middle otherwise; a 30-row source (parts of
    // 10) resized to 8 rows shows the middle part squeezed to 8.
    const TBitmap32& Piece = Height <= 3 ? *F[0] : *F[1];
    R->Draw(R->GetBoundsRect(), Piece.GetBoundsRect(), Piece);
  }
  return R;
}

// The height is kept, a negative width becomes 0, and an empty result is returned for no width or
// an empty image.
std::unique_ptr<TKwSkinImage> ResizeHorzImg(TBitmap32* Image, int Width, int LeftRightSize) {
  if (!Image) return nullptr;
  const int H = Image->GetHeight();
  auto R = std::make_unique<TKwSkinImage>(std::max(0, Width), H);
  if (Width <= 0 || Image->Empty()) return R;
  TDynKwSkinImage P;
  // A size of 0 means rounded thirds; any other size goes to SpliteHorz3Img, which itself falls
  // back to thirds for negative or too large sizes.
  if (LeftRightSize != 0)
    SpliteHorz3Img(Image, LeftRightSize, P);
  else
    SpliteImg(Image, 3, P);
  const int LW = P[0]->GetWidth(), RW = P[2]->GetWidth();
  if (LW < Width) {
    if (LeftRightSize != 0) {
      // The middle and right cap are drawn only when Width exceeds LeftRightSize + 3; otherwise
      // only the left cap shows.
      const bool Room = LeftRightSize + 3 < Width;
      if (Room) CopyRaw(*P[1], *R, {LW, 0, Width - RW, H});
      CopyRaw(*P[0], *R, {0, 0, LW, H});
      if (Room) CopyRaw(*P[2], *R, {Width - RW, 0, Width, H});
    } else {
      // SpliteImg gives all three thirds one width, so LW marks both ends of the middle.
      CopyRaw(*P[1], *R, {LW, 0, Width - LW, H});
      CopyRaw(*P[0], *R, {0, 0, LW, P[0]->GetHeight()});
      CopyRaw(*P[2], *R, {Width - RW, 0, Width, P[2]->GetHeight()});
    }
  } else {
    // When the left cap is as wide as the target or wider, it is drawn at its own size and cut off
    // by the result's width.
    R->Draw({0, 0, LW, H}, P[0]->GetBoundsRect(), *P[0]);
  }
  return R;
}

// ---------------------------------------------------------------------------------------
// Scaling

void TransformImage(TBitmap32* Dst, TBitmap32* Src, const TAffineTransformation& Transformation) {
  // Src draws opaque during the transform and gets its mode back afterwards.
  if (!Dst || !Src) return;
  TDrawModeScope Mode(*Src, dmOpaque);
  Transform(*Dst, *Src, Transformation);
}

// The linear resampler stays installed on Source. Dest takes the scaled bounds and is cleared to
// 0; 40 x 20 with Factor 1.5 gives 60 x 30.
void ResizeBitmap32(TBitmap32* Source, TBitmap32* Dest, float Factor) {
  if (!Source || !Dest || Source->Empty()) return;
  InstallResampler(*Source, std::make_unique<TLinearResampler>());
  TAffineTransformation T;
  T.SetSrcRect(RectToFloatRect(Source->GetBoundsRect()));
  T.Scale(Factor, Factor);
  const TRect B = FloatRectToRect(T.GetTransformedBounds());
  Dest->SetSize(std::max(0, B.Width()), std::max(0, B.Height()));
  Dest->Clear(0);
  TransformImage(Dest, Source, T);
}

// The larger of the two ratios, plus Factor, makes the image cover Dest on both axes, centred and
// cut; a 100 x 50 source on 60 x 60 scales by 1.2 to 120 x 60 and is drawn at (-30, 0). Zoom is
// not read; Draft picks the nearest resampler.
void AutoStretchBitmap(TBitmap32* Source, TBitmap32* Dest, bool /*Zoom*/, bool Draft, float Factor) {
  if (!Source || !Dest || Source->Empty()) return;
  const int W = Source->GetWidth(), H = Source->GetHeight();
  const int DW = Dest->GetWidth(), DH = Dest->GetHeight();
  const double S = std::max(double(DW) / W, double(DH) / H) + Factor;
  if (Draft)
    InstallResampler(*Source, std::make_unique<TNearestResampler>());
  else
    InstallResampler(*Source, std::make_unique<TLinearResampler>());
  TAffineTransformation T;
  T.SetSrcRect(RectToFloatRect(Source->GetBoundsRect()));
  T.Scale(S, S);
  TBitmap32 Buffer(static_cast<int>(Round(W * S)), static_cast<int>(Round(H * S)));
  Transform(Buffer, *Source, T);
  Dest->Draw((DW - Buffer.GetWidth()) / 2, (DH - Buffer.GetHeight()) / 2, Buffer);
}

// Cover and centre with the linear resampler and no extra scale.
void AutoStretchBitmapEx(TBitmap32* Source, TBitmap32* Dest) { AutoStretchBitmap(Source, Dest, false, false, 0); }

// ---------------------------------------------------------------------------------------

void DrawImage(TBitmap32* Src, TBitmap32* Dst, TKwPngFillType FillType) {
  // ftAutoStretch is the nine-block with Blend off, so top and bottom edges are tiled; ftStretch
  // is one plain stretch; ftGradient draws nothing.
  if (!Src || !Dst) return;
  const int W = Src->GetWidth(), H = Src->GetHeight();
  const int DW = Dst->GetWidth(), DH = Dst->GetHeight();
  switch (FillType) {
    case ftNormal: Dst->Draw(0, 0, *Src); break;
    case ftTile: TileBitmap(Src, Dst); break;
    case ftAutoStretch: StretchBitmap(Src, Dst, false); break;
    case ftCenter: Dst->Draw((DW - W) / 2, (DH - H) / 2, *Src); break;
    case ftStretch: Dst->Draw({0, 0, DW, DH}, {0, 0, W, H}, *Src); break;
    case ftGradient: break;
  }
}

// ---- colour effects ----------------------------------------------------------------------

void ApplyAlpha(TBitmap32* Bitmap, int Alpha) {
  // Alpha outside 0..255 is ignored; only the draw mode and master alpha change, not the pixels.
  if (!Bitmap || Alpha < 0 || Alpha > 255) return;
  Bitmap->SetDrawMode(dmBlend);
  Bitmap->SetMasterAlpha(static_cast<std::uint32_t>(Alpha));
}

// Fully transparent pixels are skipped; the rest go through byte HSL and keep their alpha.
void ApplyHSL(TBitmap32* Bitmap, int dH, int dS, int dL) {
  if (!Bitmap) return;
  TColor32* p = Bitmap->GetBits();
  const std::size_t n = static_cast<std::size_t>(Bitmap->GetWidth()) * Bitmap->GetHeight();
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t a = AlphaComponent(p[i]);
    if (a == 0) continue;
    std::uint8_t h8, s8, l8;
    RGBtoHSL(p[i], h8, s8, l8);
    // The hue wraps modulo 256 with a double modulo for negatives: 10 - 20 gives 246.
    const int h = ((h8 + dH) % 256 + 256) % 256;
    int s = s8;
    // A negative dS scales saturation by dS percent, a positive one adds it raw: s 200 with dS -50
    // gives 100, with dS 30 gives 230.
    s = dS <= 0 ? s + dS * s / 100 : s + dS;
    s = std::clamp(s, 0, 255);
    // Lightness is shifted by dL and clamped to 0..255.
    const int l = std::clamp(l8 + dL, 0, 255);
    p[i] = HSLtoRGB(static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(l), a);
  }
  Bitmap->Changed();
}

// Transparent and near-white pixels (all channels above 240) are left alone; the rest get
// luminance with weights 77, 150 and 29 out of 256, scaled by the mask colour. Grey 128 under red
// 255 gives (127, 0, 0).
void ApplyColorMask32(TBitmap32* Bitmap, TColor Color) {
  if (!Bitmap) return;
  const TColor c = ColorToRGB(Color);
  const std::uint32_t cr = c & 0xFF, cg = (c >> 8) & 0xFF, cb = (c >> 16) & 0xFF;
  TColor32* p = Bitmap->GetBits();
  const std::size_t n = static_cast<std::size_t>(Bitmap->GetWidth()) * Bitmap->GetHeight();
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t a = AlphaComponent(p[i]), r = RedComponent(p[i]), g = GreenComponent(p[i]),
                        b = BlueComponent(p[i]);
    if (a == 0 || (r > 240 && g > 240 && b > 240)) continue;
    const std::uint32_t l = (r * 77 + g * 150 + b * 29) >> 8;
    p[i] = Color32((l * cr) >> 8, (l * cg) >> 8, (l * cb) >> 8, a);
  }
  Bitmap->Changed();
}

void PremultiplyBitmap(TBitmap32* Bitmap) {
  if (!Bitmap) return;
  TColor32* p = Bitmap->GetBits();
  const std::size_t n = static_cast<std::size_t>(Bitmap->GetWidth()) * Bitmap->GetHeight();
  for (std::size_t i = 0; i < n; ++i) {
    // Rounded, so opaque pixels keep their colour (truncating would darken 255 to 254).
    const std::uint32_t a = AlphaComponent(p[i]), f = a * 257;
    auto mul = [f](std::uint32_t c) { return (c * f + 0x8000) >> 16; };
    p[i] = Color32(mul(RedComponent(p[i])), mul(GreenComponent(p[i])), mul(BlueComponent(p[i])), a);
  }
  Bitmap->Changed();
}

// Every pixel counts, alpha ignored; an empty or null bitmap gives black. The result has red in
// the low byte.
TColor GetAverageColor(const TBitmap32* Bitmap) {
  std::uint64_t r = 0, g = 0, b = 0, n = 0;
  if (Bitmap) {
    const TColor32* p = Bitmap->GetBits();
    n = static_cast<std::uint64_t>(Bitmap->GetWidth()) * Bitmap->GetHeight();
    for (std::uint64_t i = 0; i < n; ++i) {
      r += RedComponent(p[i]);
      g += GreenComponent(p[i]);
      b += BlueComponent(p[i]);
    }
  }
  if (n == 0) n = 1;
  return TColor((r / n) | ((g / n) << 8) | ((b / n) << 16));
}

// The shift is done unsigned so negative coordinates still become 16.16 values; corners run
// clockwise from the top-left.
std::array<TFixedPoint, 4> RectToFixedPoint(const TRect& R) {
  auto fx = [](int v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << 16); };
  return {{{fx(R.Left), fx(R.Top)}, {fx(R.Right), fx(R.Top)}, {fx(R.Right), fx(R.Bottom)}, {fx(R.Left), fx(R.Bottom)}}};
}

// D is 0.3..1.0 in steps of 0.1, from a generator reseeded each call; the bitmap turns by -Degs
// about the point D of the way across and down. AdjustSize makes the bitmap as large as the
// rotated bounds.
void ShakeBitmapGR32(TBitmap32* Bitmap, bool AdjustSize, TColor32 BkColor, bool Transparent, double Degs) {
  if (!Bitmap || Bitmap->Empty()) return;
  static std::mt19937 rng;
  rng.seed(static_cast<unsigned>(std::time(nullptr)) ^ static_cast<unsigned>(GetTickCount()));
  const double D = std::uniform_int_distribution<int>(3, 10)(rng) / 10.0;
  const int w = Bitmap->GetWidth(), h = Bitmap->GetHeight();
  TAffineTransformation T;
  T.SetSrcRect(RectToFloatRect(Bitmap->GetBoundsRect()));
  T.Translate(-D * w, -D * h);
  T.Rotate(0, 0, -Degs);
  int nw = w, nh = h;
  if (AdjustSize) {
    const TFloatRect b = T.GetTransformedBounds();
    nw = static_cast<int>(Round(b.Width()));
    nh = static_cast<int>(Round(b.Height()));
  }
  T.Translate(D * nw, D * nh);
  // Either way Bitmap ends in dmTransparent; the flag only chooses whether the mode is set before
  // src is copied from Bitmap or after the transform.
  if (!Transparent) Bitmap->SetDrawMode(dmTransparent);
  TBitmap32 src;
  src.Assign(Bitmap);
  Bitmap->SetSize(nw, nh);
  Bitmap->Clear(BkColor);
  // Samples from outside the source read as BkColor.
  Bitmap->SetOuterColor(BkColor);
  Transform(*Bitmap, src, T);
  if (Transparent) Bitmap->SetDrawMode(dmTransparent);
}

// The bitmap keeps its size, and its draw mode is set to transparent before the copy.
void ShakeBitmap(TBitmap32* Bitmap, double Angle) { ShakeBitmapGR32(Bitmap, false, 0x1FFFFFFF, false, Angle); }

// ---- JPEG export -------------------------------------------------------------------------

void Bmp32ToJpg(const TBitmap32* Bitmap, const std::string& FileName) {
  // A null bitmap is ignored; SaveJPEG writes the file.
  if (!Bitmap) return;
  SaveJPEG(*Bitmap, FileName);
}

void Bmp32ToJpg(const TBitmap32* Bitmap, TJPEGImage* Jpg) {
  if (!Bitmap || !Jpg) return;
  // JPEG has no alpha: what is transparent shows white, as on a page.
  TBitmap32 flat(Bitmap->GetWidth(), Bitmap->GetHeight());
  flat.Clear(0xFFFFFFFF);
  TBitmap32 src;
  // The copy takes dmBlend, so the caller's bitmap keeps its own mode.
  src.Assign(const_cast<TBitmap32*>(Bitmap));
  src.SetDrawMode(dmBlend);
  flat.Draw(flat.GetBoundsRect(), src.GetBoundsRect(), src);
  Jpg->Image().Assign(&flat);
}

// Covers and centres the picture over white, then saves it under FileName with the size appended:
// "a.jpg" at 64 x 32 becomes "a.jpg64x32.jpg". The name is returned even when nothing was saved.
std::string ResizeJpgImage(const std::string& FileName, int DestWidth, int DestHeight) {
  TBitmap32 src;
  LoadJPEG(FileName, src);
  TBitmap32 dst(std::max(DestWidth, 0), std::max(DestHeight, 0));
  dst.Clear(0xFFFFFFFF);
  AutoStretchBitmapEx(&src, &dst);
  const std::string out = FileName + Format("%dx%d.jpg", DestWidth, DestHeight);
  if (!dst.Empty()) SaveJPEG(dst, out);
  return out;
}

// ---- PNG objects and pictures --------------------------------------------------------------

namespace {

// True at the first alpha below 255; an empty bitmap gives false.
bool HasTransparency(const TBitmap32& B) {
  const TColor32* p = B.GetBits();
  const std::size_t n = static_cast<std::size_t>(B.GetWidth()) * B.GetHeight();
  for (std::size_t i = 0; i < n; ++i)
    if ((p[i] >> 24) != 0xFF) return true;
  return false;
}

}  // namespace

// An image with no transparent pixel is drawn opaque, the rest blended.
std::unique_ptr<TKwSkinImage> PngToBitmap32(const TPngImage* Png) {
  if (!Png) return nullptr;
  auto b = std::make_unique<TKwSkinImage>();
  b->Assign(const_cast<TBitmap32*>(&Png->Image()));
  b->SetDrawMode(HasTransparency(*b) ? dmBlend : dmOpaque);
  return b;
}

void TileBitmap(const TPngImage* Png, TBitmap32* Dst) {
  if (!Png || !Dst || Png->Empty()) return;
  auto b = PngToBitmap32(Png);
  TileBitmap(b.get(), Dst);
}

// With equal sizes the tiling lays one copy at the origin. Otherwise Blend only sets the cached
// image's mode; the nine-block runs with Blend off, so top and bottom edges are tiled.
void Png2Bitmap(const TPngImage* Png, TBitmap32* Dst, bool Blend) {
  if (!Png || !Dst || Png->Empty()) return;
  const int W = Png->GetWidth(), H = Png->GetHeight();
  if (W == Dst->GetWidth() && H == Dst->GetHeight()) {
    TileBitmap(Png, Dst);
    return;
  }
  TKwSkinImage cache;
  cache.Assign(const_cast<TBitmap32*>(&Png->Image()));
  cache.SetDrawMode(Blend ? dmBlend : dmOpaque);
  DrawBitmapCapInsets(&cache, Dst, ThirdsCapInsets(W, H, Dst->GetWidth(), Dst->GetHeight()), false);
}

// The PNG is always drawn blended at (X, Y).
void DrawPng(const TPngImage* Png, int X, int Y, TBitmap32* Dst) {
  if (!Png || !Dst || Png->Empty()) return;
  TKwSkinImage b;
  b.Assign(const_cast<TBitmap32*>(&Png->Image()));
  b.SetDrawMode(dmBlend);
  Dst->Draw(X, Y, b);
}

// ftStretch scales by DW / W on both axes, and ResizeBitmap32 resizes Dst itself: a 20 x 10 PNG on
// a 60 x 60 Dst leaves Dst 60 x 30.
void DrawPng(const TPngImage* Png, TBitmap32* Dst, TKwPngFillType FillType) {
  if (!Png || !Dst || Png->Empty()) return;
  const int W = Png->GetWidth(), H = Png->GetHeight(), DW = Dst->GetWidth(), DH = Dst->GetHeight();
  switch (FillType) {
    case ftNormal: DrawPng(Png, 0, 0, Dst); break;
    case ftTile: TileBitmap(Png, Dst); break;
    case ftAutoStretch: Png2Bitmap(Png, Dst, true); break;
    case ftCenter: DrawPng(Png, (DW - W) / 2, (DH - H) / 2, Dst); break;
    case ftStretch: {
      TKwSkinImage own(W, H);
      Png2Bitmap(Png, &own, true);
      ResizeBitmap32(&own, Dst, static_cast<float>(DW) / static_cast<float>(W));
      break;
    }
    case ftGradient: break;
  }
}

// PNG graphics draw blended through DrawPng; other graphics are blended only when they have
// transparent pixels.
void DrawPicture(const TPicture* Picture, int X, int Y, TBitmap32* Dst) {
  if (!Picture || !Dst || !Picture->GetGraphic() || Picture->GetGraphic()->Empty()) return;
  if (auto* png = dynamic_cast<const TPngImage*>(Picture->GetGraphic())) {
    DrawPng(png, X, Y, Dst);
    return;
  }
  TKwSkinImage b;
  b.Assign(const_cast<TBitmap32*>(&Picture->GetGraphic()->Image()));
  b.SetDrawMode(HasTransparency(b) ? dmBlend : dmOpaque);
  Dst->Draw(X, Y, b);
}

// Null entries give empty bitmaps, so indexes match Pngs.
void Pngs2Bmps(const TPngArray& Pngs, TDynBitmap32& Bitmaps) {
  FreeArrayBmps(Bitmaps);
  for (auto& p : Pngs) {
    auto b = std::make_unique<TBitmap32>();
    if (p) b->Assign(const_cast<TBitmap32*>(&p->Image()));
    Bitmaps.push_back(std::move(b));
  }
}

// Blend only sets each bitmap's mode; without it the bitmaps keep the mode Assign gives them.
void Pngs2Bmps(const TPngArray9Block& Pngs, TBmpArray9Block& Bitmaps, bool Blend) {
  FreeArray9BlockBmp(Bitmaps);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      auto b = std::make_unique<TBitmap32>();
      if (Pngs[i][j]) b->Assign(const_cast<TBitmap32*>(&Pngs[i][j]->Image()));
      if (Blend) b->SetDrawMode(dmBlend);
      Bitmaps[i][j] = std::move(b);
    }
}

}  // namespace kw
