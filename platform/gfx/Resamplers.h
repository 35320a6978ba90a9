#pragma once
// Resamplers: how a bitmap is sampled when it is stretched or transformed. They are looked
// up by class name ("TNearestResampler", "TLinearResampler", "TKernelResampler") because
// skins store that name. Sampling works on the source area (the source rectangle clipped to
// the bitmap); the pixel access mode says what lies outside it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/rtl/Types.h"

namespace kw {

class TBitmap32;

// pamUnsafe and pamSafe clamp to the nearest edge pixel, pamWrap repeats the source area,
// pamTransparentEdge treats everything outside as fully transparent.
enum TPixelAccessMode : std::uint8_t { pamUnsafe, pamSafe, pamWrap, pamTransparentEdge };

class TCustomResampler : public TPersistent {
 public:
  // Receives one destination row: Count pixels starting at (X, Y).
  using TRowSink = std::function<void(int Y, int X, const TColor32* Pixels, int Count)>;

  TPixelAccessMode GetPixelAccessMode() const { return FPixelAccessMode; }
  void SetPixelAccessMode(TPixelAccessMode Value) { FPixelAccessMode = Value; }

  // Maps SrcRect of Src onto DstRect and hands the rows inside Clip to Sink.
  virtual void Stretch(const TBitmap32& Src, const TRect& SrcRect, const TRect& DstRect, const TRect& Clip,
                       const TRowSink& Sink) const = 0;
  // Count samples along a line of the source from (X, Y), stepping (DX, DY); coordinates in
  // source pixels, pixel (i, j) covering [i, i + 1) x [j, j + 1).
  virtual void SampleSpan(const TBitmap32& Src, const TRect& SrcRect, double X, double Y, double DX, double DY,
                          int Count, TColor32* Out) const = 0;
  // How far past the source area a sample point still picks up colour.
  virtual double GetEdgeReach() const { return 0.5; }
  virtual std::unique_ptr<TCustomResampler> Clone() const = 0;

  void Assign(TPersistent* Source) override;

 protected:
  TPixelAccessMode FPixelAccessMode = pamSafe;
};

// Pixel replication.
class TNearestResampler : public TCustomResampler {
 public:
  void Stretch(const TBitmap32& Src, const TRect& SrcRect, const TRect& DstRect, const TRect& Clip,
               const TRowSink& Sink) const override;
  void SampleSpan(const TBitmap32& Src, const TRect& SrcRect, double X, double Y, double DX, double DY, int Count,
                  TColor32* Out) const override;
  double GetEdgeReach() const override { return 0; }
  std::unique_ptr<TCustomResampler> Clone() const override;
};

// Bilinear interpolation, weighted by alpha so transparent neighbours do not darken colours.
class TLinearResampler : public TCustomResampler {
 public:
  void Stretch(const TBitmap32& Src, const TRect& SrcRect, const TRect& DstRect, const TRect& Clip,
               const TRowSink& Sink) const override;
  void SampleSpan(const TBitmap32& Src, const TRect& SrcRect, double X, double Y, double DX, double DY, int Count,
                  TColor32* Out) const override;
  std::unique_ptr<TCustomResampler> Clone() const override;
};

// Separable cubic (Mitchell-Netravali) filter whose footprint widens when shrinking, so a
// downscale averages every source pixel instead of skipping some. Transforms sample bilinearly.
class TKernelResampler : public TLinearResampler {
 public:
  void Stretch(const TBitmap32& Src, const TRect& SrcRect, const TRect& DstRect, const TRect& Clip,
               const TRowSink& Sink) const override;
  std::unique_ptr<TCustomResampler> Clone() const override;
};

// A new resampler of the named class, or null when the name is unknown (case-insensitive).
std::unique_ptr<TCustomResampler> CreateResampler(std::string_view ClassName);
std::vector<std::string> GetResamplerClassNames();

}  // namespace kw
