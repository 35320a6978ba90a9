#pragma once
// TBitmap32: straight (not premultiplied) ARGB pixels, rows top to bottom, with the drawing
// properties a source carries when it is drawn elsewhere (draw mode, combine mode, master
// alpha, outer colour, wrap mode, resampler) and the drawing primitives on it.
//
//   properties & notification .... SetDrawMode ... BeginUpdate/EndUpdate/Changed/OnChange
//   copies ........................ Assign, CopyPropertiesTo
//   drawing one bitmap on another . Draw / DrawTo (stretched through the source's resampler)
//   raw copies to other surfaces .. GetSurface, DrawTo(TSurface32, ...)
//   fills and lines ............... FillRect*, FrameRect*, HorzLine*, VertLine*, Line*
//
// A canvas over the bitmap lives in a higher layer; it reaches the pixels through GetSurface.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/gfx/Resamplers.h"
#include "platform/gfx/Surface32.h"
#include "platform/rtl/Types.h"

namespace kw {

// dmOpaque copies pixels (alpha included); dmBlend composes them by their alpha times the
// master alpha; dmTransparent copies every pixel except those equal to OuterColor (a colour
// key); dmCustom hands each pair of pixels to OnPixelCombine (blends when there is none).
enum TDrawMode : std::uint8_t { dmOpaque, dmBlend, dmTransparent, dmCustom };
// Both are straight-alpha source-over; they give the same result on every destination
// (cmBlend is not allowed to darken a transparent destination as a shortcut would).
enum TCombineMode : std::uint8_t { cmBlend, cmMerge };
// How samplers treat coordinates outside the source when tiling or transforming.
enum TWrapMode : std::uint8_t { wmClamp, wmRepeat, wmMirror };

using TPixelCombineEvent = std::function<void(TColor32 F, TColor32& B, std::uint32_t M)>;

class TBitmap32 : public TPersistent {
 public:
  TBitmap32();
  TBitmap32(int W, int H);
  ~TBitmap32() override;

  void SetSize(int W, int H);
  int GetWidth() const { return FWidth; }
  int GetHeight() const { return FHeight; }
  TRect GetBoundsRect() const { return {0, 0, FWidth, FHeight}; }
  bool Empty() const { return FWidth == 0 || FHeight == 0; }
  void Clear(TColor32 Color = 0);

  TColor32* GetBits() { return FBits.data(); }
  const TColor32* GetBits() const { return FBits.data(); }
  TColor32* GetScanLine(int Y) { return FBits.data() + static_cast<std::size_t>(Y) * FWidth; }
  const TColor32* GetScanLine(int Y) const { return FBits.data() + static_cast<std::size_t>(Y) * FWidth; }
  // Unchecked access, and checked access that ignores points outside.
  TColor32 GetPixel(int X, int Y) const { return GetScanLine(Y)[X]; }
  void SetPixel(int X, int Y, TColor32 C) { GetScanLine(Y)[X] = C; }
  TColor32 GetPixelS(int X, int Y) const;
  void SetPixelS(int X, int Y, TColor32 C);
  // Blends C over the pixel by this bitmap's combine mode and master alpha.
  void SetPixelT(int X, int Y, TColor32 C);
  void SetPixelTS(int X, int Y, TColor32 C);
  TSurface32 GetSurface() { return {FBits.data(), FWidth, FHeight, FWidth}; }

  // Properties used when this bitmap is the source of a draw.
  TDrawMode GetDrawMode() const { return FDrawMode; }
  void SetDrawMode(TDrawMode Value);
  TCombineMode GetCombineMode() const { return FCombineMode; }
  void SetCombineMode(TCombineMode Value);
  std::uint32_t GetMasterAlpha() const { return FMasterAlpha; }
  void SetMasterAlpha(std::uint32_t Value);  // clamped to 0..255
  TColor32 GetOuterColor() const { return FOuterColor; }
  void SetOuterColor(TColor32 Value);
  TWrapMode GetWrapMode() const { return FWrapMode; }
  void SetWrapMode(TWrapMode Value);
  TCustomResampler* GetResampler() const { return FResampler.get(); }
  void SetResampler(std::unique_ptr<TCustomResampler> Value);  // null restores nearest
  std::string GetResamplerClassName() const;
  // Installs a new resampler of that class; an unknown name leaves the current one.
  void SetResamplerClassName(const std::string& Value);

  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
  const TPixelCombineEvent& GetOnPixelCombine() const { return FOnPixelCombine; }
  void SetOnPixelCombine(TPixelCombineEvent Value) { FOnPixelCombine = std::move(Value); }

  // Changes made between BeginUpdate and the matching EndUpdate are reported once, by EndUpdate.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  void Changed();
  int GetUpdateCount() const { return FUpdateCount; }
  // Marks the bitmap as in use by a drawing sequence (nested); one UI thread, so this guards
  // against re-entrant reuse, not against other threads.
  void Lock() { ++FLockCount; }
  void Unlock() {
    if (FLockCount > 0) --FLockCount;
  }
  bool GetLocked() const { return FLockCount > 0; }

  void Assign(TPersistent* Source) override;  // null empties the bitmap
  void CopyPropertiesTo(TBitmap32& Dst) const;

