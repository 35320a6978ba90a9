#pragma once
// TKwFormLayerBorder: a picture frame around a skinned form, drawn by four layered windows
// (left, top, right, bottom) kept directly below the form. Each window shows one slice of
// one skin image stretched (nine-block) or tiled to the form's size plus the frame size.
//
//   TKwBorderSize        four lengths, one per side
//   KwBorderLayout       the canvas size and the source rectangle of each slice (pure)
//   KwBorderWindowPos    where each window goes for a form rectangle (pure)
//   TkwFormLayerWindow   one slice window: click-through decoration, or (opaque) the frame
//                        that takes presses and moves the form
//   TKwFormLayerBorder   the component
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/vcl/Forms.h"
#include "src/forms/uKwSkinForm.h"
#include "src/forms/uKwSkinFormShadow.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

enum TKwStretchKind : std::uint8_t { skAuto, skTile };
enum TkwFormLayerBorderType : std::uint8_t { kpflLeft, kpflTop, kpflRight, kpflBottom };

constexpr const char* LAYER_BORDER_CLASS = "TkwFormLayerWindow";

class TKwBorderSize : public TPersistent {
 public:
  TKwBorderSize() = default;
  TKwBorderSize(int L, int T, int R, int B) : FRight(R), FBottom(B), FTop(T), FLeft(L) {}
  void Assign(TPersistent* Source) override;
  int GetLeft() const { return FLeft; }
  void SetLeft(int Value) { FLeft = Value; }
  int GetTop() const { return FTop; }
  void SetTop(int Value) { FTop = Value; }
  int GetRight() const { return FRight; }
  void SetRight(int Value) { FRight = Value; }
  int GetBottom() const { return FBottom; }
  void SetBottom(int Value) { FBottom = Value; }
  int Width() const { return FLeft + FRight; }
  int Height() const { return FTop + FBottom; }

 private:
  int FRight = 8, FBottom = 8, FTop = 8, FLeft = 8;
};

// The slices of a W x H form: the canvas size, each slice's size, and the canvas rectangle
// it is copied from (clipped to the canvas; rows outside stay transparent), by border type.
struct TKwBorderLayout {
  int CanvasW = 0, CanvasH = 0;
  std::array<TPoint, 4> SliceSize{};  // X = width, Y = height
  std::array<TRect, 4> Source{};      // canvas rectangle copied to the slice's top-left
};
TKwBorderLayout KwBorderLayout(int W, int H, const TKwBorderSize& Size, const TKwBorderSize& Inflate, bool Transparent);
// Screen position of a window for a form at (X, Y) of W x H; TopHeight is the top slice's.
TPoint KwBorderWindowPos(TkwFormLayerBorderType Type, int X, int Y, int W, int H, const TKwBorderSize& Size,
                         const TKwBorderSize& Inflate, int TopHeight, bool Transparent);

class TKwFormLayerBorder;

class TkwFormLayerWindow {
 public:
  TkwFormLayerWindow(TKwFormLayerBorder* AOwner, bool ATransparent, TCustomForm* AForm);
  TkwFormLayerWindow(const TkwFormLayerWindow&) = delete;
  TkwFormLayerWindow& operator=(const TkwFormLayerWindow&) = delete;
  ~TkwFormLayerWindow();

  // AFlag 0 draws the slice; anything else (or a hidden window) draws it fully transparent.
  void DrawSelf(int AFlag);
  void DoShow();
  void DoHide();
  bool IsHided() const { return FHided; }
  void SetBorderType(TkwFormLayerBorderType Value) { FBorderType = Value; }
  TkwFormLayerBorderType GetBorderType() const { return FBorderType; }
  void SetDrag(bool Value) { FDrag = Value; }
  bool DoNCLButton(bool Down);
  HWND GetHandle() const { return FWnd; }
  LRESULT WndProc(UINT Msg, WPARAM W, LPARAM L);

