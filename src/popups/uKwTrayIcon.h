#pragma once
// One icon in the desktop's tray: tips, balloons, an animation through an image list, a
// popup menu on the icon, mouse events, and hiding the main form to the tray when it is
// minimised. The tray service of the window system carries the icon to the desktop (a
// StatusNotifierItem, the XEmbed system tray, or the in-memory tray) and reports the mouse
// back as notification codes, which the component turns into its events.
//   TTrayIconHandler   the process-wide hidden window that receives every icon's codes
//   TKwTrayIcon        the component
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/classes/Classes.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/win/TrayIcon.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

enum TBehavior : std::uint8_t { bhWin95, bhWin2000 };
enum TBalloonHintIcon : std::uint8_t { bitNone, bitInfo, bitWarning, bitError, bitCustom };
using TBalloonHintTimeOut = int;  // 1..60 seconds
using TCycleEvent = std::function<void(TObject* Sender, int NextIndex)>;
using TStartupEvent = std::function<void(TObject* Sender, bool& ShowMainForm)>;
using TTrayMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TTrayMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

constexpr int IconBorder = 1;

class TKwTrayIcon;

// The tray's private callback message: registered by name, so it meets no other private
// message of the package or the application.
UINT WM_TRAYNOTIFY();
UINT WM_TASKBARCREATED();

class TTrayIconHandler {
 public:
  TTrayIconHandler();
  ~TTrayIconHandler();
  HWND GetHandle() const { return FHandle; }
  std::uint32_t RefCount = 0;
  // Icons are known by a small id, never by their address.
  UINT Register(TKwTrayIcon* Icon);
  void Unregister(UINT Id);
  TKwTrayIcon* Find(UINT Id) const;

 private:
  static LRESULT WndProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);
  HWND FHandle = nullptr;
  UINT FNextId = 1;
  std::vector<std::pair<UINT, TKwTrayIcon*>> FIcons;
};

TTrayIconHandler* TrayIconHandler();

class TKwTrayIcon : public TComponent {
 public:
  explicit TKwTrayIcon(TComponent* AOwner);
  ~TKwTrayIcon() override;
  void Loaded() override;

  virtual bool LoadDefaultIcon() { return true; }
  virtual bool ShowIcon();
  virtual bool HideIcon();
  virtual bool ModifyIcon();
  void Refresh() { ModifyIcon(); }
  bool ShowBalloonHint(const std::string& Title, const std::string& Text, TBalloonHintIcon IconType,
                       TBalloonHintTimeOut TimeoutSecs);
  bool HideBalloonHint();
  bool SetFocus();
  void SetBehavior(TBehavior Value);
  TBehavior GetBehavior() const { return FBehavior; }
  void Popup(int X, int Y);
  void PopupAtCursor();
  void ShowMainForm();
  void HideMainForm();
  void HideTaskbarIcon();
  void ShowTaskbarIcon();
  static bool BitmapToIcon(const TBitmap32& Bitmap, TPicture* Icon, TColor MaskColor);
  // Handles one notification code from the tray (the handler window calls it).
  void HandleIconMessage(UINT Code);

  UINT GetIconID() const { return FIconID; }
  const TNotifyIconData& GetIconData() const { return IconData; }

