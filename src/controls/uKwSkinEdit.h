#pragma once
// A self-drawn single-line edit: its own text, caret and selection painted into the control's
// buffer (border skin, fill, items, hint text, characters, caret); keyboard, mouse, clipboard
// and input-method commits handled here; input filtered by case and by text kind; a default
// context menu in Chinese or English.
//
// Positions (CursorPos, SelStart, SelLength, MaxLength, FirstDisplayChar) count Unicode code
// points, so no character is ever split; Text is UTF-8 at the interface.
//
// Input filter grammars, one per TextKind (applied to typed, pasted and assigned text; the
// context is the text with the selection removed, the insertion point is the selection start):
//   tkAll       any text.
//   tkEN        letters A-Z a-z are kept, every other character is dropped.
//   tkNumInt    the input must be "-" or  -?[0-9]+  (else nothing is inserted); "-" is kept
//               only at the start of a text that holds no "-" yet.
//   tkNumReal   the input must be "-", "." or  -?[0-9]*\.?[0-9]*  with at least one digit;
//               characters other than "-", "." and digits are dropped; "-" as for tkNumInt;
//               a "." is refused when the text already holds one, and a second "." of the
//               input ends it.
//   tkENandNum  "-", ".", digits and letters A-Z a-z are kept, others dropped.
//
//   sections of the .cpp: layout and measuring, painting, text model, filter, keyboard,
//   mouse, clipboard and menu, input method, messages, published properties
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "src/controls/uKwItemsInEdit.h"
#include "src/framework/uKwSkinCtrls.h"
#include "src/framework/uSimpleTimer.h"
#include "src/popups/uKwSkinEditTips.h"
#include "src/resources/uKwLocateObj.h"

namespace kw {

// TEditCharCase (ecNormal, ecUpperCase, ecLowerCase) is the platform edit's, from StdCtrls.h.

// Menu tags of the default context menu.
enum : int {
  kEditMenuUndo = 1,
  kEditMenuCut = 2,
  kEditMenuCopy = 3,
  kEditMenuPaste = 4,
  kEditMenuDelete = 5,
  kEditMenuSelectAll = 6
};

// The system's default locale identifier (2052 for Simplified Chinese), from the
// environment's locale settings.
int GetSystemDefaultLCID();

class TKwSkinPngEdit : public TKwSkinCustomControl {
 public:
  explicit TKwSkinPngEdit(TComponent* AOwner);
  ~TKwSkinPngEdit() override;

  // ---- text and selection
  std::string GetText() const;
  virtual void SetText(const std::string& Value);
  int GetTextLength() const { return static_cast<int>(FChars.size()); }
  int GetCursorPos() const { return FCursorPos; }
  virtual void SetCursorPos(int Value);
  int GetSelStart() const { return std::min(FSelPoint1, FSelPoint2); }
  void SetSelStart(int Value);
  int GetSelLength() const { return std::abs(FSelPoint1 - FSelPoint2); }
  void SetSelLength(int Value);
  std::string GetSelText() const;
  virtual void SetSelText(const std::string& Value);
  int GetMaxLength() const { return FMaxLength; }
  virtual void SetMaxLength(int Value);
  int GetFirstDisplayChar() const { return FFirstDisplayChar; }
  // Copies whole characters of the selection, at most BufSize - 1 bytes, and a terminating
  // NUL into Buffer; returns the bytes copied (0 and nothing written when BufSize is 0).
  int GetSelTextBuf(char* Buffer, int BufSize) const;
  void ClearSelection();
  void SelectAll();
  void Clear();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void Undo() {}
  void ClearUndo() {}
  bool GetCanUndo() const { return false; }
  bool GetModified() const { return false; }
  void SetModified(bool) {}
  // The filtered (and re-cased) form of Value; see the grammars above.
  virtual std::string TextHandle(const std::string& Value, bool ClearText, bool ResetText);
  // The advance of the character at Index (0-based) in the drawing font.
  int GetCharAdvance(int Index) { return GetTextWidth(Index, 1); }
  // The caret position (code points before it) for the point (client coordinates).
  virtual TPoint HitTest(int XPos, int YPos);

