#pragma once
// Standard controls the gallery and the form files use: TLabel, TButton, TCheckBox, and the
// edit family (TCustomEdit, TEdit; TMemo in Memo.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"

namespace kw {

class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* AOwner);
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool GetAutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TWinControl* GetFocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  void Dispatch(TMessage& Message) override;

 protected:
  void Paint() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void AdjustBounds();

 private:
  TAlignment FAlignment = taLeftJustify;
  bool FTransparent = false;
  bool FWordWrap = false;
  bool FAutoSize = true;
  TWinControl* FFocusControl = nullptr;
};

// The character after '&' in Caption, lower case; 0 when there is none.
char32_t AcceleratorOf(const std::string& Caption);

class TButton : public TCustomControl {
 public:
  explicit TButton(TComponent* AOwner);
  bool GetDefault() const { return FDefault; }
  void SetDefault(bool Value);
  bool GetCancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  TModalResult GetModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  void Click() override;
  void Dispatch(TMessage& Message) override;
  bool GetDown() const { return FDown; }

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  // The button Enter presses: the focused button, else the default one.
  bool IsActive() const;

 private:
  bool FDefault = false;
  bool FCancel = false;
  bool FDown = false;
  TModalResult FModalResult = mrNone;
};

class TCheckBox : public TCustomControl {
 public:
  explicit TCheckBox(TComponent* AOwner);
  bool GetChecked() const { return FChecked; }
  void SetChecked(bool Value);
  void Click() override;
  void Dispatch(TMessage& Message) override;

 protected:
  void Paint() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;

 private:
  bool FChecked = false;
};

// ---- the edit family ------------------------------------------------------------------------

enum TEditCharCase : std::uint8_t { ecNormal, ecUpperCase, ecLowerCase };
enum TScrollStyle : std::uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

// Edit-control messages and the notifications an edit sends its parent (WM_COMMAND, code in
// the high word). Positions in these messages count code points.
constexpr UINT EM_GETSEL = 0x00B0, EM_SETSEL = 0x00B1, EM_GETRECT = 0x00B2, EM_SCROLL = 0x00B5, EM_LINESCROLL = 0x00B6,
               EM_SCROLLCARET = 0x00B7, EM_GETMODIFY = 0x00B8, EM_SETMODIFY = 0x00B9, EM_GETLINECOUNT = 0x00BA,
               EM_LINEINDEX = 0x00BB, EM_LINELENGTH = 0x00C1, EM_REPLACESEL = 0x00C2, EM_GETLINE = 0x00C4,
               EM_LIMITTEXT = 0x00C5, EM_CANUNDO = 0x00C6, EM_UNDO = 0x00C7, EM_LINEFROMCHAR = 0x00C9,
               EM_SETPASSWORDCHAR = 0x00CC, EM_EMPTYUNDOBUFFER = 0x00CD, EM_GETFIRSTVISIBLELINE = 0x00CE,
               EM_SETREADONLY = 0x00CF, EM_GETPASSWORDCHAR = 0x00D2, EM_GETLIMITTEXT = 0x00D5, EM_POSFROMCHAR = 0x00D6,
               EM_CHARFROMPOS = 0x00D7;
constexpr UINT WM_CUT = 0x0300, WM_COPY = 0x0301, WM_PASTE = 0x0302, WM_CLEAR = 0x0303, WM_UNDO = 0x0304;
constexpr WORD EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300, EN_UPDATE = 0x0400, EN_MAXTEXT = 0x0501,
               EN_HSCROLL = 0x0601, EN_VSCROLL = 0x0602;

