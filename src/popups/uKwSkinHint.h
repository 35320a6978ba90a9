#pragma once
// Skinned application hints. While a TKwSkinHint is enabled, the application shows its hints
// in TKwSkinHintWindow: a rectangle in the hint colour with a frame and a small pointer
// towards the control, below, above, left or right of it. The side keeps the hint inside the
// work area of the control's monitor, or the application picks it. The application may also
// hand over a ready-made picture per control instead of the text.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/classes/Classes.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/text/Font.h"
#include "platform/vcl/Forms.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

enum THintDirection : std::uint8_t { hdDown, hdUp, hdLeft, hdRight };
constexpr int N_PIXELS = 5;

// Bitmap: a picture made by the handler, handed over to the hint (which frees it); leave it
// null to show the text.
using TOnCustomHint = std::function<void(TControl* HintControl, TBitmap32*& Bitmap)>;
using TOnSelectHintDirection = std::function<void(TControl* HintControl, TPoint Spot, THintDirection& Direction)>;

class TKwSkinHint : public TComponent {
 public:
  explicit TKwSkinHint(TComponent* AOwner);
  ~TKwSkinHint() override;
  void Loaded() override;

  bool GetAutoPosition() const { return FAutoPosition; }
  void SetAutoPosition(bool Value) { FAutoPosition = Value; }
  THintDirection GetHintDirection() const { return FHintDirection; }
  void SetHintDirection(THintDirection Value) { FHintDirection = Value; }
  TColor GetHintColor() const { return FHintColor; }
  void SetHintColor(TColor Value) { FHintColor = Value; }
  TColor GetFrameColor() const { return FFrameColor; }
  void SetFrameColor(TColor Value) { FFrameColor = Value; }
  TFont* GetHintFont() const { return FHintFont.get(); }
  void SetHintFont(TFont* Value) { FHintFont->Assign(Value); }
  int GetHintPauseTime() const { return FHintPauseTime; }
  void SetHintPauseTime(int Value);
  int GetHintHidePauseTime() const { return FHintHidePauseTime; }
  void SetHintHidePauseTime(int Value);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  const TOnCustomHint& GetOnCustomHint() const { return FOnCustomHint; }
  void SetOnCustomHint(TOnCustomHint Value) { FOnCustomHint = std::move(Value); }
  const TOnSelectHintDirection& GetOnSelectHintDirection() const { return FOnSelectHintDirection; }
  void SetOnSelectHintDirection(TOnSelectHintDirection Value) { FOnSelectHintDirection = std::move(Value); }
  TKwAboutInfo GetAbout() const { return FAboutInfo; }
  void SetAbout(TKwAboutInfo Value) { FAboutInfo = Value; }

  // The settings the hint window uses: one on the main form, else the last one made.
  static TKwSkinHint* Find();

 private:
  void Install(bool Skinned);
  bool Running() const;

  THintDirection FHintDirection = hdDown;
  TColor FHintColor = 14874620;
  std::unique_ptr<TFont> FHintFont;
  int FHintPauseTime = 600;
  TOnSelectHintDirection FOnSelectHintDirection;
  TColor FFrameColor = 5690096;
  TOnCustomHint FOnCustomHint;
  int FHintHidePauseTime = 2000;
  bool FAutoPosition = true;
  bool FEnabled = true;
  THintWindowClass FOldHintWindowClass;
  bool FInstalled = false;
  TKwAboutInfo FAboutInfo = aiKwSkinComponent;
};

class TKwSkinHintWindow : public THintWindow {
 public:
  explicit TKwSkinHintWindow(TComponent* AOwner);
  ~TKwSkinHintWindow() override;
  void ActivateHint(const TRect& Rect, const std::string& Hint) override;

  THintDirection GetHintDirection() const { return FHintDirection; }
  TControl* GetHintControl() const { return FHintControl; }
  // The picture last pushed to the window (straight ARGB), for inspection.
  const TBitmap32& GetPicture() const { return FPicture; }
  bool IsSkinned() const { return FKwHint != nullptr; }

  // The side for a hint of R's size next to the hint control (public for the placement rules).
  THintDirection SelectProperHintDirection(const TRect& R);
  // Where a hint of Size goes on side Dir of Control (screen coordinates).
  static TRect PlaceBeside(const TControl* Control, THintDirection Dir, TSize Size);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;

 private:
  void Render();
  void Push();
  TKwSkinHint* FKwHint = nullptr;
  THintDirection FHintDirection = hdDown;
  TControl* FHintControl = nullptr;
  TPoint FSpot;
  std::unique_ptr<TBitmap32> FCustomBmp;
  TBitmap32 FPicture;
  std::string FHintText;
};

}  // namespace kw
