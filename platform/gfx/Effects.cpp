#include "platform/gfx/Effects.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/gfx/Blend.h"
#include "platform/rtl/Math.h"

namespace kw {

namespace {

// Mirror index with period 2N (edge pixels repeated once: ... 1 0 | 0 1 ... N-1 | N-1 N-2 ...).
inline int Mirror(int I, int N) {
  const int p = FloorMod(I, 2 * N);
  return p < N ? p : 2 * N - 1 - p;
}

// Pixels are blurred as premultiplied channels with 4 extra bits (16 steps per unit), so
// that transparent pixels lend no colour and repeated passes lose little.
void ToWorkRow(const TColor32* P, std::uint16_t* W, int N) {
  for (int i = 0; i < N; ++i) {
    const TColor32 c = P[i];
    const std::uint32_t a = c >> 24;
    W[i * 4 + 0] = static_cast<std::uint16_t>(a << 4);
    W[i * 4 + 1] = static_cast<std::uint16_t>((((c >> 16) & 0xFF) * a * 16 + 127) / 255);
    W[i * 4 + 2] = static_cast<std::uint16_t>((((c >> 8) & 0xFF) * a * 16 + 127) / 255);
    W[i * 4 + 3] = static_cast<std::uint16_t>(((c & 0xFF) * a * 16 + 127) / 255);
  }
}

void FromWorkRow(const std::uint16_t* W, TColor32* P, int N) {
  // Reciprocals of every alpha value make the loop free of divisions and branches; alpha 0
  // maps to 0 and clears the pixel.
  static const auto kRecip = [] {
    std::vector<float> r(4081, 0.0f);
    for (int a = 1; a <= 4080; ++a) r[a] = 255.0f / float(a);
    return r;
  }();
  for (int i = 0; i < N; ++i) {
    const std::uint16_t* w = W + i * 4;
    const std::uint32_t a16 = std::min<std::uint32_t>(w[0], 4080);
    const float inv = kRecip[a16];
    auto ch = [&](int k) { return std::min<std::uint32_t>(255, static_cast<std::uint32_t>(w[k] * inv + 0.5f)); };
    P[i] = (((a16 + 8) >> 4) << 24) | (ch(1) << 16) | (ch(2) << 8) | ch(3);
  }
}

// Box filter along one row of W pixels; Idx[k] is the (mirrored) offset of position k - R - 1.
// The four running sums of a pixel live in one SSE register; sums are scaled by a float
// reciprocal (exact enough: they stay far below 2^24 for any useful radius).
void BoxRowH(const std::uint16_t* S, std::uint16_t* D, int W, const std::vector<int>& Idx, int Win) {
#if defined(__SSE2__)
  const __m128 inv = _mm_set1_ps(1.0f / float(Win));
  const __m128i zero = _mm_setzero_si128();
  auto load = [&](int Off) {
    return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(S + Off)), zero);
  };
  __m128i sum = zero;
  for (int k = 1; k <= Win; ++k) sum = _mm_add_epi32(sum, load(Idx[k]));
  for (int x = 0; x < W; ++x) {
    if (x > 0) sum = _mm_sub_epi32(_mm_add_epi32(sum, load(Idx[x + Win])), load(Idx[x]));
    const __m128i v = _mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(sum), inv));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(D + x * 4), _mm_packs_epi32(v, v));
  }
#else
  const float inv = 1.0f / float(Win);
  std::int32_t sum[4] = {0, 0, 0, 0};
  for (int k = 1; k <= Win; ++k)
    for (int c = 0; c < 4; ++c) sum[c] += S[Idx[k] + c];
  for (int x = 0; x < W; ++x) {
    if (x > 0)
      for (int c = 0; c < 4; ++c) sum[c] += S[Idx[x + Win] + c] - S[Idx[x] + c];
    for (int c = 0; c < 4; ++c) D[x * 4 + c] = static_cast<std::uint16_t>(float(sum[c]) * inv + 0.5f);
  }
#endif
}

