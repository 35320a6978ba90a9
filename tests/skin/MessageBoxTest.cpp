// The skinned message box on the headless driver: its button sets with their default and
// cancel keys and results, the close button's result, the layout of icon, message, buttons
// and check box, Ctrl+C, the style component's texts, and its form file.
#include <string>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "platform/win/Messages.h"
#include "platform/win/SysServices.h"
#include "src/controls/uKwSkinButton.h"
#include "src/controls/uKwSkinCheckBox.h"
#include "src/controls/uKwSkinLabel.h"
#include "src/controls/uKwSkinPanel.h"
#include "src/forms/uKwSkinNCButton.h"
#include "src/forms/uKwSkinNCLabel.h"
#include "src/popups/uKwSkinMessageBox.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

class MessageBox : public VclTest {
 public:
  void TearDown() override {
    SetKwMessageBoxShowHook(nullptr);
    VclTest::TearDown();
  }
  // Runs a message box; Answer queues the user's input once the dialog is laid out.
  std::int32_t Run(TKwMsgBoxButtons Buttons, const std::function<void(TKwSkinMessageForm*)>& Answer,
                   const std::string& Msg = "Save the changes?", TKwMsgBoxIcon Icon = biConfirmation) {
    AnswerWhenShown(Answer);
    const std::int32_t r = KwMessageBox("Editor", Msg, Icon, Buttons);
    // Input the dialog left unread goes now, not to the next dialog.
    Drv.RunUntilIdle();
    return r;
  }
  // Queues the user's input before the dialog runs; the modal loop takes it in order.
  void AnswerWhenShown(const std::function<void(TKwSkinMessageForm*)>& Answer) {
    SetKwMessageBoxShowHook([this, Answer](TKwSkinMessageForm* D) {
      Dialog = D;
      Answer(D);
    });
  }
  std::vector<std::string> Captions(TKwSkinMessageForm* D) {
    std::vector<std::string> out;
    for (TKwSkinButton* b : D->GetButtons()) out.push_back(b->GetCaption());
    return out;
  }
  TKwSkinMessageForm* Dialog = nullptr;
};

struct TSetCase {
  const char* Name;
  TKwMsgBoxButtons Buttons;
  std::vector<std::string> Captions;
  std::int32_t Enter, Escape;  // Escape 0: Escape presses nothing, the dialog stays
};

const TSetCase kSets[] = {
    {"empty set", {}, {"确定"}, mrOk, mrOk},
    {"ok cancel", {mbOK, mbCancel}, {"确定", "取消"}, mrOk, mrCancel},
    {"yes no", {mbYes, mbNo}, {"是", "否"}, mrYes, mrNo},
    {"yes no cancel", {mbYes, mbNo, mbCancel}, {"是", "否", "取消"}, mrYes, mrCancel},
    {"abort retry ignore", {mbAbort, mbRetry, mbIgnore}, {"中止", "重试", "忽略"}, mrRetry, 0},
    {"all seven",
     {mbOK, mbYes, mbNo, mbCancel, mbAbort, mbRetry, mbIgnore},
     {"确定", "是", "否", "取消", "中止", "重试", "忽略"},
     mrOk,
     mrCancel},
};

// Every set: the buttons in their order, Enter answers the default button and Escape the
// cancel button; without a cancel button Escape leaves the dialog open.
TEST_F(MessageBox, ButtonSetsKeysAndResults) {
  for (const TSetCase& c : kSets) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> captions;
    std::vector<int> widths;
    const std::int32_t enter = Run(c.Buttons, [&](TKwSkinMessageForm* D) {
      captions = Captions(D);
      for (TKwSkinButton* b : D->GetButtons()) widths.push_back(b->GetWidth());
      Drv.KeyPress(VK_RETURN);
    });
    EXPECT_EQ(captions, c.Captions);
    EXPECT_EQ(widths, std::vector<int>(c.Captions.size(), 70));
    EXPECT_EQ(enter, c.Enter);
    const std::int32_t escape = Run(c.Buttons, [&](TKwSkinMessageForm*) {
      Drv.KeyPress(VK_ESCAPE);
      Drv.QueueAdvance(50);
      Drv.KeyPress(VK_RETURN);  // answers only when Escape left the dialog open
    });
    EXPECT_EQ(escape, c.Escape ? c.Escape : c.Enter);
  }
}

