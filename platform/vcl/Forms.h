#pragma once
// Forms and the application.
//   TScrollingWinControl  a windowed container (scroll ranges are kept, not drawn)
//   TCustomForm, TForm    top-level windows: border, state, style, alpha, focus, modal loop
//   TMonitor, TScreen     monitors, pixels per inch, forms, active form and control, cursors
//   TApplication          the message loop, main form, idle, hints
//   Form files            reading forms and data modules from text or binary form streams
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Controls.h"

namespace kw {

class TBitmap32;

class TTimer;

class TScrollingWinControl : public TWinControl {
 public:
  explicit TScrollingWinControl(TComponent* AOwner);
  bool GetAutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool Value) { FAutoScroll = Value; }

 private:
  bool FAutoScroll = false;
};

enum TBorderIcon : std::uint8_t { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
enum TWindowState : std::uint8_t { wsNormal, wsMinimized, wsMaximized };
enum TFormStyle : std::uint8_t { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TPosition : std::uint8_t {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum TCloseAction : std::uint8_t { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TMonitor : public TObject {
 public:
  TMonitor(HMONITOR Handle, int Index) : FHandle(Handle), FMonitorNum(Index) {}
  HMONITOR GetHandle() const { return FHandle; }
  int GetMonitorNum() const { return FMonitorNum; }
  TRect GetBoundsRect() const;
  TRect GetWorkareaRect() const;
  bool GetPrimary() const;
  int GetPixelsPerInch() const;
  int GetLeft() const { return GetBoundsRect().Left; }
  int GetTop() const { return GetBoundsRect().Top; }
  int GetWidth() const { return GetBoundsRect().Width(); }
  int GetHeight() const { return GetBoundsRect().Height(); }

 private:
  HMONITOR FHandle;
  int FMonitorNum;
};

class TCustomForm : public TScrollingWinControl {
 public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;

  TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons GetBorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  TWindowState GetWindowState() const;
  void SetWindowState(TWindowState Value);
  TFormStyle GetFormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value);
  TPosition GetPosition() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  bool GetAlphaBlend() const { return FAlphaBlend; }
  void SetAlphaBlend(bool Value);
  BYTE GetAlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(BYTE Value);
  bool GetTransparentColor() const { return FTransparentColor; }
  void SetTransparentColor(bool Value);
  TColor GetTransparentColorValue() const { return FTransparentColorValue; }
  void SetTransparentColorValue(TColor Value);
  TWinControl* GetActiveControl() const { return FActiveControl; }
  // Focuses Value when the form is shown; raises EInvalidOperation when it cannot be focused.
  void SetActiveControl(TWinControl* Value);
  bool GetKeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }
  TModalResult GetModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  bool GetScaled() const { return FScaled; }
  void SetScaled(bool Value) { FScaled = Value; }
  int GetPixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }
  TMonitor* GetMonitor() const;
  bool GetActive() const { return FActive; }

  void Show();
  void Hide() { SetVisible(false); }
  // Asks OnCloseQuery, then OnClose decides: hide (the default), free, minimize or nothing.
  void Close();
  bool CloseQuery();
  // Runs a nested message loop until ModalResult is set; other forms are disabled meanwhile.
  // A loop whose input ran dry (a headless script that ended) returns mrCancel.
  TModalResult ShowModal();
  bool IsModal() const { return FModal; }
  // Destroys the form once the messages now pending are handled.
  void Release();

  // Focus bookkeeping called by the controls.
  void FocusControl(TWinControl* Control);
  void SetFocusedControl(TWinControl* Control);
  void DefocusControl(TWinControl* Control);
  void ControlRemoved(TWinControl* Control);
  bool SetFocusedControlPending() const { return false; }
  void SetFocus() override;
  bool CanFocus() const override;

  TRect GetClientRect() const override;
  TPoint GetClientOrigin() const override;
  bool GetShowing() const override { return FShowing; }

  const TCloseEvent& GetOnClose() const { return FOnClose; }
  void SetOnClose(TCloseEvent Value) { FOnClose = std::move(Value); }
  const TCloseQueryEvent& GetOnCloseQuery() const { return FOnCloseQuery; }
  void SetOnCloseQuery(TCloseQueryEvent Value) { FOnCloseQuery = std::move(Value); }
  const TNotifyEvent& GetOnShow() const { return FOnShow; }
  void SetOnShow(TNotifyEvent Value) { FOnShow = std::move(Value); }
  const TNotifyEvent& GetOnHide() const { return FOnHide; }
  void SetOnHide(TNotifyEvent Value) { FOnHide = std::move(Value); }
  const TNotifyEvent& GetOnActivate() const { return FOnActivate; }
  void SetOnActivate(TNotifyEvent Value) { FOnActivate = std::move(Value); }
  const TNotifyEvent& GetOnDeactivate() const { return FOnDeactivate; }
  void SetOnDeactivate(TNotifyEvent Value) { FOnDeactivate = std::move(Value); }
  const TNotifyEvent& GetOnCreate() const { return FOnCreate; }
  void SetOnCreate(TNotifyEvent Value) { FOnCreate = std::move(Value); }
  const TNotifyEvent& GetOnDestroy() const { return FOnDestroy; }
  void SetOnDestroy(TNotifyEvent Value) { FOnDestroy = std::move(Value); }

