#pragma once
// TKwSkinForm: replaces the frame of its owner form by a painted one. It keeps the form's
// own window, takes over its window procedure and answers the non-client messages itself:
// the size of the non-client area, hit testing, the window region, the maximized size on the
// form's own monitor, minimize and restore masking, the caption controls of the title band,
// and the painting of the title band, the border strips and the client background.
//
//   TKwSkinFormOptions   taskbar and drag-full-windows options
//   IKwNCControl         what the form asks of a caption control; controls are registered
//                        by id (KwRegisterNCControl), never held as raw pointers in messages
//   KwSkinFormHitTest    the hit test as a pure function of the geometry and a point
//   KwSkinFormRegion     the window region as a pure function of the geometry
//   TKwSkinForm          the component
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Region.h"
#include "src/forms/uKwSkinRes.h"
#include "src/framework/uKwSkinHelper.h"
#include "src/framework/uKwStdCtrl.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

constexpr UINT_PTR KwTimerID = 3330;
constexpr UINT_PTR KwNCPaintTimerID = KwTimerID + 2;   // 3332: frame repaint after resizing
constexpr UINT_PTR KwMainMenuTimerID = KwTimerID + 4;  // 3334
constexpr UINT_PTR KwBorderTimerID = KwTimerID + 5;    // 3335
constexpr UINT_PTR KwShadowTimerID = KwTimerID + 6;    // 3336
// Window-position flag patterns: a minimize, and the hiding of the main form.
constexpr UINT Hide1 = 0x170;
constexpr UINT Hide2 = 0x97;

struct TKwAlphaBlend {
  bool Enabled = false;
  std::uint8_t Value = 255;
};

enum TDragFullWindowsKind : std::uint8_t { wkSystem, wkActive, wkDisable };

class TKwSkinFormOptions : public TPersistent {
 public:
  void Assign(TPersistent* Source) override;
  bool GetMinimizeToTaskbar() const { return FMinimizeToTaskbar; }
  void SetMinimizeToTaskbar(bool Value) { FMinimizeToTaskbar = Value; }
  bool GetHideInTaskbar() const { return FHideInTaskbar; }
  void SetHideInTaskbar(bool Value) { FHideInTaskbar = Value; }
  TDragFullWindowsKind GetDragFullWindows() const { return FDragFullWindows; }
  void SetDragFullWindows(TDragFullWindowsKind Value) { FDragFullWindows = Value; }

 private:
  bool FMinimizeToTaskbar = false;
  bool FHideInTaskbar = false;
  TDragFullWindowsKind FDragFullWindows = wkSystem;
};

// ---- caption controls -------------------------------------------------------------------------

// A caption button has set its own cursor: the form keeps the system from resetting it.
extern bool gHookedCursor;

class TKwSkinForm;
class TKwSkinMainMenu;

using TKwNCControlId = UINT_PTR;

class IKwNCControl {
 public:
  virtual ~IKwNCControl() = default;
  virtual TKwNCControlId GetNCId() const = 0;
  virtual void Paint(TBitmap32* Canvas) = 0;
  virtual void NCMouseMove(const TPoint& CursorPos) = 0;
  virtual void LMouseDown() = 0;
  virtual void LMouseUp() = 0;
  virtual void DPIChanged() = 0;
  virtual bool GetVisible() const = 0;
  virtual bool GetMouseEnter() const = 0;
  // Window coordinates of what the control paints (right and bottom exclusive); empty when
  // unknown, and a repaint it asks for covers the whole non-client area.
  virtual TRect GetNCRect() const { return {}; }
  // A label standing in for the form's caption: the form leaves its own caption text out.
  virtual bool ShowsFormCaption() const { return false; }
  // Labels and images of the title band take presses only with CaptureMouse set, and never
  // keep a double click from maximizing the form.
  virtual bool IsLabelOrImage() const { return false; }
  virtual bool GetCaptureMouse() const { return true; }
  virtual void SetHooked(bool Value) = 0;
  virtual void SetParentObject(TKwSkinForm* Value) = 0;
};

// Ids stay unique for the life of the process; a message naming a control that is gone
// finds nothing.
TKwNCControlId KwRegisterNCControl(IKwNCControl* Control);
void KwUnregisterNCControl(TKwNCControlId Id);
IKwNCControl* KwFindNCControl(TKwNCControlId Id);

// ---- geometry as pure functions ---------------------------------------------------------------