// Box passes of the given radii, horizontal then vertical each. The first pass reads the
// bitmap and the last writes it, so a single box blur touches the pixels twice and keeps
// one intermediate buffer; the vertical pass walks rows to read memory in order.
void BlurBitmap(TBitmap32& Bmp, const int* Radii, int Count) {
  const int W = Bmp.GetWidth(), H = Bmp.GetHeight();
  std::vector<int> radii;
  for (int i = 0; i < Count; ++i) {
    // Past a few image sizes the mirrored window is already a plain average.
    const int r = std::min({Radii[i], 4 * std::max(W, H) + 1, 65535});
    if (r > 0) radii.push_back(r);
  }
  if (radii.empty()) return;
  const std::size_t row = static_cast<std::size_t>(W) * 4;
  std::vector<std::uint16_t> tmp(row * H), work(radii.size() > 1 ? row * H : 0), line(row);
  std::vector<std::int32_t> sum(row);
  for (std::size_t pass = 0; pass < radii.size(); ++pass) {
    const int r = radii[pass], win = 2 * r + 1;
    const bool first = pass == 0, last = pass + 1 == radii.size();
    std::vector<int> idx(W + 2 * r + 1);
    for (int i = 0; i < W + 2 * r + 1; ++i) idx[i] = Mirror(i - r - 1, W) * 4;
    for (int y = 0; y < H; ++y) {
      if (first) ToWorkRow(Bmp.GetScanLine(y), line.data(), W);
      BoxRowH(first ? line.data() : &work[y * row], &tmp[y * row], W, idx, win);
    }
    const float inv = 1.0f / float(win);
    std::fill(sum.begin(), sum.end(), 0);
    for (int k = -r; k <= r; ++k) {
      const std::uint16_t* s = &tmp[Mirror(k, H) * row];
      for (std::size_t i = 0; i < row; ++i) sum[i] += s[i];
    }
    for (int y = 0; y < H; ++y) {
      std::int32_t* sm = sum.data();
      if (y > 0) {
        const std::uint16_t* add = &tmp[Mirror(y + r, H) * row];
        const std::uint16_t* sub = &tmp[Mirror(y - r - 1, H) * row];
        for (std::size_t i = 0; i < row; ++i) sm[i] += std::int32_t(add[i]) - std::int32_t(sub[i]);
      }
      std::uint16_t* d = last ? line.data() : &work[y * row];
      for (std::size_t i = 0; i < row; ++i) d[i] = static_cast<std::uint16_t>(float(sm[i]) * inv + 0.5f);
      if (last) FromWorkRow(line.data(), Bmp.GetScanLine(y), W);
    }
  }
}

}  // namespace

void BoxBlur(TBitmap32& Bmp, int Radius) {
  if (Radius <= 0 || Bmp.Empty()) return;
  BlurBitmap(Bmp, &Radius, 1);
  Bmp.Changed();
}

void GaussianBoxRadii(double Sigma, int (&Radii)[3]) {
  // Box widths whose three-fold convolution has the variance of the Gaussian.
  const double wIdeal = std::sqrt(12 * Sigma * Sigma / 3 + 1);
  int wl = static_cast<int>(std::floor(wIdeal));
  if (wl % 2 == 0) --wl;
  const int wu = wl + 2;
  const double mIdeal = (12 * Sigma * Sigma - 3.0 * wl * wl - 12.0 * wl - 9) / (-4.0 * wl - 4);
  const auto m = Round(mIdeal);
  for (int i = 0; i < 3; ++i) Radii[i] = ((i < m ? wl : wu) - 1) / 2;
}

void GaussianBlur(TBitmap32& Bmp, double Sigma) {
  if (!(Sigma > 0) || Bmp.Empty()) return;
  int radii[3];
  GaussianBoxRadii(std::min(Sigma, 1e6), radii);
  BlurBitmap(Bmp, radii, 3);
  Bmp.Changed();
}

void FastBlur(TBitmap32& Bmp, double Radius) {
  if (!(Radius > 0) || Bmp.Empty()) return;
  const int r = static_cast<int>(std::max<std::int64_t>(1, Round(std::min(Radius, 1e6) / 3)));
  const int radii[3] = {r, r, r};
  BlurBitmap(Bmp, radii, 3);
  Bmp.Changed();
}

std::uint8_t Intensity(TColor32 C) {
  return static_cast<std::uint8_t>((RedComponent(C) * 77 + GreenComponent(C) * 150 + BlueComponent(C) * 29 + 128) >> 8);
}

TColor32 Gray32(std::uint8_t I, std::uint8_t Alpha) { return Color32(I, I, I, Alpha); }