// The title band's close button ends the dialog with mrCancel, which no button of the set
// carries here, so the caller can tell a dismissal from an answer.
TEST_F(MessageBox, CloseButtonReturnsCancel) {
  const std::int32_t r = Run({mbAbort, mbRetry, mbIgnore}, [&](TKwSkinMessageForm* D) {
    Drv.Advance(120);  // the close button registers with the dialog's frame
    RECT w;
    GetWindowRect(D->GetHandle(), w);
    const TRect b = D->GetCloseNCButton()->GetRect();
    Drv.Click(TPoint{w.Left, w.Top} + b.CenterPoint());
  });
  EXPECT_EQ(r, mrCancel);
}

struct TLayoutCase {
  const char* Name;
  TKwMsgBoxLayoutIn In;
  TPoint Message;
  int IconTop;  // -1: no icon
};

const TLayoutCase kLayouts[] = {
    {"one line with icon", {{120, 15}, false, true, 1, 0}, {65, 25}, 15},
    {"one line without icon", {{120, 15}, false, false, 1, 0}, {10, 25}, -1},
    // The icon is centred on the final message, whatever line breaks it uses.
    {"LF lines with icon", {{200, 90}, true, true, 2, 0}, {65, 15}, 15 + 45 - 20},
    {"short LF lines with icon", {{200, 30}, true, true, 2, 0}, {65, 15}, 15},
};

TEST_F(MessageBox, LayoutOfIconAndMessage) {
  for (const TLayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.Name);
    const TKwMsgBoxLayout L = KwMessageBoxLayout(c.In);
    EXPECT_EQ(L.Message, c.Message);
    if (c.IconTop < 0) {
      EXPECT_TRUE(L.Icon.IsEmpty());
    } else {
      EXPECT_EQ(L.Icon, (TRect{10, c.IconTop, 50, c.IconTop + 40}));
    }
    EXPECT_EQ(L.ClientHeight, 60 + 27 + c.In.Message.cy);
    EXPECT_EQ(L.ClientWidth, 60 + std::max(c.Message.X + c.In.Message.cx, c.In.ButtonCount * 80 - 10));
  }
}

// Buttons are centred without the check box and right-aligned beside it; the dialog widens
// to hold both.
TEST_F(MessageBox, ButtonRowWithAndWithoutCheckBox) {
  TKwMsgBoxLayoutIn in{{100, 15}, false, false, 3, 0};
  TKwMsgBoxLayout L = KwMessageBoxLayout(in);
  EXPECT_EQ(L.ClientWidth, 60 + 230);
  EXPECT_EQ(L.ButtonsLeft, 30);
  in.CheckBoxWidth = 120;
  L = KwMessageBoxLayout(in);
  EXPECT_EQ(L.ClientWidth, 40 + 120 + 230);
  EXPECT_EQ(L.ButtonsLeft, L.ClientWidth - 230 - 8);
  EXPECT_EQ(L.ButtonsTop, 5);
}

// LF alone counts as a line break: the message starts at the icon's top.
TEST_F(MessageBox, MessageWithLineFeedsStartsAtTheIcon) {
  for (const char* msg : {"first\nsecond\nthird", "first\r\nsecond\r\nthird"}) {
    SCOPED_TRACE(msg);
    TPoint at, icon;
    Run(
        {mbOK},
        [&](TKwSkinMessageForm* D) {
          at = {D->GetMsg()->GetLeft(), D->GetMsg()->GetTop()};
          icon = {D->GetIconPanel()->GetLeft(), D->GetIconPanel()->GetTop()};
          Drv.KeyPress(VK_RETURN);
        },
        msg);
    EXPECT_EQ(at, TPoint(65, 15));
    EXPECT_EQ(icon.X, 10);
    EXPECT_GE(icon.Y, 15);
  }
}

TEST_F(MessageBox, ShowAgainFlagAndCtrlC) {
  bool again = false;
  AnswerWhenShown([&](TKwSkinMessageForm* D) {
    ASSERT_NE(D->GetCheckBox(), nullptr);
    EXPECT_EQ(D->GetCheckBox()->GetCaption(), "下次不再显示");
    D->GetCheckBox()->SetChecked(true);
    Drv.KeyDown(VK_CONTROL);
    Drv.KeyPress('C');
    Drv.KeyUp(VK_CONTROL);
    Drv.KeyPress(VK_RETURN);
  });
  EXPECT_EQ(KwMessageBox("Editor", "Line one", biWarning, {mbOK}, true, again), mrOk);
  EXPECT_TRUE(again);
  EXPECT_EQ(Drv.GetClipboardText(), "Editor\r\nLine one");
}

