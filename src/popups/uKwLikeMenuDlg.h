#pragma once
// Makes a popup window behave like an open menu: while armed, a press anywhere outside the
// window's client area (other applications included) or the window losing activation raises
// OnMouseClickOutside, on which the owner closes the window. A 20 ms watch captures the
// pointer whenever it is outside the window, so the press outside reaches the window first
// (on X11 the capture is a pointer grab), and releases it when the pointer comes back, so the
// window's own controls get the mouse normally.
#include <memory>

#include "platform/classes/Classes.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

class TKwLikeMenuDlg : public TComponent {
 public:
  explicit TKwLikeMenuDlg(TComponent* AOwner);
  ~TKwLikeMenuDlg() override;

  // Arms the dialog for DestWin (the owner calls it when its popup shows). A control watched
  // before gets its window procedure back.
  void Capture(TWinControl* DestWin);
  // Disarms and raises OnMouseClickOutside.
  void Stop();
  // Whether the pointer lies inside the watched control's client rectangle.
  bool MouseIn() const;

  bool GetAnyClickCancel() const { return FAnyClickCancel; }
  void SetAnyClickCancel(bool Value) { FAnyClickCancel = Value; }
  const TNotifyEvent& GetOnMouseClickOutside() const { return FOnMouseClickOutside; }
  void SetOnMouseClickOutside(TNotifyEvent Value) { FOnMouseClickOutside = std::move(Value); }
  TKwAboutInfo GetAbout() const { return FAboutInfo; }
  void SetAbout(TKwAboutInfo Value) { FAboutInfo = Value; }

  bool IsArmed() const { return FDestWin && !FStop; }
  bool HoldsCapture() const { return FCaptured; }
  TWinControl* GetDestWin() const { return FDestWin; }

 protected:
  virtual void NewWndProc(TMessage& Message);
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void OutsideCaptureTimer();
  void DoStopTimer();
  void ReleaseWatched();
  void ReleaseOurCapture();

  TCustomForm* FOwnerForm = nullptr;
  std::unique_ptr<TTimer> FOutsideCapture;
  std::unique_ptr<TTimer> FDoStop;
  TWinControl* FDestWin = nullptr;
  TNotifyEvent FOnMouseClickOutside;
  TWndMethod FOldWindowProc;
  bool FCaptured = false;
  bool FStop = false;
  bool FAnyClickCancel = false;
  TKwAboutInfo FAboutInfo = aiKwSkinComponent;
  // Expires with this object, so code running after an event can tell it is gone.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace kw
