#pragma once
// Tips windows: a framed rectangle next to a control with an optional bold title, a
// word-wrapped text and an optional close button. A tip follows its control when the
// control's form moves, may hide while that form is inactive, and closes itself after
// PauseTime ms unless the pointer keeps moving over it. Tips stay inside the work area of
// the monitor they show on.
//   TKwSkinCustomTips / TKwSkinTips ... the component: colours, fonts, timing, open windows
//   TKwSkinTipsWindow ................. one tip: placement, painting, tracking (50 ms)
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/text/Font.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/GR32Image.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

enum TTipsDirection : std::uint8_t { hdTop, hdBottom, hdCustom };
enum TVerticalAlignment : std::uint8_t { taAlignTop, taAlignBottom, taVerticalCenter };
enum TMouseInTips : std::uint8_t { itNone, itCloseButton };
using TTipsHorzAlignment = TAlignment;

// Word break, edit-control line breaking, no prefix, end ellipsis.
constexpr unsigned CST_DrawFlags = 43024;

class TKwSkinCustomTips;

class TKwSkinTipsWindow : public TCustomPaintBox32 {
 public:
  TKwSkinTipsWindow(TKwSkinCustomTips* ATips);
  ~TKwSkinTipsWindow() override;
  // Places and shows the tip (see TKwSkinCustomTips::Show).
  void ActivateTips(const std::string& Title, const std::string& Tips, const TRect& R, TControl* ParentControl);
  const TRect& GetCloseButtonRect() const { return FCloseButtonRect; }
  TControl* GetParentControl() const { return FParentControl; }
  TBitmap32* GetPicture() const { return GetBuffer(); }
  // Closes the tip: it leaves its component's list and is freed after this message.
  void CloseTips();
  // Fades the tip out over FadeMs on the window system's timers, then closes it.
  void CloseTipsAnimated();
  bool IsFading() const { return FFading; }
  static constexpr unsigned FadeMs = 500;
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void DoPaintBuffer() override;

 private:
  void Track();
  void FadeStep();
  bool ParentFormActive() const;

  TKwSkinCustomTips* FKwTips;
  std::string FTips, FTitle;
  TRect FCloseButtonRect;
  TControl* FParentControl = nullptr;
  TMouseInTips FMouseInTips = itNone;
  bool FMousePressed = false;
  std::uint64_t FT1 = 0, FT2 = 0;
  TPoint FOldParentControlPos;
  bool FClosing = false;
  bool FFading = false;
  DWORD FFadeStart = 0;
};

class TKwSkinCustomTips : public TComponent {
 public:
  explicit TKwSkinCustomTips(TComponent* AOwner);
  ~TKwSkinCustomTips() override;

  // Shows a tip for ParentControl (R in its parent's coordinates) or at the screen
  // rectangle R; returns the tip window's handle, nullptr with neither.
  HWND Show(const std::string& Title, const std::string& Tips, const TRect& R, TControl* ParentControl);
  HWND Show(const std::string& Title, const std::string& Tips, TTipsDirection Direction, const TRect& R,
            TControl* ParentControl);
  // The text as one block (no wrapping, width limit 900) in the tips font.
  TSize GetTipsSize(const std::string& Text, const TControl* ScaleFor = nullptr) const;
  int GetTipsWidth(const std::string& Text) const { return GetTipsSize(Text).cx; }
  int GetTipsHeight(const std::string& Text) const { return GetTipsSize(Text).cy; }
  // Frees every open tip window.
  void CloseSubTipsWindow();
  int OpenCount() const { return static_cast<int>(FList.size()); }
  TKwSkinTipsWindow* OpenTip(int Index) const { return FList[Index]; }

  TTipsDirection GetTipsDirection() const { return FTipsDirection; }
  void SetTipsDirection(TTipsDirection Value) { FTipsDirection = Value; }
  TColor GetTipsColor() const { return FTipsColor; }
  void SetTipsColor(TColor Value) { FTipsColor = Value; }
  TFont* GetTipsFont() const { return FTipsFont.get(); }
  void SetTipsFont(TFont* Value) { FTipsFont->Assign(Value); }
  TFont* GetTitleFont() const { return FTitleFont.get(); }
  void SetTitleFont(TFont* Value) { FTitleFont->Assign(Value); }
  TColor GetFrameColor() const { return FFrameColor; }
  void SetFrameColor(TColor Value) { FFrameColor = Value; }
  int GetPauseTime() const { return FPauseTime; }
  void SetPauseTime(int Value) { FPauseTime = Value; }
  bool GetCloseButtonVisible() const { return FCloseButtonVisible; }
  void SetCloseButtonVisible(bool Value) { FCloseButtonVisible = Value; }
  bool GetHideOfParentDeactivate() const { return FHideOfParentDeactivate; }
  void SetHideOfParentDeactivate(bool Value) { FHideOfParentDeactivate = Value; }
  TVerticalAlignment GetAlignmentVertical() const { return FAlignmentVertical; }
  void SetAlignmentVertical(TVerticalAlignment Value) { FAlignmentVertical = Value; }
  TTipsHorzAlignment GetAlignmentHorizontal() const { return FAlignmentHorizontal; }
  void SetAlignmentHorizontal(TTipsHorzAlignment Value) { FAlignmentHorizontal = Value; }
  TKwAboutInfo GetAbout() const { return FAboutInfo; }
  void SetAbout(TKwAboutInfo Value) { FAboutInfo = Value; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TKwSkinTipsWindow;
  void Forget(TKwSkinTipsWindow* W);
  void FreeClosed();
  // Takes a closed window off the pending list; true when the window is to be freed now.
  bool Released(TKwSkinTipsWindow* W);

  TTipsDirection FTipsDirection = hdTop;
  TColor FTipsColor = 11596287;
  std::unique_ptr<TFont> FTipsFont, FTitleFont;
  TColor FFrameColor = 700646;
  int FPauseTime = 3500;
  std::vector<TKwSkinTipsWindow*> FList;
  std::vector<TKwSkinTipsWindow*> FClosed;  // hidden, freed outside their own messages
  bool FCloseButtonVisible = true;
  bool FHideOfParentDeactivate = false;
  TVerticalAlignment FAlignmentVertical = taAlignTop;
  TTipsHorzAlignment FAlignmentHorizontal = taLeftJustify;
  TKwAboutInfo FAboutInfo = aiKwSkinComponent;
};

class TKwSkinTips : public TKwSkinCustomTips {
 public:
  using TKwSkinCustomTips::TKwSkinCustomTips;
};

}  // namespace kw
