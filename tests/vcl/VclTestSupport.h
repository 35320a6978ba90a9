#pragma once
// Shared fixture for control-library tests: a headless driver with its virtual clock, a fresh
// window system, screen and application per test, and a recorder of the messages a control
// receives (spliced into its WindowProc the way a skin component does).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drivers/headless/HeadlessDriver.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Compositor.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"

namespace kw::test {

class VclTest : public ::testing::Test {
 public:
  void SetUp() override {
    Scope.emplace(&Drv);
    SetScreen(std::make_unique<TScreen>(nullptr));
    SetApplication(std::make_unique<TApplication>(nullptr));
  }
  void TearDown() override {
    SetApplication(nullptr);
    SetScreen(nullptr);
    Scope.reset();
  }

  // A shown form owned by the application, client area at the given screen rectangle's size.
  TForm* MakeForm(TRect Bounds = {100, 100, 500, 400}, bool Show = true) {
    auto* f = new TForm(GetApplication());
    f->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
    if (Show) f->Show();
    Drv.RunUntilIdle();
    return f;
  }
  template <typename T>
  T* Make(TWinControl* Parent, TRect R) {
    auto* c = new T(Parent->GetParentForm() ? static_cast<TComponent*>(Parent->GetParentForm())
                                            : static_cast<TComponent*>(Parent));
    c->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    c->SetParent(Parent);
    return c;
  }
  void Run() { Drv.RunUntilIdle(); }
  TPoint Center(TControl* C) { return C->ClientToScreen({C->GetWidth() / 2, C->GetHeight() / 2}); }

  THeadlessDriver Drv;
  std::optional<TWinSystemScope> Scope;
};

// Records the messages in [From, To] that reach a control, through a spliced WindowProc.
class TMsgRecorder {
 public:
  TMsgRecorder(TControl* C, std::vector<std::string>* Log, std::string Name, UINT From = CM_BASE, UINT To = 0xBFFF)
      : FControl(C), FLog(Log), FName(std::move(Name)) {
    FOld = C->WindowProc;
    C->WindowProc = [this, From, To](TMessage& M) {
      if (M.Msg >= From && M.Msg <= To) FLog->push_back(FName + ":" + MsgName(M.Msg));
      FOld(M);
    };
  }
  ~TMsgRecorder() { FControl->WindowProc = FOld; }
  static std::string MsgName(UINT M) {
    switch (M) {
      case CM_MOUSEENTER: return "enter";
      case CM_MOUSELEAVE: return "leave";
      case CM_VISIBLECHANGED: return "visible";
      case CM_ENABLEDCHANGED: return "enabled";
      case CM_TEXTCHANGED: return "text";
      case CM_FONTCHANGED: return "font";
      case CM_COLORCHANGED: return "color";
      case CM_SHOWINGCHANGED: return "showing";
      case CM_FOCUSCHANGED: return "focus";
      case CM_ENTER: return "cmenter";
      case CM_EXIT: return "cmexit";
      case CM_INVALIDATE: return "invalidate";
      case CM_PARENTFONTCHANGED: return "parentfont";
      case CM_PARENTCOLORCHANGED: return "parentcolor";
      case CM_DIALOGKEY: return "dialogkey";
      case CM_DIALOGCHAR: return "dialogchar";
      case CM_WANTSPECIALKEY: return "wantspecialkey";
      case CM_HITTEST: return "hittest";
      case CM_CURSORCHANGED: return "cursor";
      default: return "0x" + std::to_string(M);
    }
  }

 private:
  TControl* FControl;
  std::vector<std::string>* FLog;
  std::string FName;
  TWndMethod FOld;
};

}  // namespace kw::test