struct TKwSkinFormGeometry {
  int Width = 0, Height = 0;  // window size
  int TitleHeight = 0;        // scaled
  int FramWidth = 0;          // current (0 while maximized)
  int HitTestWidth = 0;       // scaled
  bool Resizable = false;     // sizeable border style and not maximized
};

// The hit code of a window-relative point: the eight resize zones (only when resizable),
// then the title band, then the client rectangle inset by the frame, else nowhere.
LRESULT KwSkinFormHitTest(const TKwSkinFormGeometry& G, const TPoint& P);
inline bool IsResizeHit(LRESULT Hit) { return Hit >= HTLEFT && Hit <= HTBOTTOMRIGHT; }

// The client rectangle (window coordinates) of a window rectangle Window.
TRect KwSkinFormClientRect(const TRect& Window, int TitleHeight, int FramWidth);

// The window region of a W x H window: square, fully rounded, or rounded only at the top.
TRegion KwSkinFormRegion(int Width, int Height, bool RoundWindow, bool Maximized, int FramWidth, bool FlatFrame);

// ---- the component ----------------------------------------------------------------------------

class TKwFormShadow;
class TKwFormLayerBorder;

class TKwSkinForm : public TKwHookWindowProc, public IKwSkinFormBackground {
 public:
  explicit TKwSkinForm(TComponent* AOwner);
  ~TKwSkinForm() override;

