#pragma once
// TKwSkinAlphaForm: turns its borderless owner form into one per-pixel-alpha layered window.
// The look is one skin picture stretched over the form (nine blocks by thirds) with the
// caption controls painted on it; the form answers its own resize zones and is dragged by
// any spot no control takes.
//   KwAlphaFormHitTest   the eight resize zones as a pure function
//   TKwSkinAlphaForm     the component
//
// Composition never pumps messages. Requests are coalesced: a burst of control registrations
// composes once 50 ms after the last (timer 10), repaint requests of the controls once per
// pass of the message queue.
#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/vcl/Forms.h"
#include "src/forms/uKwSkinForm.h"
#include "src/framework/uKwStdCtrl.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

// The resize zone of P (window coordinates) on a Width x Height window with zones
// HitTestWidth wide; none while maximized or outside every zone.
std::optional<LRESULT> KwAlphaFormHitTest(int Width, int Height, int HitTestWidth, bool Maximized, const TPoint& P);

class TKwSkinAlphaForm : public TKwHookWindowProc {
 public:
  explicit TKwSkinAlphaForm(TComponent* AOwner);
  ~TKwSkinAlphaForm() override;

  // Published.
  TKwAboutInfo GetAbout() const { return FAboutInfo; }
  void SetAbout(TKwAboutInfo Value) { FAboutInfo = Value; }
  const TKwResID& GetBackground() const { return FBackground; }
  void SetBackground(const TKwResID& Value);
  bool GetEnabledMove() const { return FEnabledMove; }
  void SetEnabledMove(bool Value) { FEnabledMove = Value; }
  int GetHitTestWidth() const { return FHitTestWidth; }
  void SetHitTestWidth(int Value) { FHitTestWidth = Value; }

  // Public.
  // Asks for one composition at the next pass of the message queue.
  void Invalidate();
  // Composes and shows the window now; false when there was nothing to show.
  bool DrawSelf();
  void RemoveNCCtrl(TKwNCControlId Id);
  // Not owned; when set it receives a copy of every composed frame.
  TBitmap32* GetSaveBitmap() const { return SaveBitmap; }
  void SetSaveBitmap(TBitmap32* Value) { SaveBitmap = Value; }
  const std::vector<TKwNCControlId>& GetNCCtrlList() const { return FNCCtrlList; }
  // Compositions so far.
  int GetComposeCount() const { return FComposeCount; }

 protected:
  void NewWndProc(TMessage& Message) override;

 private:
  HWND Wnd() const;
  // Adds the layered style when the window lacks it; true when it had to.
  bool MakeLayered();
  bool DoNCLButton(bool Down);
  // Composes into Dest (W x H, straight alpha): the picture, then the caption controls.
  bool Compose(TBitmap32& Dest);

  std::vector<TKwNCControlId> FNCCtrlList;  // ids: a control that is gone is skipped
  TKwResID FBackground = "KwSkinPreview_bkg";
  bool FEnabledMove = true;
  int FHitTestWidth = 10;
  TBitmap32* SaveBitmap = nullptr;
  TKwAboutInfo FAboutInfo = aiKwSkinComponent;
  TBitmap32 FFrame;
  HBITMAP FPushBitmap = nullptr;
  HDC FPushDC = nullptr;
  bool FComposeQueued = false;
  bool FComposing = false;
  int FComposeCount = 0;
};

}  // namespace kw
