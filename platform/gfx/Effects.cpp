#include "platform/gfx/Effects.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gfx/Blend.h"
#include "platform/rtl/Math.h"

namespace kw {

namespace {

// Mirror index with period 2N (edge pixels repeated once: ... 1 0 | 0 1 ... N-1 | N-1 N-2 ...).
inline int Mirror(int I, int N) {
  const int p = FloorMod(I, 2 * N);
  return p < N ? p : 2 * N - 1 - p;
}

// One pass of a box filter along rows: In and Out hold premultiplied channels, four per pixel.
// Window sums are divided by a fixed-point reciprocal of the window size.
void BoxPassH(const std::vector<std::uint16_t>& In, std::vector<std::uint16_t>& Out, int W, int H, int R) {
  const int win = 2 * R + 1;
  const std::uint64_t recip = (std::uint64_t(1) << 32) / win + 1;
  std::vector<int> idx(W + 2 * R + 1);
  for (int i = 0; i < W + 2 * R + 1; ++i) idx[i] = Mirror(i - R - 1, W);
  for (int y = 0; y < H; ++y) {
    const std::uint16_t* s = &In[static_cast<std::size_t>(y) * W * 4];
    std::uint16_t* d = &Out[static_cast<std::size_t>(y) * W * 4];
    std::uint32_t sum[4] = {0, 0, 0, 0};
    // Window of output 0 covers indices -R..R; idx[k] stands for position k - R - 1.
    for (int k = 1; k <= win; ++k)
      for (int c = 0; c < 4; ++c) sum[c] += s[idx[k] * 4 + c];
    for (int x = 0; x < W; ++x) {
      if (x > 0) {
        const std::uint16_t* add = s + idx[x + win] * 4;
        const std::uint16_t* sub = s + idx[x] * 4;
        for (int c = 0; c < 4; ++c) sum[c] += add[c] - sub[c];
      }
      for (int c = 0; c < 4; ++c)
        d[x * 4 + c] = static_cast<std::uint16_t>((sum[c] * recip + (std::uint64_t(1) << 31)) >> 32);
    }
  }
}

// The same along columns, walking rows so that memory is read in order.
void BoxPassV(const std::vector<std::uint16_t>& In, std::vector<std::uint16_t>& Out, int W, int H, int R) {
  const int win = 2 * R + 1;
  const std::uint64_t recip = (std::uint64_t(1) << 32) / win + 1;
  const std::size_t row = static_cast<std::size_t>(W) * 4;
  std::vector<std::uint32_t> sum(row, 0);
  for (int k = -R; k <= R; ++k) {
    const std::uint16_t* s = &In[Mirror(k, H) * row];
    for (std::size_t i = 0; i < row; ++i) sum[i] += s[i];
  }
  for (int y = 0; y < H; ++y) {
    if (y > 0) {
      const std::uint16_t* add = &In[Mirror(y + R, H) * row];
      const std::uint16_t* sub = &In[Mirror(y - R - 1, H) * row];
      for (std::size_t i = 0; i < row; ++i) sum[i] += add[i] - sub[i];
    }
    std::uint16_t* d = &Out[y * row];
    for (std::size_t i = 0; i < row; ++i)
      d[i] = static_cast<std::uint16_t>((sum[i] * recip + (std::uint64_t(1) << 31)) >> 32);
  }
}

// Premultiplied channels kept with 4 extra bits so repeated passes lose little.
std::vector<std::uint16_t> ToWork(const TBitmap32& Bmp) {
  std::vector<std::uint16_t> w(static_cast<std::size_t>(Bmp.GetWidth()) * Bmp.GetHeight() * 4);
  const TColor32* p = Bmp.GetBits();
  for (std::size_t i = 0, n = w.size() / 4; i < n; ++i) {
    const TColor32 c = p[i];
    const std::uint32_t a = c >> 24;
    w[i * 4 + 0] = static_cast<std::uint16_t>(a << 4);
    w[i * 4 + 1] = static_cast<std::uint16_t>((((c >> 16) & 0xFF) * a * 16 + 127) / 255);
    w[i * 4 + 2] = static_cast<std::uint16_t>((((c >> 8) & 0xFF) * a * 16 + 127) / 255);
    w[i * 4 + 3] = static_cast<std::uint16_t>(((c & 0xFF) * a * 16 + 127) / 255);
  }
  return w;
}

void FromWork(const std::vector<std::uint16_t>& W, TBitmap32& Bmp) {
  TColor32* p = Bmp.GetBits();
  for (std::size_t i = 0, n = W.size() / 4; i < n; ++i) {
    const std::uint32_t a16 = W[i * 4];
    const std::uint32_t a = (a16 + 8) >> 4;
    if (a == 0) {
      p[i] = 0;
      continue;
    }
    auto ch = [&](int k) { return std::min<std::uint32_t>(255, (W[i * 4 + k] * 255 + a16 / 2) / a16); };
    p[i] = (std::min<std::uint32_t>(a, 255) << 24) | (ch(1) << 16) | (ch(2) << 8) | ch(3);
  }
}

void BlurWork(std::vector<std::uint16_t>& Work, int W, int H, const int* Radii, int Count) {
  std::vector<std::uint16_t> tmp(Work.size());
  for (int i = 0; i < Count; ++i) {
    // Past a few image sizes the mirrored window is already a plain average.
    const int r = std::min({Radii[i], 4 * std::max(W, H) + 1, 65535});
    if (r <= 0) continue;
    BoxPassH(Work, tmp, W, H, r);
    BoxPassV(tmp, Work, W, H, r);
  }
}

}  // namespace

void BoxBlur(TBitmap32& Bmp, int Radius) {
  if (Radius <= 0 || Bmp.Empty()) return;
  auto work = ToWork(Bmp);
  BlurWork(work, Bmp.GetWidth(), Bmp.GetHeight(), &Radius, 1);
  FromWork(work, Bmp);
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
  auto work = ToWork(Bmp);
  BlurWork(work, Bmp.GetWidth(), Bmp.GetHeight(), radii, 3);
  FromWork(work, Bmp);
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
