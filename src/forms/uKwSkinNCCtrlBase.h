#pragma once
// Caption controls: non-visual components owned by a form that live in the title band of its
// skinned frame. They know their rectangle in window coordinates, paint into the form's title
// buffer and react to the non-client mouse messages the form engine hands them.
//   TNCCtrlPos          position: left or right aligned, scaled with the form's pixels per inch
//   TNCTimerHub         one 100 ms timer for every caption control: retries the registration
//                       and clears the hover state once the pointer left the form
//   TKwSkinNCCtrlBase   the base: registration by id, hover tracking, Invalidate
#include <cstdint>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/vcl/Forms.h"
#include "src/forms/uKwSkinForm.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

class TTimer;

enum TNCCtrlAlign : std::uint8_t { caLeft, caRight };
enum TSideKind : std::uint8_t { skdTop, skdBottom, skdLeft, skdRight };

class TNCCtrlPos : public TPersistent {
 public:
  explicit TNCCtrlPos(TCustomForm* Form) : FForm(Form) {}
  void Assign(TPersistent* Source) override;

  // Window coordinates of the control's left and top edge.
  virtual int GetX() const;
  virtual int GetY() const;
  virtual int GetHeight() const { return FHeight; }
  virtual int GetWidth() const { return FWidth; }
  int GetDisplayWidth() const;
  int GetDisplayHeight() const;

  TNCCtrlAlign GetAlign() const { return FAlign; }
  void SetAlign(TNCCtrlAlign Value);
  int GetXValue() const { return FXValue; }
  void SetXValue(int Value);
  int GetYValue() const { return FYValue; }
  void SetYValue(int Value);
  bool GetUseDefault() const { return FUseDefault; }
  void SetUseDefault(bool Value) { FUseDefault = Value; }
  void SetWidth(int Value) { FWidth = Value; }
  void SetHeight(int Value) { FHeight = Value; }
  void Lock() { FLocked = true; }
  void UnLock() { FLocked = false; }
  const TNotifyEvent& GetOnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

 protected:
  virtual void DoChanged();

 private:
  int FWidth = 25, FYValue = 0, FHeight = 25, FXValue = 0;
  TNCCtrlAlign FAlign = caLeft;
  TCustomForm* FForm;
  bool FUseDefault = false;
  bool FLocked = false;
  TNotifyEvent FOnChanged;
};

class TKwSkinNCCtrlBase;

class TNCTimerHub : public TObject {
 public:
  TNCTimerHub();
  ~TNCTimerHub() override;
  void Add(TKwSkinNCCtrlBase* Control) { FList.push_back(Control); }
  void Remove(TKwSkinNCCtrlBase* Control);
  bool Empty() const { return FList.empty(); }
  void OnTick(TObject* Sender);

 private:
  TTimer* FTimer;
  std::vector<TKwSkinNCCtrlBase*> FList;  // not owned
};

class TKwSkinNCCtrlBase : public TComponent, public IKwNCControl {
 public:
  explicit TKwSkinNCCtrlBase(TComponent* AOwner);
  ~TKwSkinNCCtrlBase() override;

  TKwNCControlId GetId() const { return FId; }
  // At run time: the form repaints this control's rectangle of its title band.
  void Invalidate();
  // Takes the control out of its form's list.
  void RemoveSelf();
  // Window coordinates (right and bottom exclusive).
  virtual TRect GetRect() const;
  // The stored size: a strip's frames already come at the form's pixels per inch.
  virtual int GetWidth() const { return FPos->GetWidth(); }
  virtual int GetHeight() const { return FPos->GetHeight(); }

  // IKwNCControl.
  TKwNCControlId GetNCId() const override { return FId; }
  void Paint(TBitmap32* Canvas) override;
  void NCMouseMove(const TPoint& CursorPos) override;
  void LMouseDown() override;
  void LMouseUp() override;
  void DPIChanged() override;
  bool GetVisible() const override { return FVisible; }
  bool GetMouseEnter() const override { return FMouseEnter; }
  TRect GetNCRect() const override { return GetRect(); }
  void SetHooked(bool Value) override { FHooked = Value; }
  void SetParentObject(TKwSkinForm* Value) override { FParentObject = Value; }
  virtual void DoTimer(TObject* Sender);

  // Published.
  TKwAboutInfo GetAbout() const { return FAboutInfo; }
  void SetAbout(TKwAboutInfo Value) { FAboutInfo = Value; }
  TSideKind GetPutSide() const { return FPutSide; }
  void SetPutSide(TSideKind Value) { FPutSide = Value; }
  TNCCtrlPos* GetPos() const { return FPos.get(); }
  void SetPos(TNCCtrlPos* Value);
  const TNotifyEvent& GetOnLMouseDown() const { return FOnLMouseDown; }
  void SetOnLMouseDown(TNotifyEvent Value) { FOnLMouseDown = std::move(Value); }
  const TNotifyEvent& GetOnLMouseUp() const { return FOnLMouseUp; }
  void SetOnLMouseUp(TNotifyEvent Value) { FOnLMouseUp = std::move(Value); }
  const TNotifyEvent& GetOnMouseEnter() const { return FOnMouseEnter; }
  void SetOnMouseEnter(TNotifyEvent Value) { FOnMouseEnter = std::move(Value); }
  const TNotifyEvent& GetOnMouseLeave() const { return FOnMouseLeave; }
  void SetOnMouseLeave(TNotifyEvent Value) { FOnMouseLeave = std::move(Value); }
  const TKwDPIChangedEvent& GetOnDPIChanged() const { return FOnDPIChanged; }
  void SetOnDPIChanged(TKwDPIChangedEvent Value) { FOnDPIChanged = std::move(Value); }
  const std::string& GetHint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  void SetVisible(bool Value);

  // Public.
  std::int32_t GetData() const { return FData; }
  void SetData(std::int32_t Value) { FData = Value; }
  TKwSkinForm* GetParentObject() const { return FParentObject; }
  TPoint GetClientRectOffset() const { return FClientRectOffset; }
  void SetClientRectOffset(TPoint Value) { FClientRectOffset = Value; }
  TCustomForm* GetForm() const { return FForm; }
  bool GetHooked() const { return FHooked; }

 protected:
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void MouseMove() {}
  bool IsMaximizedForm() const;
  // The hint window while the hint shows; made by the application's hint window class.
  THintWindow* GetHintWindow() const { return FHintWindow.get(); }
  void ShowHint();
  void HideHint();

  TKwSkinForm* FParentObject = nullptr;
  bool FMouseEnter = false;
  TCustomForm* FForm = nullptr;

 private:
  std::unique_ptr<THintWindow> FHintWindow;
  std::unique_ptr<TNCCtrlPos> FPos;
  TKwAboutInfo FAboutInfo = aiKwSkinComponent;
  TNotifyEvent FOnLMouseDown, FOnLMouseUp, FOnMouseEnter, FOnMouseLeave;
  TKwDPIChangedEvent FOnDPIChanged;
  std::string FHint;
  TPoint FClientRectOffset;
  bool FVisible = true;
  std::int32_t FData = 0;
  TPoint FOldPos;
  TSideKind FPutSide = skdTop;
  bool FHooked = false;
  TKwNCControlId FId = 0;
};

}  // namespace kw