  // Published.
  bool GetDesignPreview() const { return FDesignPreview; }
  void SetDesignPreview(bool Value) { FDesignPreview = Value; }
  TCustomImageList* GetIconList() const { return FIconList; }
  void SetIconList(TCustomImageList* Value);
  bool GetCycleIcons() const { return FCycleIcons; }
  void SetCycleIcons(bool Value);
  std::uint32_t GetCycleInterval() const { return FCycleInterval; }
  void SetCycleInterval(std::uint32_t Value);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  const std::string& GetHint() const { return FHint; }
  void SetHint(const std::string& Value);
  bool GetShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  TPicture* GetIcon() const { return FIcon.get(); }
  void SetIcon(TPicture* Value);
  bool GetIconVisible() const { return FIconVisible; }
  void SetIconVisible(bool Value);
  int GetIconIndex() const { return FIconIndex; }
  void SetIconIndex(int Value);
  TPopupMenu* GetPopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  bool GetLeftPopup() const { return FLeftPopup; }
  void SetLeftPopup(bool Value) { FLeftPopup = Value; }
  bool GetWantEnterExitEvents() const { return FWantEnterExitEvents; }
  void SetWantEnterExitEvents(bool Value);
  bool GetMinimizeToTray() const { return FMinimizeToTray; }
  void SetMinimizeToTray(bool Value) { FMinimizeToTray = Value; }
  TKwAboutInfo GetAbout() const { return FAboutInfo; }
  void SetAbout(TKwAboutInfo Value) { FAboutInfo = Value; }

#define KW_TRAY_EVENT(Name, Type)                   \
  const Type& Get##Name() const { return F##Name; } \
  void Set##Name(Type Value) { F##Name = std::move(Value); }
  KW_TRAY_EVENT(OnClick, TNotifyEvent)
  KW_TRAY_EVENT(OnDblClick, TNotifyEvent)
  KW_TRAY_EVENT(OnCycle, TCycleEvent)
  KW_TRAY_EVENT(OnStartup, TStartupEvent)
  KW_TRAY_EVENT(OnMouseDown, TTrayMouseEvent)
  KW_TRAY_EVENT(OnMouseUp, TTrayMouseEvent)
  KW_TRAY_EVENT(OnMouseMove, TTrayMouseMoveEvent)
  KW_TRAY_EVENT(OnMouseEnter, TNotifyEvent)
  KW_TRAY_EVENT(OnMouseExit, TNotifyEvent)
  KW_TRAY_EVENT(OnMinimizeToTray, TNotifyEvent)
  KW_TRAY_EVENT(OnBalloonHintShow, TNotifyEvent)
  KW_TRAY_EVENT(OnBalloonHintHide, TNotifyEvent)
  KW_TRAY_EVENT(OnBalloonHintTimeout, TNotifyEvent)
  KW_TRAY_EVENT(OnBalloonHintClick, TNotifyEvent)
#undef KW_TRAY_EVENT

 protected:
  virtual void Click();
  virtual void DblClick();
  virtual void CycleIcon();
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseEnter();
  virtual void MouseExit();
  virtual void DoMinimizeToTray();
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  bool InitIcon();
  void IconChanged();
  void TimerCycle();
  void TimerClick();
  void MouseExitTimer();
  void HookForm();
  void UnhookForm();
  void HookFormProc(TMessage& M);
  void CopyListIcon(int Index);

  bool FEnabled = true;
  std::unique_ptr<TPicture> FIcon;
  TBitmap32 FIconBits;  // the picture handed to the tray
  UINT FIconID = 0;
  bool FIconVisible = false;
  std::string FHint;
  bool FShowHint = true;
  TPopupMenu* FPopupMenu = nullptr;
  bool FLeftPopup = false;
  TNotifyEvent FOnClick, FOnDblClick;
  TCycleEvent FOnCycle;
  TStartupEvent FOnStartup;
  TTrayMouseEvent FOnMouseDown, FOnMouseUp;
  TTrayMouseMoveEvent FOnMouseMove;
  TNotifyEvent FOnMouseEnter, FOnMouseExit, FOnMinimizeToTray, FOnBalloonHintShow, FOnBalloonHintHide,
      FOnBalloonHintTimeout, FOnBalloonHintClick;
  bool FMinimizeToTray = false;
  bool FClickStart = false, FClickReady = false;
  std::unique_ptr<TTimer> CycleTimer, ClickTimer, ExitTimer;
  int LastMoveX = 0, LastMoveY = 0;
  bool FDidExit = true;
  bool FWantEnterExitEvents = false;
  TBehavior FBehavior = bhWin95;
  bool IsDblClick = false;
  int FIconIndex = 0;
  bool FDesignPreview = false;
  TCustomImageList* FIconList = nullptr;
  bool FCycleIcons = false;
  std::uint32_t FCycleInterval = 0;
  TWinControl* FHookedForm = nullptr;
  TWndMethod OldWndProc;
  bool FBalloonPending = false;  // the next modify carries a balloon, once
  TNotifyIconData IconData;
  TKwAboutInfo FAboutInfo = aiKwSkinComponent;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace kw