  // ---- appearance and behaviour
  bool GetAutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }
  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool GetBorderVisible() const { return FBorderVisible; }
  void SetBorderVisible(bool Value) { FBorderVisible = Value; }
  const TKwResID& GetBorderNormal() const { return FBorderNormal; }
  void SetBorderNormal(const TKwResID& Value);
  const TKwResID& GetBorderHot() const { return FBorderHot; }
  void SetBorderHot(const TKwResID& Value);
  const std::string& GetTextHint() const { return FTextHint; }
  void SetTextHint(const std::string& Value);
  bool GetTextHintHideInKey() const { return FTextHintHideInKey; }
  void SetTextHintHideInKey(bool Value) { FTextHintHideInKey = Value; }
  TFont* GetFontHint() const { return FFontHint.get(); }
  void SetFontHint(TFont* Value) { FFontHint->Assign(Value); }
  TColor GetCursorColor() const { return FCursorColor; }
  void SetCursorColor(TColor Value) { FCursorColor = Value; }
  bool GetCursorVisible() const { return FCursorVisible; }
  void SetCursorVisible(bool Value) { FCursorVisible = Value; }
  bool GetCursorShowing() const { return FCursorShowing; }
  std::uint8_t GetSelColorAlpha() const { return FSelColorAlpha; }
  void SetSelColorAlpha(std::uint8_t Value) { FSelColorAlpha = Value; }
  TEditCharCase GetCharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  TKwTextKind GetTextKind() const { return FTextKind; }
  void SetTextKind(TKwTextKind Value);
  bool GetShowCheckBox() const { return FShowCheckBox; }
  void SetShowCheckBox(bool Value);
  bool GetChecked() const { return FChecked; }
  void SetChecked(bool Value);
  TKwEditItem* GetCheckItem() const { return FCheckItem; }
  bool GetDisableIME() const { return FDisableIME; }
  void SetDisableIME(bool Value);
  bool GetBlockWinMsg() const { return FBlockWinMsg; }
  void SetBlockWinMsg(bool Value) { FBlockWinMsg = Value; }
  bool GetHot() const { return FHot; }
  TKwEditItems* GetEdItems() const { return FItems.get(); }
  void SetEdItems(TKwEditItems* Value) { FItems->Assign(Value); }
  TKwSpaceSize* GetSpace() const { return FSpace.get(); }
  void SetSpace(TKwSpaceSize* Value) { FSpace->Assign(Value); }
  TKwSkinEditTips* GetTips() const { return FTips.get(); }
  void SetTips(TKwSkinEditTips* Value);
  int GetLeftOffset() const { return FLeftOffset; }
  int GetRightOffset() const { return FRightOffset; }
  int GetCursorXPos() const { return FCursorXPos; }
  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

  // ---- menu
  // The control's own popup menu when set, else the default one.
  TPopupMenu* GetEditPopupMenu();
  // The window that shows the hint of the item under the pointer.
  THintWindow* GetHintWindow() const { return FHintWindow.get(); }
  TPopupMenu* GetDefaultPopupMenu() const { return FDefaultPopupMenu.get(); }
  // Rebuilds the default menu's items (captions by locale, enabled by state).
  virtual void DoDefaultPopupMenuPopupUp(TObject* Sender);
  virtual void DoDefaultPopupMenu(TPopupMenu* PopupMenu);

  TKwEditItem* CreateNewItem() { return FItems->Add(); }
  // The text area's left and right edges and the text top, for the current layout.
  int TextLeft();
  int TextRight();
  int TextTop();

  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 protected:
  void DrawBody(TBitmap32* Buffer) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;
  void DoEnter() override;
  void DoExit() override;
  void DoContextPopup(TMessage& M) override;
  virtual void Change();
  virtual void CalcFirstDisplayChar();
  virtual int GetTextHeight();
  // Width of the Count characters from Index (0-based).
  virtual int GetTextWidth(int Index, int Count);
  virtual void DrawTexts(TBitmap32* B);
  virtual void DrawText(TBitmap32* B, int XPos, bool Selected, char32_t Ch, int YPos);
  virtual void DrawCursor(TBitmap32* B, int XPos);
  virtual void DrawItems(TBitmap32* B);
  virtual void DrawTextHint(TBitmap32* B);
  // Places the items and recomputes the room they reserve (LeftOffset, RightOffset).
  void LayoutItems();
  // The drawing font: Font at this control's pixels per inch.
  const TFont& DrawFont();
  int CharWidth(char32_t Ch);
  void RestartBlink();
  void UpdateCheckImages();

  bool FDisableCopy = false;
  int FLeftOffset = 0, FRightOffset = 0;
  TShiftState FShiftState;
  TSet<TMouseButton> FMouseButtons;

 private:
  void ReplaceRange(int Start, int Count, const std::u32string& With);
  void MoveCaret(int NewPos, bool Extend);
  int ItemAt(int X, int Y) const;