// Positions: below -9999 centres on the screen, otherwise the given corner.
TEST_F(MessageBox, Position) {
  struct TCase {
    int X, Y;
    bool Centred;
  };
  for (const TCase& c : {TCase{-10000, -10000, true}, TCase{-9999, 40, false}, TCase{50, 60, false}}) {
    SCOPED_TRACE(c.X);
    static RECT w;
    static HWND dialog;
    w = {};
    bool flag = false;
    AnswerWhenShown([&](TKwSkinMessageForm* D) {
      dialog = D->GetHandle();
      SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR Id, DWORD) {
        KillTimer(nullptr, Id);
        GetWindowRect(dialog, w);
      });
      Drv.QueueAdvance(40);
      Drv.KeyPress(VK_RETURN);
    });
    KwMessageBox("Editor", "Where am I?", biNone, {mbOK}, false, flag, c.X, c.Y);
    if (c.Centred) {
      const TRect s = GetScreen()->GetWorkAreaRect();
      EXPECT_NEAR(w.Left + w.Width() / 2, s.Left + s.Width() / 2, 2);
    } else {
      EXPECT_EQ(TPoint(w.Left, w.Top), TPoint(c.X, c.Y));
    }
  }
}

// A style's texts replace the captions; an empty text brings the default back; a style
// destroyed leaves later message boxes on the defaults.
TEST_F(MessageBox, StyleTexts) {
  auto* style = new TKwSkinMessageBoxStyle(GetApplication());
  style->SetDefineOKButtonText("Fine");
  style->SetDefineCancelButtonText("Back");
  EXPECT_EQ(GetButtonCaption(mbOK), "Fine");
  std::vector<std::string> captions;
  Run({mbOK, mbCancel}, [&](TKwSkinMessageForm* D) {
    captions = Captions(D);
    Drv.KeyPress(VK_RETURN);
  });
  EXPECT_EQ(captions, (std::vector<std::string>{"Fine", "Back"}));
  style->SetDefineOKButtonText("");
  EXPECT_EQ(GetButtonCaption(mbOK), "确定");
  EXPECT_EQ(lMB_Form, style->GetForm());
  delete style;
  EXPECT_EQ(lMB_Form, nullptr);
  EXPECT_EQ(lMB_ButtonPictures, nullptr);
  lMB_DefineCancelButtonText.clear();
}

TEST_F(MessageBox, StyleFormFileRoundTrip) {
  static std::string text;
  text = R"(object F: TForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  object S: TKwSkinMessageBoxStyle
    HideLine = True
    CaptionFont.Height = -14
    DefineYesButtonText = 'Yes'
    DefineNoButtonText = 'No'
    DefineDonotShowAgainText = 'Never again'
    Form.TitleHeight = 32
  end
end
)";
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* f = new TForm(GetApplication());
    ReadFormFromText(f, text);
    auto* s = dynamic_cast<TKwSkinMessageBoxStyle*>(f->FindComponent("S"));
    ASSERT_TRUE(s) << text;
    EXPECT_TRUE(s->GetHideLine());
    EXPECT_TRUE(lMB_HideLine);
    EXPECT_EQ(s->GetCaptionFont()->GetHeight(), -14);
    EXPECT_EQ(s->GetDefineYesButtonText(), "Yes");
    EXPECT_EQ(s->GetDefineNoButtonText(), "No");
    EXPECT_EQ(s->GetDefineOKButtonText(), "确定");
    EXPECT_EQ(s->GetDefineDonotShowAgainText(), "Never again");
    EXPECT_EQ(GetAgainFlagCaption(), "Never again");
    EXPECT_EQ(s->GetForm()->GetTitleHeight(), 32);
    text = ComponentToText(f);
    delete f;
  }
  lMB_HideLine = false;
  lMB_DefineYesButtonText.clear();
  lMB_DefineNoButtonText.clear();
  lMB_DefineOKButtonText.clear();
  lMB_DefineCancelButtonText.clear();
  lMB_DefineAbortButtonText.clear();
  lMB_DefineRetryButtonText.clear();
  lMB_DefineDonotShowAgainText.clear();
}

}  // namespace
}  // namespace kw::test