// The editing engine shared by TEdit and TMemo: UTF-8 text, caret and selection on code point
// boundaries, keys, mouse, clipboard, undo, limits, case, password masking, the caret blink,
// the input method's composition window and the context menu. Layout (which bytes form each
// visible line) is the descendant's; everything else works on that layout.
class TCustomEdit : public TCustomControl {
 public:
  explicit TCustomEdit(TComponent* AOwner);
  ~TCustomEdit() override;

  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // Limit in characters (code points); 0: none. Text set by the program is not cut.
  int GetMaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value);
  char32_t GetPasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char32_t Value);
  // The form-file form: one character, empty for none.
  std::string GetPasswordCharString() const;
  void SetPasswordCharString(const std::string& Value);
  TEditCharCase GetCharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  bool GetHideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool GetAutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

  // Selection in characters.
  int GetSelStart() const;
  void SetSelStart(int Value);
  int GetSelLength() const;
  void SetSelLength(int Value);
  std::string GetSelText() const;
  // Replaces the selection as typing would (limits and case apply, undoable).
  void SetSelText(const std::string& Value);
  void SelectAll();
  void ClearSelection();
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  void Undo();
  bool CanUndo() const { return FUndoDepth > 0; }
  void ClearUndo();
  bool GetModified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }
  int GetTextLength() const { return FLength; }  // characters
  // Caret position in characters, and where it is drawn (client coordinates).
  int GetCaretPos() const;
  TPoint GetCaretPoint();
  // The character nearest a client point.
  int CharFromPoint(const TPoint& P);
  TPoint PointFromChar(int Index);

  void Dispatch(TMessage& Message) override;
  // Nothing is repainted while WM_SETREDRAW switched drawing off.
  void Invalidate() override;

 protected:
  struct TLine {
    std::size_t Start = 0, End = 0;  // bytes; End excludes the line break
  };
  // ---- layout, by the descendant ----
  virtual void BuildLayout();  // fills FLines
  virtual bool IsMultiLine() const { return false; }
  virtual TRect TextArea();  // client area the text lines occupy
  // Makes the caret's line and column visible by changing FTopLine / FScrollX.
  virtual void ScrollCaretIntoView();
  virtual void ScrollInfoChanged() {}
  void LayoutNeeded();
  int LineOfByte(std::size_t Byte);  // visual line index holding Byte
  int LineHeight();
  // x of Byte inside its line (relative to the line's start), masked text measured.
  int XOfByte(int Line, std::size_t Byte);
  std::size_t ByteAtX(int Line, int X);
  int StopX(std::size_t Byte);
  void ForgetStopsFrom(std::size_t Byte);
  std::string DisplayText(std::size_t From, std::size_t To) const;

  // ---- editing ----
  // Replaces [From, To) with Value after limits and case; records undo; one OnChange.
  // Returns false when nothing changed.
  bool ReplaceRange(std::size_t From, std::size_t To, std::string Value, bool Typing);
  void MoveCaret(std::size_t Byte, bool Extend);
  std::size_t PrevChar(std::size_t Byte) const;
  std::size_t NextChar(std::size_t Byte) const;
  std::size_t PrevWord(std::size_t Byte) const;
  std::size_t NextWord(std::size_t Byte) const;
  std::size_t LineHome(std::size_t Byte);
  std::size_t LineEnd(std::size_t Byte);
  std::size_t SelFrom() const { return std::min(FCaret, FAnchor); }
  std::size_t SelTo() const { return std::max(FCaret, FAnchor); }
  virtual void Change();
  void TextReplaced();  // text set as a whole (WM_SETTEXT, Text)

  void Paint() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  void CreateParams(TCreateParams& Params) override;
  void Resize() override;
  void ShowContextMenu(const TPoint& ScreenPos);
  void RestartBlink();
  void UpdateCompositionWindow();
  void Notify(WORD Code);

  std::vector<TLine> FLines;
  bool FLayoutValid = false;
  int FTopLine = 0;  // first visible visual line
  int FScrollX = 0;  // pixels scrolled to the left
  bool FRedraw = true;
  std::size_t FCaret = 0, FAnchor = 0;              // bytes, on code point boundaries
  int FLength = 0;                                  // code points of FText
  int FWantX = -1;                                  // column kept while moving up and down
  std::vector<std::pair<std::size_t, int>> FStops;  // single line: (byte, x) of measured boundaries

 private:
  struct TUndoStep {
    std::size_t Pos = 0;
    std::string Removed, Inserted;
    std::size_t CaretBefore = 0, AnchorBefore = 0;
  };
  bool FReadOnly = false;
  int FMaxLength = 0;
  char32_t FPasswordChar = 0;
  TEditCharCase FCharCase = ecNormal;
  bool FHideSelection = true;
  bool FAutoSelect = true;
  TBorderStyle FBorderStyle = bsSingle;
  bool FModified = false;
  bool FSelecting = false;    // left button down in the text
  bool FCaretOn = true;       // blink phase
  bool FSwallowChar = false;  // a key handled on key-down also produces a character
  bool FTypingRun = false;    // consecutive typing coalesces into one undo step
  std::vector<TUndoStep> FUndo;
  int FUndoDepth = 0;  // steps that can be undone (FUndo beyond it can be redone)
  TNotifyEvent FOnChange;
  bool FInChange = false;  // CM_TEXTCHANGED of our own edit, not of an assignment
};

class TEdit : public TCustomEdit {
 public:
  explicit TEdit(TComponent* AOwner);
};

}  // namespace kw
