#pragma once
// TKwFormShadow: the soft drop shadow of a skinned form. One owned, non-activating layered
// window kept directly below the form shows a blurred silhouette of the form's outline that
// reaches FExt pixels beyond the form on every side; that band also acts as a wider, invisible
// resize border.
//
//   TKwLayeredPush      the push bitmap and memory context a layered window is updated from
//   BuildRoundRectMask  the form's outline as an opaque mask
//   KwShadowHitDir      the resize direction of a point of the shadow window (pure)
//   TKwFormShadow       the shadow object, its window and its image
#include <cstdint>
#include <memory>

#include "platform/gfx/Bitmap32.h"
#include "platform/win/WinTypes.h"

namespace kw {

constexpr const char* SHADOW_CLASS = "TKwSkinFormShadowWnd";
constexpr const char* SHADOW_PROP = "KwSkinShadowSelf";

// Whether the shadow's window class is registered in this process.
extern bool gClassReg;

// A premultiplied picture handed to UpdateLayeredWindow: the bitmap selected into a memory
// context, kept between updates and recreated only when the size changes.
class TKwLayeredPush {
 public:
  TKwLayeredPush() = default;
  TKwLayeredPush(const TKwLayeredPush&) = delete;
  TKwLayeredPush& operator=(const TKwLayeredPush&) = delete;
  ~TKwLayeredPush();
  // The push bitmap of W x H (contents undefined after a size change); nullptr on failure.
  TBitmap32* Prepare(int W, int H);
  // A push bitmap of at least W x H whose top-left W x H is what Update shows: sizes that
  // change at every step of a drag reuse one bitmap.
  TBitmap32* PrepareAtLeast(int W, int H);
  // Puts the prepared bitmap on Wnd at the screen position, per-pixel alpha scaled by
  // ConstantAlpha; false when the window system refused.
  bool Update(HWND Wnd, int Left, int Top, std::uint8_t ConstantAlpha);

 private:
  HDC FDC = nullptr;
  HBITMAP FBitmap = nullptr;
  int FW = 0, FH = 0;
};

// The outline of a W x H form: cleared to transparent, then, when both sizes are positive,
// a rounded rectangle of corner radius Radius filled opaque black with anti-aliased edges.
void BuildRoundRectMask(TBitmap32* Bitmap, int AWidth, int AHeight, int ARadius);

// The resize direction (WMSZ_*) of a point in shadow-window coordinates, for a form of
// W x H inside a margin of Ext; 0 over the form or when the form has no size.
int KwShadowHitDir(int Ext, int W, int H, int X, int Y);
// The stock cursor id for a resize direction; the arrow for anything else.
int CursorForDir(int ADir);

bool RegisterShadowClass();
LRESULT ShadowWndProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);

class TKwFormShadow {
 public:
  TKwFormShadow();
  TKwFormShadow(const TKwFormShadow&) = delete;
  TKwFormShadow& operator=(const TKwFormShadow&) = delete;
  ~TKwFormShadow();

  void EnsureWindow();
  // Computes the shadow image from the form's outline (alpha of AMask) for a form of W x H.
  void BuildFrom(const TBitmap32* AMask, int AFormW, int AFormH);
  // Shows the image with the form's top-left at (Left, Top), directly below the form.
  void Flush(int AScreenLeft, int AScreenTop);
  void Update(HWND AOwner, int AScreenLeft, int AScreenTop, const TBitmap32* AMask, int AFormW, int AFormH);
  void Prebuild(HWND AOwner, const TBitmap32* AMask, int AFormW, int AFormH);
  void ShowAt(int AScreenLeft, int AScreenTop) { Flush(AScreenLeft, AScreenTop); }
  void Reposition(int AScreenLeft, int AScreenTop);
  // Re-fits the existing image to a new form size without rebuilding it: corners unscaled,
  // edges stretched, the centre left clear.
  void StretchTo(int AScreenLeft, int AScreenTop, int AFormW, int AFormH);
  void Hide();
  void ShowBelow(HWND AOwner);
  int HitDir(int X, int Y) const { return KwShadowHitDir(FExt, FFormW, FFormH, X, Y); }

  HWND GetWnd() const { return FWnd; }
  HWND GetOwner() const { return FOwner; }
  const TBitmap32& GetBitmap() const { return *FBmp; }
  int GetExt() const { return FExt; }
  int GetFormW() const { return FFormW; }
  int GetFormH() const { return FFormH; }
  int GetLastW() const { return FLastW; }
  int GetLastH() const { return FLastH; }
  bool GetResizable() const { return FResizable; }
  void SetResizable(bool Value) { FResizable = Value; }

  // Set by the form before every build.
  TColor32 FColor = 0xFF000000;
  int FSize = 8;
  int FOffsetX = 0;
  int FOffsetY = 2;
  std::uint8_t FAlpha = 110;

 private:
  // Whether the display shows per-pixel translucency; a shadow that could only be drawn as
  // a hard cut-out is not shown at all.
  bool CanShow() const;
  void PlaceBelowOwner(UINT ExtraFlags);

  HWND FWnd = nullptr;
  HWND FOwner = nullptr;
  std::unique_ptr<TBitmap32> FBmp;
  int FExt = 0;
  int FLastW = -1, FLastH = -1;
  int FFormW = 0, FFormH = 0;
  bool FResizable = true;
  TKwLayeredPush FPush;
};

}  // namespace kw
