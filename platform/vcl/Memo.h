#pragma once
// TMemo: multi-line editing on the edit engine of StdCtrls.h. Lines are separated by "\n";
// with WordWrap a line longer than the text area breaks after the last word that fits (a
// word longer than the area breaks between characters). Scroll information is kept for both
// axes whatever ScrollBars shows: vertical in visual lines (page = lines that fit), horizontal
// in pixels; WM_VSCROLL / WM_HSCROLL accept every SB_* code with 32-bit thumb positions.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/classes/StringList.h"
#include "platform/vcl/StdCtrls.h"

namespace kw {

class TCustomMemo;

// The memo's Lines: a view of its text, one string per logical line. Changes inside
// BeginUpdate / EndUpdate reach the memo (layout, repaint, OnChange) once, at the end.
class TMemoStrings : public TStrings {
 public:
  explicit TMemoStrings(TCustomMemo* Memo) : FMemo(Memo) {}
  int GetCount() const override;
  std::string Get(int Index) const override;
  void Put(int Index, const std::string& S) override;
  TObject* GetObject(int) const override { return nullptr; }
  void PutObject(int, TObject*) override {}
  void Insert(int Index, const std::string& S) override;
  void Delete(int Index) override;
  void Clear() override;

 protected:
  void SetUpdateState(bool Updating) override;

 private:
  TCustomMemo* FMemo;
};

class TCustomMemo : public TCustomEdit {
 public:
  explicit TCustomMemo(TComponent* AOwner);
  ~TCustomMemo() override;

  TStrings* GetLines() const { return FStrings.get(); }
  void SetLines(TStrings* Value);
  TScrollStyle GetScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool GetWantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  bool GetWantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  // Called after the memo scrolled (any cause), with SB_VERT or SB_HORZ.
  const TNotifyEvent& GetOnScroll() const { return FOnScroll; }
  void SetOnScroll(TNotifyEvent Value) { FOnScroll = std::move(Value); }

  // Visual lines after wrapping, and the first one shown.
  int GetVisualLineCount();
  int GetTopLine() const { return FTopLine; }
  int GetScrollX() const { return FScrollX; }
  // Lines that fit in the text area.
  int GetLinesPerPage();
  void Dispatch(TMessage& Message) override;

 protected:
  friend class TMemoStrings;
  bool IsMultiLine() const override { return true; }
  void BuildLayout() override;
  int XOfByteRaw(std::size_t From, std::size_t To);
  void ScrollCaretIntoView() override;
  void ScrollInfoChanged() override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  // Scrolls to a top line / pixel column (clamped); tells the parent and OnScroll.
  void ScrollTo(int TopLine, int ScrollX);
  void HandleScroll(int Bar, WPARAM W);
  // Logical line starts (bytes), rebuilt on demand after a change.
  const std::vector<std::size_t>& LineStarts() const;
  // Raw replacement used by Lines: no limits, no undo; the change is reported unless Lines
  // is inside BeginUpdate.
  void ReplaceText(std::size_t From, std::size_t To, const std::string& Raw);
  void Change() override;

 private:
  std::unique_ptr<TMemoStrings> FStrings;
  TScrollStyle FScrollBars = ssNone;
  bool FWordWrap = true;
  bool FWantReturns = true;
  bool FWantTabs = false;
  int FContentWidth = 0;  // widest visual line, pixels
  bool FLinesUpdating = false;
  bool FChangedWhileUpdating = false;
  mutable std::vector<std::size_t> FStarts;
  mutable bool FStartsValid = false;
  std::unordered_map<std::string, int> FWidthCache;
  TNotifyEvent FOnScroll;
};

class TMemo : public TCustomMemo {
 public:
  explicit TMemo(TComponent* AOwner) : TCustomMemo(AOwner) {}
};

}  // namespace kw
