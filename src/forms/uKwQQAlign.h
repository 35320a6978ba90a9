#pragma once
// TKwQQAlign: docks its owner form to the top, left or right edge of the work area when the
// user drags it there; while the pointer is away the form slides out until a strip of
// coffset pixels shows, and slides back when the pointer comes over it.
//   KwQQAlignDock   where a dragged rectangle goes and which edges it docks to (pure)
//   KwQQAlignSlide  where a docked form sits with the pointer over it or away (pure)
//   TKwQQAlign      the component: watches WM_MOVING and WM_SHOWWINDOW, runs the 30 ms timer
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "src/framework/uKwStdCtrl.h"

namespace kw {

class TTimer;

// Pixels of a slid-out form that stay on screen.
constexpr int coffset = 2;

struct TKwDockResult {
  TRect Rect;      // the dragged rectangle, moved inside the work area (same size)
  TAnchors Edges;  // the edges it docks to: always a subset of the allowed ones
};

// Work is the work area in screen coordinates; R the rectangle the move loop proposes.
// Allowed edges clamp R into the work area by moving it; a rectangle that touches an
// allowed edge docks there (the top only when it touches neither side it may dock to).
TKwDockResult KwQQAlignDock(const TRect& R, const TRect& Work, TAnchors Allowed);

// The top-left corner of a form of Size docked to Edges: shown (pointer over it) or slid
// out. Coordinates that no docked edge decides stay those of Current.
TPoint KwQQAlignSlide(bool Shown, TAnchors Edges, const TRect& Work, TSize Size, TPoint Current);

class TKwQQAlign : public TKwHookWindowProc {
 public:
  explicit TKwQQAlign(TComponent* AOwner);
  ~TKwQQAlign() override;

  // Published.
  bool GetActive() const { return FActive; }
  void SetActive(bool Value);
  TAnchors GetAnchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value) { FAnchors = Value; }

  // The edges the form is docked to now.
  TAnchors GetCurAnchors() const { return FCurAnchors; }
  // Computes the docked edges for R and moves R inside the work area.
  void DoAlign(TRect& R);
  // One tick of the slide timer (every 30 ms while docked).
  void fOnTimer(TObject* Sender);

 protected:
  void NewWndProc(TMessage& Message) override;

 private:
  bool Watching() const;
  TRect WorkArea() const;
  void UpdateTimer();

  bool FActive = true;
  TCustomForm* FForm = nullptr;
  TTimer* Ftimer = nullptr;  // owned
  TAnchors FCurAnchors;
  TAnchors FAnchors{akTop};
};

}  // namespace kw