  // Components that follow the form listen here and leave the application's own OnClose
  // and OnShow alone. Listeners run after the application's handler, in the order added;
  // the id removes a listener again.
  int AddCloseListener(TCloseEvent Listener);
  int AddShowListener(TNotifyEvent Listener);
  void RemoveListener(int Id);

  void Dispatch(TMessage& Message) override;
  void Loaded() override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void ShowingChanged() override;
  void UpdateShowing();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& Action);
  void ApplyLayered();
  void ApplyPosition();
  void CreateParamsNoParent(TCreateParams& Params);

  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TWindowState FWindowState = wsNormal;
  TFormStyle FFormStyle = fsNormal;
  TPosition FPosition = poDesigned;
  bool FAlphaBlend = false;
  BYTE FAlphaBlendValue = 255;
  bool FTransparentColor = false;
  TColor FTransparentColorValue = 0;
  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;
  bool FKeyPreview = false;
  TModalResult FModalResult = mrNone;
  bool FModal = false;
  bool FScaled = true;
  int FPixelsPerInch = 96;
  bool FActive = false;
  bool FShowingForm = false;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  TNotifyEvent FOnShow, FOnHide, FOnActivate, FOnDeactivate, FOnCreate, FOnDestroy;
  TCloseEvent FOnClose;
  TCloseQueryEvent FOnCloseQuery;
  // Calls each listener that is still listed when its turn comes: a listener may remove
  // itself or others.
  template <class L, class F>
  static void CallListeners(const std::vector<std::pair<int, L>>& List, F Call) {
    std::vector<int> ids;
    for (const auto& e : List) ids.push_back(e.first);
    for (int id : ids)
      for (const auto& e : List)
        if (e.first == id) {
          L copy = e.second;
          Call(copy);
          break;
        }
  }
  std::vector<std::pair<int, TCloseEvent>> FCloseListeners;
  std::vector<std::pair<int, TNotifyEvent>> FShowListeners;
  int FNextListener = 1;
};

class TForm : public TCustomForm {
 public:
  explicit TForm(TComponent* AOwner);
};

// Reads a form's own stream into an existing form or data module. Text or binary streams are
// accepted; events bind to Handlers (the global table when null).
void ReadForm(TComponent* Instance, TStream& Stream, const TEventHandlers* Handlers = nullptr);
void ReadFormFromText(TComponent* Instance, std::string_view Text, const TEventHandlers* Handlers = nullptr);
void ReadFormFromFile(TComponent* Instance, const std::string& FileName, const TEventHandlers* Handlers = nullptr);
// Reads the embedded resource named after Instance's class in upper case.
void ReadFormFromResource(TComponent* Instance, const TEventHandlers* Handlers = nullptr);

// ---- screen --------------------------------------------------------------------------------

class TScreen : public TComponent {
 public:
  explicit TScreen(TComponent* AOwner);
  ~TScreen() override;

  int GetPixelsPerInch() const;
  int GetWidth() const;
  int GetHeight() const;
  int GetMonitorCount() const;
  TMonitor* GetMonitor(int Index) const;
  TMonitor* MonitorFromWindow(HWND Wnd) const;
  TRect GetWorkAreaRect() const;
  TRect GetDesktopRect() const;
  int GetFormCount() const { return static_cast<int>(FForms.size()); }
  TCustomForm* GetForm(int Index) const { return FForms[Index]; }
  TCustomForm* GetActiveForm() const { return FActiveForm; }
  TWinControl* GetActiveControl() const { return FActiveForm ? FActiveForm->GetActiveControl() : nullptr; }
  TCursor GetCursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  // Cursor handles by library cursor number (stock shapes are filled in on first use).
  HCURSOR GetCursors(TCursor Index) const;
  void SetCursors(TCursor Index, HCURSOR Handle) { FCursors[Index] = Handle; }

  void AddForm(TCustomForm* Form);
  void RemoveForm(TCustomForm* Form);
  void SetActiveForm(TCustomForm* Form);

  const TNotifyEvent& GetOnActiveFormChange() const { return FOnActiveFormChange; }
  void SetOnActiveFormChange(TNotifyEvent Value) { FOnActiveFormChange = std::move(Value); }