  // Published.
  TKwAboutInfo GetAbout() const { return FAboutInfo; }
  void SetAbout(TKwAboutInfo Value) { FAboutInfo = Value; }
  bool GetFlatFrame() const { return FFlatFrame; }
  void SetFlatFrame(bool Value) {
    FFlatFrame = Value;
    FRgnChanged = true;
  }
  int GetTitleHeight() const override { return FTitleHeight; }
  void SetTitleHeight(int Value) { FTitleHeight = Value; }
  TColor GetTitlerColor() const { return FTitlerColor; }
  void SetTitlerColor(TColor Value);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TKwSkinFormOptions* GetOptions() const { return FOptions.get(); }
  void SetOptions(TKwSkinFormOptions* Value);
  bool GetRoundWindow() const { return FRoundWindow; }
  void SetRoundWindow(bool Value) {
    FRoundWindow = Value;
    FRgnChanged = true;
  }
  // The designed frame width; GetFramWidth is the current one (0 while maximized).
  int GetDesignFramWidth() const { return FOldFramWidth; }
  void SetFramWidth(int Value);
  TColor GetFrameColor() const { return FFrameColor; }
  void SetFrameColor(TColor Value) { FFrameColor = Value; }
  TKwFillStyle GetFillStyle() const { return FFillStyle; }
  void SetFillStyle(TKwFillStyle Value);
  int GetHitTestWidth() const { return FHitTestWidth; }
  void SetHitTestWidth(int Value) { FHitTestWidth = Value; }
  bool GetEraseBackGround() const { return FEraseBackGround; }
  void SetEraseBackGround(bool Value) { FEraseBackGround = Value; }
  int GetGradientHeight() const { return FGradientHeight; }
  void SetGradientHeight(int Value) { FGradientHeight = Value; }
  const TKwResID& GetCustomPicture() const { return FCustomPicture; }
  void SetCustomPicture(const TKwResID& Value);
  TKwSkinStyle GetStyle() const { return FStyle; }
  void SetStyle(TKwSkinStyle Value);
  bool GetActiveGradient() const { return FActiveGradient; }
  void SetActiveGradient(bool Value) { FActiveGradient = Value; }
  TKwSkinRes* GetSkinRes() const { return FSkinRes; }
  void SetSkinRes(TKwSkinRes* Value);
  // The main menu shown in the title band (copies into the owned settings).
  TKwSkinMainMenu* GetMainMenu() const { return FMainMenu.get(); }
  void SetMainMenu(TKwSkinMainMenu* Value);
  const TNotifyEvent& GetChanged() const { return FChanged; }
  void SetChanged(TNotifyEvent Value) { FChanged = std::move(Value); }
  bool GetDoubleFrame() const { return FDoubleFrame; }
  void SetDoubleFrame(bool Value) { FDoubleFrame = Value; }
  bool GetKeepTitlerColor() const { return FKeepTitlerColor; }
  void SetKeepTitlerColor(bool Value) { FKeepTitlerColor = Value; }
  bool GetKeepFrameColor() const { return FKeepFrameColor; }
  void SetKeepFrameColor(bool Value) { FKeepFrameColor = Value; }
  TKwFormLayerBorder* GetImageBorder() const { return FImageBorder; }
  void SetImageBorder(TKwFormLayerBorder* Value);
  bool GetShadowEnabled() const { return FShadowEnabled; }
  void SetShadowEnabled(bool Value);
  TColor GetShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor Value) { FShadowColor = Value; }
  int GetShadowSize() const { return FShadowSize; }
  void SetShadowSize(int Value) { FShadowSize = Value; }
  std::uint8_t GetShadowAlpha() const { return FShadowAlpha; }
  void SetShadowAlpha(std::uint8_t Value) { FShadowAlpha = Value; }

  // IKwSkinFormBackground.
  TBitmap32* GetFormBackgroundPicture() override { return GetBackgroundPicture(); }
  int GetFramWidth() const override { return FFramWidth; }
  TKwSkinStyle GetSkinStyle() const override { return FStyle; }

  // Public operations.
  void BeginChange() { ++FChangeCount; }
  void EndChange();
  void DoChanged(bool ChangeSkin);
  void Repaint() { DoChanged(false); }
  void Invalidate() { DoChanged(false); }
  void InvalidateNC();
  void RefreshSkin();
  void UseMainSkin();
  TBitmap32* GetBackgroundPicture();
  int GetSysBorderWidth() const;
  int GetMaxWidth() const;
  int GetMaxHeight() const;
  void BroadcastMsg(UINT Msg);
  // Switches the system's minimize animation off; the user's setting comes back when the
  // last skinned form goes.
  static void DisableWindowAnimate();
  void StartMinimizing();
  void StartRestoring();
  void Restoring() { StartRestoring(); }
  // Takes the control out of the caption-control list (the control's owner frees it).
  void RemoveNCCtrl(TKwNCControlId Id);
  // Builds the main menu's buttons once per menu (each non-client paint asks).
  void CreateMainMenu();
  void CreateNewRegion();
  void UpdateFormShadow(bool AFinal);
  // The shadow window, once the first shadow update made it.
  TKwFormShadow* GetShadow() const { return FShadow.get(); }
  virtual void PictureChanged();
  virtual void ResetGKwFormStyle();

  // Painting.
  void ResetBkColor();
  void ResetBkGraphic();
  void DrawNCRect();
  void DrawNCBoderSide(TBitmap32* Buffer, TNCBoderSideKind Kind);
  void DrawClient(HDC DC);
  void DrawERASEBKGND(HDC DC);
  bool HasGraphicChildren() const;
  void PaintGraphicChildren(HDC DC);

  // State the tests and the caption controls look at.
  const std::vector<TKwNCControlId>& GetNCCtrlList() const { return FNCCtrlList; }
  std::uint32_t GetFormState() const { return FFormState; }
  bool GetMasking() const { return FMasking; }
  bool GetIgnoreNCHit() const { return FIgnoreNCHit; }
  bool GetInSizeMove() const { return FInSizeMove; }
  TColor GetClientBkColor() const { return FClientBkColor; }
  TColor GetNCBkColor() const { return FNCBkColor; }
  // Non-client paints so far (the title band and the border strips drawn once each).
  int GetNCPaintCount() const { return FNCPaintCount; }
  // Window coordinates of what the last non-client paint copied to the window: the whole
  // window after a full paint, one caption control's rectangle after its own repaint.
  TRect GetLastNCPaintRect() const { return FLastNCPaintRect; }
  // Repaints only Rect (window coordinates) of the title band; the whole non-client area
  // when the title buffer does not match the window any more.
  void DrawNCRect(const TRect& Rect);
  // Where the form's own caption text goes in a title band W wide and T high: between the
  // caption controls on the left and those on the right; empty when no text is drawn.
  TRect CaptionTextRect(int W, int T);
  // The geometry the hit test and the non-client size use right now.
  TKwSkinFormGeometry Geometry() const;

 protected:
  void NewWndProc(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void PassOn(TMessage& M) { TKwHookWindowProc::NewWndProc(M); }
  bool Active() const { return FActive; }
  bool HasFrame() const;
  HWND Wnd() const;
  bool IsMaximized() const;
  bool IsMinimized() const;
  int ScaledTitle() const;
  int ScaledGradient() const;
  void ResetBackground();
  bool DoNCLButton(bool Down);
  void OnGetMinMaxInfo(MINMAXINFO& Info);
  void OnNCCalcSize(TMessage& M);
  void OnNCLButtonDown(TMessage& M);
  void OnNCLButtonDblClk(TMessage& M);
  void OnSysCommand(TMessage& M);
  void OnWindowPosChanging(TMessage& M);
  void OnWindowPosChanged(TMessage& M);
  void OnShowingChanged(TMessage& M);
  void OnShowInitBorder();
  void OnInsertNCCtrl(TKwNCControlId Id);
  void SetAlpha(bool Enabled, std::uint8_t Value);
  // The live caption controls, in list order (ids of controls that are gone are dropped).
  std::vector<IKwNCControl*> NCControls();
  void BuildBackgroundIfNeeded();
  void CopyToWindow(HDC DC, const TBitmap32& Src, int X, int Y);
  void CopyToWindow(HDC DC, const TBitmap32& Src, const TRect& Part);
  void PaintNC(const TRect* Only);
  void FillTitle(const TRect& R, bool Picture);
  void DrawCaptionText(const TRect& Clip);

  TBorderIcons FOldBorderIcons;
  int FHitTestWidth = 5;
  int FTitleHeight = 27;
  int FOldFramWidth = 2;
  int FFramWidth = 2;
  bool FActive = false;
  TColor FColor = 15920353;
  TColor FTitlerColor = 16761926;
  TKwResID FCustomPicture;
  TColor FClientBkColor = 15920353;
  TColor FNCBkColor = 16761926;
  TKwSkinStyle FStyle = ssColor;
  TKwSkinRes* FSkinRes = nullptr;
  std::unique_ptr<TBitmap32> FColorBgBitmap, FColorBkGraphic, FPictureBgBitmap, FPictureBkGraphic, FNCBuf, FNCBorderBuf;
  TColor FPictureBgColor = 0xFFFFFF;
  int FStretchBuiltW = -1, FStretchBuiltH = -1;
  bool FActiveGradient = true;
  bool FRgnChanging = false;
  int FGradientHeight = 168;
  bool FFlatFrame = false;
  TNotifyEvent FChanged;
  int FChangeCount = 0;
  bool FRoundWindow = true;
  std::uint32_t FFormState = 0;
  TKwAboutInfo FAboutInfo = aiKwSkinComponent;
  std::vector<TKwNCControlId> FNCCtrlList;  // not owned: the form owns its controls
  TKwAlphaBlend FOldAlphaBlend;
  TKwFillStyle FFillStyle = kfsBlur;
  bool FKM_SKINRESCHANGED = false;
  bool FDoChanging = false;
  std::unique_ptr<TKwSkinFormOptions> FOptions;
  bool FDoubleFrame = true;
  bool FIgnoreNCHit = false;
  bool FKeepTitlerColor = false;
  bool FEraseBackGround = false;
  bool FFixedStartFlash = false;
  bool FWasHidden = false;
  bool FMasking = false;
  bool FAlphaHeld = false;  // held transparent for a minimize; FOldAlphaBlend is the app's
  TWindowState FOldWS = wsNormal;
  bool FKeepFrameColor = false;
  bool FRgnChanged = true;
  TColor FFrameColor = 0;
  bool FBlockUIFlash = true;
  HBRUSH FBgDefBrush = nullptr;  // this window's own background brush
  bool FShadowEnabled = false;
  TColor FShadowColor = 0;
  int FShadowSize = 20;
  std::uint8_t FShadowAlpha = 150;
  std::unique_ptr<TKwFormShadow> FShadow;
  TKwFormLayerBorder* FImageBorder = nullptr;  // linked, not owned
  int FShadowLastW = -1, FShadowLastH = -1;
  std::uint64_t FShadowLastBuild = 0;
  bool FShadowBuilt = false;  // FShadowLastBuild holds a real build time
  bool FInSizeMove = false;
  bool FDrawingNC = false;
  int FLastRegionW = -1, FLastRegionH = -1;
  bool FLastRegionMax = false;
  int FNCPaintCount = 0;
  TRect FLastNCPaintRect;
  TCustomForm* FRegisteredForm = nullptr;  // the registry's record is (this form, this)
  std::unique_ptr<TKwSkinMainMenu> FMainMenu;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace kw
