// Labels, images, the edit field and the marquee of a skinned form's title band: their
// rectangles per alignment and pixels per inch, dragging the form by a label, the edit
// following the form through a move, a maximize and a minimize, edits unhooked in any order,
// the marquee's offsets on the virtual clock, and their form files.
#include <string>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "platform/vcl/CanvasText.h"
#include "platform/win/Messages.h"
#include "src/forms/uKwSkinNCEdit.h"
#include "src/forms/uKwSkinNCImage.h"
#include "src/forms/uKwSkinNCLabel.h"
#include "src/forms/uKwSkinNCMessage.h"
#include "src/framework/uKwMessages.h"
#include "tests/skin/NCFormFixture.h"
#include "tests/skin/PixelAssert.h"

namespace kw::test {
namespace {

using NCControls = NCFormTest;

enum TKind { kLabel, kImage, kEdit };

struct TLayoutCase {
  const char* Name;
  TKind Kind;
  TNCCtrlAlign Align;
  int Dpi;
};

const TLayoutCase kLayouts[] = {
    {"label left 96", kLabel, caLeft, 96},   {"label right 144", kLabel, caRight, 144},
    {"image left 144", kImage, caLeft, 144}, {"image right 96", kImage, caRight, 96},
    {"edit left 96", kEdit, caLeft, 96},     {"edit right 144", kEdit, caRight, 144},
};

// XValue 60, YValue 4 on a 400-pixel-wide form: the rectangle's corner per alignment and
// pixels per inch; sizes follow the content (text, picture) or the scaled designed size.
TEST_F(NCControls, LayoutPerAlignmentAndDpi) {
  for (const TLayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakeSkinned(400, 300, c.Dpi);
    TKwSkinNCCtrlBase* ctl = nullptr;
    switch (c.Kind) {
      case kLabel: {
        auto* l = new TKwSkinNCLabel(f);
        l->SetCaption("Title");
        ctl = l;
        break;
      }
      case kImage: {
        auto* i = new TKwSkinNCImage(f);
        i->SetPicture("KwSkinMsgIcon_OK");
        ctl = i;
        break;
      }
      case kEdit: ctl = new TKwSkinNCEdit(f); break;
    }
    ctl->GetPos()->SetAlign(c.Align);
    ctl->GetPos()->SetXValue(60);
    ctl->GetPos()->SetYValue(4);
    Settle();
    const int s = GetDPIScaledPixels(f, 60);
    const TRect r = ctl->GetRect();
    EXPECT_EQ(r.Left, c.Align == caLeft ? s : 400 - s);
    EXPECT_EQ(r.Top, GetDPIScaledPixels(f, 4));
    switch (c.Kind) {
      case kLabel: EXPECT_GT(r.Width(), GetDPIScaledPixels(f, 20)); break;
      case kImage: EXPECT_EQ(r.Width(), GetDPIScaledPixels(f, 40)); break;
      case kEdit:
        EXPECT_EQ(r.Width(), GetDPIScaledPixels(f, 160));
        EXPECT_EQ(r.Height(), GetDPIScaledPixels(f, 22));
        break;
    }
    delete f;
  }
}

TEST_F(NCControls, LabelCaptionAndEllipsis) {
  TForm* f = MakeSkinned(500, 300, 96, "Orders of the week");
  auto* l = new TKwSkinNCLabel(f);
  EXPECT_EQ(l->GetCaption(), "Orders of the week");
  auto* other = new TKwSkinNCLabel(GetApplication());
  EXPECT_EQ(other->GetCaption(), "NCLabel");
  delete other;
  l->GetFont()->SetColor(clWhite);
  l->SetCaption("A caption far too long to fit into one hundred pixels");
  l->SetMaxWidth(100);
  l->SetEllipsisPosition(epEndEllipsis);
  Settle();
  Skin->DrawNCRect();
  const TRect r = l->GetRect();
  EXPECT_EQ(r.Width(), 100);
  auto shot = Drv.SnapshotWindow(f->GetHandle());
  int light = 0;
  for (int y = r.Top; y < r.Bottom; ++y) {
    for (int x = r.Left; x < r.Right; ++x) light += (shot->GetPixel(x, y) & 0xFF) > 0xC0;
    // Nothing of the caption right of its hundred pixels.
    for (int x = r.Right; x < r.Right + 40; ++x) EXPECT_TRUE(Near(shot->GetPixel(x, y), 0xFF2B3A55)) << x;
  }
  EXPECT_GT(light, 20);
  delete f;
}

TEST_F(NCControls, MissingImageHasNoSize) {
  TForm* f = MakeSkinned();
  auto* i = new TKwSkinNCImage(f);
  i->SetPicture("NoSuchPicture");
  Settle();
  EXPECT_TRUE(i->GetRect().IsEmpty());
  delete f;
}

// A press on a label (or image) with CaptureMouse drags the form; without it the press
// goes to the system, which drags it as well from the caption zone, while a label never
// counts as a control a double click would be swallowed for.
TEST_F(NCControls, DraggingALabelMovesTheForm) {
  for (bool capture : {true, false}) {
    SCOPED_TRACE(capture);
    TForm* f = MakeSkinned();
    auto* l = new TKwSkinNCLabel(f);
    l->SetCaptureMouse(capture);
    int downs = 0;
    l->SetOnLMouseDown([&](TObject*) { ++downs; });
    Settle();
    const TRect before = WindowRect(f);
    const TPoint p = CenterOf(f, l);
    Drv.MoveMouse(p);
    Drv.Press();
    Drv.MoveMouse(p + TPoint{40, 25});
    Drv.MoveMouse(p + TPoint{70, 30});
    Drv.Release();
    Run();
    const TRect after = WindowRect(f);
    EXPECT_EQ(after.Left - before.Left, 70);
    EXPECT_EQ(after.Top - before.Top, 30);
    EXPECT_EQ(downs, capture ? 1 : 0);
    delete f;
  }
}

// The edit's popup stays over the control's rectangle when the form moves and maximizes,
// hides while the form is minimized and comes back with it.
TEST_F(NCControls, EditFollowsTheForm) {
  TForm* f = MakeSkinned(500, 300);
  auto* e = new TKwSkinNCEdit(f);
  e->GetPos()->SetAlign(caRight);
  e->GetPos()->SetXValue(300);
  Settle();
  ASSERT_NE(e->GetHost(), nullptr);
  HWND host = e->GetHost()->GetHandle();
  auto expectOver = [&](const char* When) {
    SCOPED_TRACE(When);
    RECT h;
    GetWindowRect(host, h);
    const TRect w = WindowRect(f);
    EXPECT_TRUE(IsWindowVisible(host));
    EXPECT_EQ(TPoint(h.Left, h.Top), TPoint(w.Left, w.Top) + e->GetRect().TopLeft());
    EXPECT_EQ(h.Width(), 160);
  };
  expectOver("shown");
  f->SetBounds(220, 160, 500, 300);
  Run();
  expectOver("moved");
  SendMessage(f->GetHandle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  Run();
  expectOver("maximized");
  SendMessage(f->GetHandle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Run();
  EXPECT_FALSE(IsWindowVisible(host));
  SendMessage(f->GetHandle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  Run();
  expectOver("restored");
  // Typing goes to the inner edit, and OnChange names the caption control.
  TObject* sender = nullptr;
  e->SetOnChange([&](TObject* S) { sender = S; });
  e->SetFocus();
  Drv.Text("abc");
  Run();
  EXPECT_EQ(e->GetText(), "abc");
  EXPECT_EQ(sender, e);
  delete f;
}

// Transparent shows the band's pixels behind the field's rounded corners; BkColor otherwise.
TEST_F(NCControls, EditBackgroundFromTheBand) {
  TForm* f = MakeSkinned(500, 300);
  auto* e = new TKwSkinNCEdit(f);
  Settle();
  ASSERT_NE(e->GetHost(), nullptr);
  TBitmap32& bg = e->GetHost()->GetBg();
  ASSERT_FALSE(bg.Empty());
  EXPECT_TRUE(Near(bg.GetPixel(bg.GetWidth() / 2, bg.GetHeight() / 2), 0xFF2B3A55));
  e->SetTransparent(false);
  Run();
  EXPECT_TRUE(bg.Empty());
  delete f;
}

// Two edits on one form, removed in either order: the form's window procedure keeps working
// (its caption controls still repaint on hover, its messages still arrive).
TEST_F(NCControls, EditsUnhookInAnyOrder) {
  for (bool firstGoesFirst : {true, false}) {
    SCOPED_TRACE(firstGoesFirst);
    TForm* f = MakeSkinned(600, 300);
    auto* a = new TKwSkinNCEdit(f);
    auto* b = new TKwSkinNCEdit(f);
    b->GetPos()->SetXValue(200);
    Settle();
    delete (firstGoesFirst ? a : b);
    TKwSkinNCEdit* left = firstGoesFirst ? b : a;
    f->SetBounds(150, 120, 600, 300);
    Run();
    RECT h;
    GetWindowRect(left->GetHost()->GetHandle(), h);
    EXPECT_EQ(h.Left, 150 + left->GetRect().Left);
    delete left;
    const int before = Skin->GetNCPaintCount();
    f->Perform(KM_NCINVALIDATE, 0, 0);
    EXPECT_EQ(Skin->GetNCPaintCount(), before + 1);
    delete f;
  }
}

struct TMarqueeCase {
  const char* Name;
  const char* Text;
  bool Loop;
  int Ticks;
  bool Running;  // still scrolling after the ticks
};

// An area 40 wide and a text about 20 wide, Step 8: the text enters at the right edge, moves
// left 8 pixels a tick, then either starts again at the right edge or stops.
TEST_F(NCControls, MarqueeOffsetsOnTheClock) {
  const TMarqueeCase cases[] = {
      {"loop", "ab", true, 9, true},
      {"once", "ab", false, 9, false},
      {"blanks", "   ", true, 3, true},
  };
  for (const TMarqueeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakeSkinned(500, 300);
    auto* m = new TKwSkinNCMessage(f);
    m->SetAreaWidth(40);
    m->SetStep(8);
    m->SetLoopMode(c.Loop);
    m->SetText(c.Text);
    Settle();
    m->SetText(std::string(c.Text) + " ");
    m->SetText(c.Text);  // a new text starts at the right edge
    const TRect area = m->GetMessageRect();
    EXPECT_EQ(area.Width(), 40);
    EXPECT_EQ(area.Right, 500 - 150);
    EXPECT_EQ(m->GetDispX(), area.Right);
    // Where the text must be after each tick: 8 further left, back to the right edge once
    // its right end passed the area's left edge (loop), or stopped there (once).
    const int tw = CanvasTextExtent(*m->GetFont(), c.Text).cx;
    const bool blank = std::string(c.Text).find_first_not_of(' ') == std::string::npos;
    int x = area.Right;
    bool running = true;
    for (int i = 0; i < c.Ticks; ++i) {
      Drv.Advance(100);
      if (running && !blank) {
        x -= 8;
        if (x + tw < area.Left) {
          if (c.Loop)
            x = area.Right;
          else
            running = false;
        }
      }
      EXPECT_EQ(m->GetDispX(), x) << "tick " << i;
    }
    EXPECT_EQ(m->GetScrolling(), c.Running);
    delete f;
  }
}

// Each marquee step repaints the marquee's area only, and the text is cut at its left edge.
TEST_F(NCControls, MarqueeRepaintsItsAreaClipped) {
  TForm* f = MakeSkinned(500, 300);
  auto* m = new TKwSkinNCMessage(f);
  m->GetFont()->SetColor(clWhite);
  m->SetAreaWidth(60);
  m->SetText("Scrolling news of the day");
  Settle();
  for (int i = 0; i < 30; ++i) Drv.Advance(100);
  const TRect area = m->GetMessageRect();
  EXPECT_EQ(Skin->GetLastNCPaintRect(), area);
  auto shot = Drv.SnapshotWindow(f->GetHandle());
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left - 30; x < area.Left; ++x) EXPECT_TRUE(Near(shot->GetPixel(x, y), 0xFF2B3A55)) << x;
  delete f;
}

// Published values of the four caption controls survive a form file and a reload.
TEST_F(NCControls, FormFileRoundTrip) {
  static std::string text;
  text = R"(object F: TForm
  Left = 0
  Top = 0
  Width = 400
  Height = 300
  Caption = 'Round trip'
  object S: TKwSkinForm
  end
  object L: TKwSkinNCLabel
    Pos.XValue = 12
    Light.Active = True
    EllipsisPosition = epEndEllipsis
    Caption = 'Label'
    CaptureMouse = False
    RenderText = True
    MaxWidth = 120
  end
  object I: TKwSkinNCImage
    Picture = 'KwSkinMsgIcon_OK'
    CaptureMouse = False
  end
  object E: TKwSkinNCEdit
    Text = 'find'
    TextHint = 'Search'
    MaxLength = 20
    Width = 140
    Height = 24
    BkColor = clWhite
    Transparent = False
  end
  object M: TKwSkinNCMessage
    AllowClick = True
    Text = 'News'
    LoopMode = False
    Speed = 50
    Step = 3
    Width = 200
    Cursor = -2
  end
end
)";
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto* f = new TForm(GetApplication());
    ReadFormFromText(f, text);
    auto* l = dynamic_cast<TKwSkinNCLabel*>(f->FindComponent("L"));
    auto* i = dynamic_cast<TKwSkinNCImage*>(f->FindComponent("I"));
    auto* e = dynamic_cast<TKwSkinNCEdit*>(f->FindComponent("E"));
    auto* m = dynamic_cast<TKwSkinNCMessage*>(f->FindComponent("M"));
    ASSERT_TRUE(l && i && e && m) << text;
    EXPECT_EQ(l->GetPos()->GetXValue(), 12);
    EXPECT_TRUE(l->GetLight()->GetActive());
    EXPECT_EQ(l->GetEllipsisPosition(), epEndEllipsis);
    EXPECT_EQ(l->GetCaption(), "Label");
    EXPECT_FALSE(l->GetCaptureMouse());
    EXPECT_TRUE(l->GetRenderText());
    EXPECT_EQ(l->GetMaxWidth(), 120);
    EXPECT_EQ(i->GetPicture(), "KwSkinMsgIcon_OK");
    EXPECT_FALSE(i->GetCaptureMouse());
    EXPECT_EQ(e->GetText(), "find");
    EXPECT_EQ(e->GetTextHint(), "Search");
    EXPECT_EQ(e->GetMaxLength(), 20);
    EXPECT_EQ(e->GetEditWidth(), 140);
    EXPECT_EQ(e->GetEditHeight(), 24);
    EXPECT_EQ(e->GetBkColor(), clWhite);
    EXPECT_FALSE(e->GetTransparent());
    EXPECT_TRUE(m->GetAllowClick());
    EXPECT_EQ(m->GetText(), "News");
    EXPECT_FALSE(m->GetLoopMode());
    EXPECT_EQ(m->GetSpeed(), 50u);
    EXPECT_EQ(m->GetStep(), 3);
    EXPECT_EQ(m->GetAreaWidth(), 200);
    EXPECT_EQ(m->GetCursor(), -2);
    text = ComponentToText(f);
    delete f;
  }
}

}  // namespace
}  // namespace kw::test