 private:
  HWND FWnd = nullptr;
  bool FTransparent;
  TkwFormLayerBorderType FBorderType = kpflLeft;
  bool FDrag = true;
  bool FHided = false;
  TKwFormLayerBorder* FOwner;
  TCustomForm* FForm;
  TKwLayeredPush FPush;
};

bool CompareSide(TkwFormLayerBorderType BorderType, int SideKind);

class TKwFormLayerBorder : public TComponent {
 public:
  explicit TKwFormLayerBorder(TComponent* AOwner);
  ~TKwFormLayerBorder() override;

  // Published.
  TKwAboutInfo GetAbout() const { return FAboutInfo; }
  void SetAbout(TKwAboutInfo Value) { FAboutInfo = Value; }
  bool GetDragEnabled() const { return FDragEnabled; }
  void SetDragEnabled(bool Value) { FDragEnabled = Value; }
  TKwStretchKind GetStretchKind() const { return FStretchKind; }
  void SetStretchKind(TKwStretchKind Value);
  const TKwResID& GetImage() const { return FImage; }
  void SetImage(const TKwResID& Value);
  TKwBorderSize* GetSize() const { return FSize.get(); }
  void SetSize(TKwBorderSize* Value);
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  TKwBorderSize* GetInflateSize() const { return FInflateSize.get(); }
  void SetInflateSize(TKwBorderSize* Value);

  // Operations the skinned form calls.
  void InitFrame(TCustomForm* AForm);
  void InitFrameImages(int AWidth, int AHeight);
  void Show(int X, int Y, int AWidth, int AHeight);
  void Show();
  void Hide();
  void ShowWithForm(const std::vector<TKwNCControlId>& NCItems);
  void SetBounds(int X, int Y, int AWidth, int AHeight);
  void SetBoundsWithForm();
  void MoveWithForm(int ALeft, int ATop);
  void Minimizing();
  void Restoring();
  void ReAlign();
  HWND OwnerHandle() const;
  void SetAlphaBlend();
  void CheckFormAlpha(bool AUpdate);
  void FreeLayerWindow();

  // State the windows and the tests look at.
  TBitmap32* GetSlice(TkwFormLayerBorderType Type) const { return FSlices[Type].get(); }
  TkwFormLayerWindow* GetWindow(TkwFormLayerBorderType Type) const { return FWindows[Type].get(); }
  TCustomForm* GetForm() const { return FForm; }
  const std::vector<TKwNCControlId>& GetNCCtrlList() const { return FNCCtrlList; }
  bool GetVisible() const { return FVisible; }
  bool GetHidden() const { return FHide; }
  bool GetMinimized() const { return FMinimized; }
  bool GetFormClosed() const { return FFormClosed; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  bool FormMinimized() const;
  bool FormMaximized() const;
  bool WindowsExist() const;
  void DrawAll();
  void PlaceWindows(int X, int Y, int W, int H);
  void ForgetForm();

  TKwAboutInfo FAboutInfo = aiKwSkinComponent;
  TKwStretchKind FStretchKind = skAuto;
  bool FTransparent = true;
  bool FMinimized = false;
  bool FDragEnabled = true;
  bool FHide = false;
  bool FFormClosed = false;
  std::vector<TKwNCControlId> FNCCtrlList;
  int FBorderEmbedOffset = 2;
  std::unique_ptr<TKwBorderSize> FInflateSize = std::make_unique<TKwBorderSize>(5, 5, -5, -5);
  bool FNeedReCreateLayerWindow = true;
  bool FInited = false;
  int FCloseListener = 0, FShowListener = 0;
  TCustomForm* FForm = nullptr;
  int FWidth = 0, FHeight = 0;
  int FBuiltW = -1, FBuiltH = -1;
  std::array<std::unique_ptr<TBitmap32>, 4> FSlices;
  TKwResID FImage = "KwSkinSlider_Aio_light_bkg";
  std::unique_ptr<TKwBorderSize> FSize = std::make_unique<TKwBorderSize>();
  std::array<std::unique_ptr<TkwFormLayerWindow>, 4> FWindows;
  bool FVisible = false;
  bool FPlacing = false;
};

}  // namespace kw