void GrayScale(TBitmap32& Bmp) {
  TColor32* p = Bmp.GetBits();
  for (std::size_t i = 0, n = std::size_t(Bmp.GetWidth()) * Bmp.GetHeight(); i < n; ++i)
    p[i] = Gray32(Intensity(p[i]), AlphaComponent(p[i]));
  Bmp.Changed();
}

void PremultiplyBitmap(TBitmap32& Bmp) {
  TColor32* p = Bmp.GetBits();
  for (std::size_t i = 0, n = std::size_t(Bmp.GetWidth()) * Bmp.GetHeight(); i < n; ++i) p[i] = Premultiply(p[i]);
  Bmp.Changed();
}

void UnpremultiplyBitmap(TBitmap32& Bmp) {
  TColor32* p = Bmp.GetBits();
  for (std::size_t i = 0, n = std::size_t(Bmp.GetWidth()) * Bmp.GetHeight(); i < n; ++i) p[i] = Unpremultiply(p[i]);
  Bmp.Changed();
}

namespace {

// Hue sector arithmetic shared by HSL and HSV: Hue in 0..1, returns the channel for offset.
double HueChannel(double M1, double M2, double H) {
  H -= std::floor(H);
  if (H * 6 < 1) return M1 + (M2 - M1) * H * 6;
  if (H * 2 < 1) return M2;
  if (H * 3 < 2) return M1 + (M2 - M1) * (2.0 / 3 - H) * 6;
  return M1;
}

std::uint8_t ToByte(double V) { return static_cast<std::uint8_t>(EnsureRange<std::int64_t>(Round(V * 255), 0, 255)); }

double HueOf(double R, double G, double B, double Max, double Delta) {
  if (Delta <= 0) return 0;
  double h;
  if (Max == R)
    h = (G - B) / Delta;
  else if (Max == G)
    h = 2 + (B - R) / Delta;
  else
    h = 4 + (R - G) / Delta;
  h /= 6;
  return h < 0 ? h + 1 : h;
}

}  // namespace

void RGBtoHSL(TColor32 C, std::uint8_t& H, std::uint8_t& S, std::uint8_t& L) {
  const double r = RedComponent(C) / 255.0, g = GreenComponent(C) / 255.0, b = BlueComponent(C) / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn, l = (mx + mn) / 2;
  const double s = d == 0 ? 0 : (l <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn));
  const double h = HueOf(r, g, b, mx, d);
  const auto hb = EnsureRange<std::int64_t>(Round(h * 255), 0, 255);
  H = static_cast<std::uint8_t>(hb == 255 ? 0 : hb);  // a full turn is red again
  S = ToByte(s);
  L = ToByte(l);
}

TColor32 HSLtoRGB(std::uint8_t H, std::uint8_t S, std::uint8_t L, std::uint8_t A) {
  const double h = H / 255.0, s = S / 255.0, l = L / 255.0;
  if (S == 0) return Color32(L, L, L, A);
  const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s, m1 = 2 * l - m2;
  return Color32(ToByte(HueChannel(m1, m2, h + 1.0 / 3)), ToByte(HueChannel(m1, m2, h)),
                 ToByte(HueChannel(m1, m2, h - 1.0 / 3)), A);
}

void RGBtoHSV(TColor32 C, std::uint8_t& H, std::uint8_t& S, std::uint8_t& V) {
  const double r = RedComponent(C) / 255.0, g = GreenComponent(C) / 255.0, b = BlueComponent(C) / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  const double h = HueOf(r, g, b, mx, d);
  const auto hb = EnsureRange<std::int64_t>(Round(h * 255), 0, 255);
  H = static_cast<std::uint8_t>(hb == 255 ? 0 : hb);
  S = ToByte(mx == 0 ? 0 : d / mx);
  V = ToByte(mx);
}

TColor32 HSVtoRGB(std::uint8_t H, std::uint8_t S, std::uint8_t V, std::uint8_t A) {
  if (S == 0) return Color32(V, V, V, A);
  const double h = H / 255.0 * 6, s = S / 255.0, v = V / 255.0;
  const int i = static_cast<int>(std::floor(h)) % 6;
  const double f = h - std::floor(h), p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  double r, g, b;
  switch (i) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
  }
  return Color32(ToByte(r), ToByte(g), ToByte(b), A);
}

}  // namespace kw