  std::u32string FChars;
  int FCursorPos = 0, FSelPoint1 = 0, FSelPoint2 = 0, FFirstDisplayChar = 1, FCursorXPos = 0;
  int FMaxLength = 0;
  bool FAutoSelect = true, FHot = false, FReadOnly = false, FBorderVisible = true;
  bool FShowCheckBox = false, FChecked = false, FTextHintHideInKey = false, FBlockWinMsg = false;
  bool FDisableIME = false, FCursorVisible = true, FCursorShowing = false;
  bool FCharCaseChanged = false, FTextKindChanged = false, FCMFontChanged = false;
  TKwResID FBorderNormal = "KwSkinBorderNormal", FBorderHot = "KwSkinBorderHot";
  std::string FTextHint;
  TColor FCursorColor = 0;
  std::uint8_t FSelColorAlpha = 255;
  TEditCharCase FCharCase = ecNormal;
  TKwTextKind FTextKind = tkAll;
  HIMC FHImc = nullptr;
  std::unique_ptr<TKwEditItems> FItems;
  std::unique_ptr<TKwSpaceSize> FSpace;
  std::unique_ptr<TFont> FFontHint;
  std::unique_ptr<uSimpleTimer::TSimpleTimer> FCursorTimer;
  std::unique_ptr<TKwSkinEditTips> FTips;
  std::unique_ptr<TPopupMenu> FDefaultPopupMenu;
  std::unique_ptr<THintWindow> FHintWindow;
  TKwEditItem* FCheckItem = nullptr;
  TNotifyEvent FOnChange;

  // Advances of characters at the current drawing font; dropped when the font changes.
  TFont FDrawFont;
  std::string FDrawFontKey;
  std::unordered_map<char32_t, int> FWidths;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// Frame and input-method settings a form file may carry for an edit. The edit draws its own
// skinned border and takes input-method composition by DisableIME, so these are kept and
// streamed for forms and callers that set them; they do not change drawing or input.
enum TBevelEdge : std::uint8_t { beLeft, beTop, beRight, beBottom };
using TBevelEdges = TSet<TBevelEdge>;
enum TBevelKind : std::uint8_t { bkNone, bkTile, bkSoft, bkFlat };
enum TImeMode : std::uint8_t {
  imDisable,
  imClose,
  imOpen,
  imDontCare,
  imSAlpha,
  imAlpha,
  imHira,
  imSKata,
  imKata,
  imChinese,
  imSHanguel,
  imHanguel
};

class TKwSkinEdit : public TKwSkinPngEdit {
 public:
  using TKwSkinPngEdit::TKwSkinPngEdit;

  bool GetAutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value) { FAutoSize = Value; }
  TBevelEdges GetBevelEdges() const { return FBevelEdges; }
  void SetBevelEdges(TBevelEdges Value) { FBevelEdges = Value; }
  TBevelCut GetBevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value) { FBevelInner = Value; }
  TBevelCut GetBevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value) { FBevelOuter = Value; }
  TBevelKind GetBevelKind() const { return FBevelKind; }
  void SetBevelKind(TBevelKind Value) { FBevelKind = Value; }
  int GetBevelWidth() const { return FBevelWidth; }
  // A bevel is at least one pixel wide.
  void SetBevelWidth(int Value) { FBevelWidth = Value < 1 ? 1 : Value; }
  bool GetCtl3D() const { return FCtl3D; }
  // An own Ctl3D value stops following the parent's.
  void SetCtl3D(bool Value) {
    FCtl3D = Value;
    FParentCtl3D = false;
  }
  bool GetParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool Value) {
    FParentCtl3D = Value;
    if (Value) FCtl3D = true;
  }
  bool IsCtl3DStored() const { return !FParentCtl3D; }
  TImeMode GetImeMode() const { return FImeMode; }
  void SetImeMode(TImeMode Value) { FImeMode = Value; }
  std::string GetImeName() const { return FImeName; }
  void SetImeName(const std::string& Value) { FImeName = Value; }

 private:
  bool FAutoSize = true;
  TBevelEdges FBevelEdges{beLeft, beTop, beRight, beBottom};
  TBevelCut FBevelInner = bvRaised, FBevelOuter = bvLowered;
  TBevelKind FBevelKind = bkNone;
  int FBevelWidth = 1;
  bool FCtl3D = true, FParentCtl3D = true;
  TImeMode FImeMode = imDontCare;
  std::string FImeName;
};

}  // namespace kw