  // SrcRect of Src onto DstRect of this bitmap, stretched by Src's resampler, composed by
  // Src's draw mode; empty or inverted rectangles draw nothing; clipped to this bitmap.
  void Draw(const TRect& DstRect, const TRect& SrcRect, const TBitmap32& Src);
  void Draw(int DstX, int DstY, const TBitmap32& Src);
  void Draw(int DstX, int DstY, const TRect& SrcRect, const TBitmap32& Src);
  void DrawTo(TBitmap32& Dst) const { Dst.Draw(0, 0, *this); }
  void DrawTo(TBitmap32& Dst, int DstX, int DstY) const { Dst.Draw(DstX, DstY, *this); }
  void DrawTo(TBitmap32& Dst, const TRect& DstRect) const { Dst.Draw(DstRect, GetBoundsRect(), *this); }
  // Raw stretch copy (no blending, alpha copied) onto any 32-bit surface.
  void DrawTo(const TSurface32& Dst, const TRect& DstRect, const TRect& SrcRect) const;

  // Opaque fills (the colour is written as is), blended fills (T: composed like SetPixelT),
  // S variants clip to the bitmap; rectangles are (X1, Y1) inclusive to (X2, Y2) exclusive.
  void FillRect(int X1, int Y1, int X2, int Y2, TColor32 C) { FillRectS(X1, Y1, X2, Y2, C); }
  void FillRectS(int X1, int Y1, int X2, int Y2, TColor32 C);
  void FillRectS(const TRect& R, TColor32 C) { FillRectS(R.Left, R.Top, R.Right, R.Bottom, C); }
  void FillRectT(int X1, int Y1, int X2, int Y2, TColor32 C) { FillRectTS(X1, Y1, X2, Y2, C); }
  void FillRectTS(int X1, int Y1, int X2, int Y2, TColor32 C);
  void FillRectTS(const TRect& R, TColor32 C) { FillRectTS(R.Left, R.Top, R.Right, R.Bottom, C); }
  void FrameRectS(int X1, int Y1, int X2, int Y2, TColor32 C);
  void FrameRectS(const TRect& R, TColor32 C) { FrameRectS(R.Left, R.Top, R.Right, R.Bottom, C); }
  void FrameRectTS(int X1, int Y1, int X2, int Y2, TColor32 C);
  void FrameRectTS(const TRect& R, TColor32 C) { FrameRectTS(R.Left, R.Top, R.Right, R.Bottom, C); }
  // Lines from X1 to X2 (Y1 to Y2) inclusive.
  void HorzLineS(int X1, int Y, int X2, TColor32 C);
  void HorzLineTS(int X1, int Y, int X2, TColor32 C);
  void VertLineS(int X, int Y1, int Y2, TColor32 C);
  void VertLineTS(int X, int Y1, int Y2, TColor32 C);
  // Lines from (X1, Y1) to (X2, Y2); the last pixel is drawn only when L is true, as the
  // platform's LineTo leaves it out. S: opaque, TS: blended, AS: anti-aliased and blended.
  void LineS(int X1, int Y1, int X2, int Y2, TColor32 C, bool L = false);
  void LineTS(int X1, int Y1, int X2, int Y2, TColor32 C, bool L = false);
  void LineAS(int X1, int Y1, int X2, int Y2, TColor32 C, bool L = false);
  // Anti-aliased line between float points (pixel centres at +0.5), last point included.
  void LineFS(double X1, double Y1, double X2, double Y2, TColor32 C);
  // Sets every alpha to A, colours untouched.
  void ResetAlpha(std::uint8_t A = 0xFF);

 protected:
  void AssignTo(TPersistent* Dest) override;
  template <bool Blend>
  void LineImpl(int X1, int Y1, int X2, int Y2, TColor32 C, bool L);
  void BlendPixelCoverage(int X, int Y, TColor32 C, std::uint32_t Coverage);

  int FWidth = 0, FHeight = 0;
  std::vector<TColor32> FBits;

 private:
  TDrawMode FDrawMode = dmOpaque;
  TCombineMode FCombineMode = cmBlend;
  std::uint32_t FMasterAlpha = 255;
  TColor32 FOuterColor = 0;
  TWrapMode FWrapMode = wmClamp;
  std::unique_ptr<TCustomResampler> FResampler;
  TNotifyEvent FOnChange;
  TPixelCombineEvent FOnPixelCombine;
  int FUpdateCount = 0;
  int FLockCount = 0;
  bool FChangePending = false;
};

// Lock and an update bracket for a scope: the change is reported once when it ends, also
// when it ends by an exception.
class TBitmap32UpdateScope {
 public:
  explicit TBitmap32UpdateScope(TBitmap32& B) : FBitmap(B) {
    FBitmap.Lock();
    FBitmap.BeginUpdate();
  }
  ~TBitmap32UpdateScope() {
    FBitmap.EndUpdate();
    FBitmap.Unlock();
  }
  TBitmap32UpdateScope(const TBitmap32UpdateScope&) = delete;
  TBitmap32UpdateScope& operator=(const TBitmap32UpdateScope&) = delete;

 private:
  TBitmap32& FBitmap;
};

// Composes N pixels of S onto D the way Src's draw mode, combine mode and master alpha say.
void CombineSpan(const TBitmap32& Src, const TColor32* S, TColor32* D, int N);
// C blended over N pixels, each exactly BlendOver(C, pixel).
void BlendSolidSpan(TColor32 C, TColor32* D, int N);

}  // namespace kw