 private:
  void RefreshMonitors() const;
  std::vector<TCustomForm*> FForms;
  TCustomForm* FActiveForm = nullptr;
  TCursor FCursor = crDefault;
  mutable std::map<int, HCURSOR> FCursors;
  mutable std::vector<std::unique_ptr<TMonitor>> FMonitors;
  TNotifyEvent FOnActiveFormChange;
};

// ---- application -----------------------------------------------------------------------

class THintWindow;
using TMessageEvent = std::function<void(MSG& Msg, bool& Handled)>;
using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
struct THintInfo {
  TControl* HintControl = nullptr;
  TPoint CursorPos;
  std::string HintStr;
  int HideTimeout = 0;
};
using TShowHintEvent = std::function<void(std::string& HintStr, bool& CanShow, THintInfo& HintInfo)>;

// The hint window: a borderless top-level window showing one text.
class THintWindow : public TCustomControl {
 public:
  explicit THintWindow(TComponent* AOwner);
  virtual TRect CalcHintRect(int MaxWidth, const std::string& Hint);
  virtual void ActivateHint(const TRect& Rect, const std::string& Hint);
  void ReleaseHandle();

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
};
using THintWindowClass = std::function<THintWindow*(TComponent* Owner)>;

class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  // Gives the default window frame its caption text through the canvas, and hands the
  // application's icon to the window system.
  void Initialize();
  // Creates a form owned by the application; the first one becomes the main form.
  template <typename T>
  T* CreateForm() {
    auto* f = new T(this);
    if (!FMainForm) FMainForm = f;
    return f;
  }
  void Run();
  void ProcessMessages();
  // Handles one message, or waits for the next; runs idle work when the queue is empty.
  void HandleMessage();
  // Handles one message, waiting when none is queued; false when no message can come any
  // more (WM_QUIT, or a driver whose input ran dry).
  bool PumpOne();
  void Terminate();
  bool GetTerminated() const { return FTerminated; }
  TCustomForm* GetMainForm() const { return FMainForm; }
  void SetMainForm(TCustomForm* Value) { FMainForm = Value; }
  const std::string& GetTitle() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }
  // The icon desktops show for the application's windows, one bitmap per size; the toolkit's
  // own mark until set. Setting it (copies are kept) hands it to the window system at once;
  // an empty list brings the toolkit's mark back.
  std::vector<const TBitmap32*> GetIcon() const;
  void SetIcon(const std::vector<const TBitmap32*>& Sizes);

  const TMessageEvent& GetOnMessage() const { return FOnMessage; }
  void SetOnMessage(TMessageEvent Value) { FOnMessage = std::move(Value); }
  const TIdleEvent& GetOnIdle() const { return FOnIdle; }
  void SetOnIdle(TIdleEvent Value) { FOnIdle = std::move(Value); }
  const TShowHintEvent& GetOnShowHint() const { return FOnShowHint; }
  void SetOnShowHint(TShowHintEvent Value) { FOnShowHint = std::move(Value); }

  // Hints: the pointer resting HintPause ms on a control with ShowHint shows its hint; it hides
  // after HintHidePause ms or when the pointer leaves.
  int GetHintPause() const { return FHintPause; }
  void SetHintPause(int Value) { FHintPause = Value; }
  int GetHintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(int Value) { FHintHidePause = Value; }
  bool GetShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  const THintWindowClass& GetHintWindowClass() const { return FHintWindowClass; }
  void SetHintWindowClass(THintWindowClass Value) { FHintWindowClass = std::move(Value); }
  void ActivateHint(const TPoint& CursorPos);
  void CancelHint();
  void HintMouseMessage(TControl* Control);
  THintWindow* GetHintWindow() const { return FHintWindow; }
  TControl* GetHintControl() const { return FHintControl; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  bool ProcessMessage(MSG& Msg);
  void Idle();
  void HintTimerExpired();
  void StartHintTimer(int Interval, int Kind);
  void StopHintTimer();

  void ApplyIcon() const;

  TCustomForm* FMainForm = nullptr;
  bool FTerminated = false;
  std::string FTitle;
  std::vector<std::unique_ptr<TBitmap32>> FIcon;  // empty: the toolkit's mark
  TMessageEvent FOnMessage;
  TIdleEvent FOnIdle;
  TShowHintEvent FOnShowHint;
  int FHintPause = 500;
  int FHintHidePause = 2500;
  bool FShowHint = true;
  THintWindowClass FHintWindowClass;
  THintWindow* FHintWindow = nullptr;
  TControl* FHintControl = nullptr;
  TTimer* FHintTimer = nullptr;
  int FHintTimerKind = 0;  // 1 = show when it fires, 2 = hide
};

// The process's application and screen: thin accessors over replaceable objects.
TApplication* GetApplication();
TScreen* GetScreen();
// Installs new ones (tests do this per case); the previous objects are destroyed.
void SetApplication(std::unique_ptr<TApplication> App);
void SetScreen(std::unique_ptr<TScreen> Screen);

}  // namespace kw
