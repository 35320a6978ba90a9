// What the platform controls publish and how it behaves: tab order and pictures through form
// files, the settings children take from their parent (hints, reading order), an action's
// values against a form file's, the context-popup and mouse-activate events, and dock drags.
#include <memory>
#include <string>

#include "VclTestSupport.h"
#include "platform/classes/FormStreams.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/DragObjects.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

namespace kw::test {
namespace {

class PublishedPlatform : public VclTest {
 protected:
  // Writes F and reads it back into a new form.
  std::unique_ptr<TForm> RoundTrip(TForm* F) {
    const std::string text = ComponentToText(F);
    std::unique_ptr<TForm> g(new TForm(nullptr));
    ReadComponentFromText(text, g.get());
    return g;
  }
};

// Without the tab order in the file, controls came back in creation order.
TEST_F(PublishedPlatform, TabOrderComesBackFromTheFormFile) {
  TForm* f = MakeForm();
  f->SetName("Form1");
  const char* names[] = {"A", "B", "C", "D"};
  std::vector<TButton*> b;
  for (int i = 0; i < 4; ++i) {
    b.push_back(Make<TButton>(f, {10, 10 + 30 * i, 90, 35 + 30 * i}));
    b.back()->SetName(names[i]);
  }
  // D, B, A, C
  b[3]->SetTabOrder(0);
  b[0]->SetTabOrder(2);
  std::vector<std::string> before;
  for (TButton* x : b) before.push_back(std::to_string(x->GetTabOrder()));

  auto g = RoundTrip(f);
  for (int i = 0; i < 4; ++i) {
    auto* x = dynamic_cast<TWinControl*>(g->FindComponent(names[i]));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(std::to_string(x->GetTabOrder()), before[i]) << names[i];
  }
}

// A child follows its parent's setting until it is given its own, and only its own is
// written.
TEST_F(PublishedPlatform, ChildrenFollowTheParentsHintAndReadingOrder) {
  struct TCase {
    const char* Name;
    std::function<void(TControl*)> SetOnParent, SetOwn;
    std::function<bool(TControl*)> ParentFlag;
    std::function<int(TControl*)> Value;
  };
  const TCase cases[] = {
      {"ShowHint", [](TControl* c) { c->SetShowHint(true); }, [](TControl* c) { c->SetShowHint(false); },
       [](TControl* c) { return c->GetParentShowHint(); }, [](TControl* c) { return c->GetShowHint() ? 1 : 0; }},
      {"BiDiMode", [](TControl* c) { c->SetBiDiMode(bdRightToLeft); },
       [](TControl* c) { c->SetBiDiMode(bdLeftToRight); }, [](TControl* c) { return c->GetParentBiDiMode(); },
       [](TControl* c) { return static_cast<int>(c->GetBiDiMode()); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakeForm();
    auto* panel = Make<TPanel>(f, {0, 0, 200, 100});
    auto* inner = Make<TButton>(panel, {10, 10, 80, 40});
    auto* own = Make<TButton>(panel, {100, 10, 180, 40});
    c.SetOwn(own);
    const int ownValue = c.Value(own);
    c.SetOnParent(f);
    // The change reaches the grandchild through the panel.
    EXPECT_EQ(c.Value(panel), c.Value(f));
    EXPECT_EQ(c.Value(inner), c.Value(f));
    EXPECT_TRUE(c.ParentFlag(inner));
    EXPECT_EQ(c.Value(own), ownValue);
    EXPECT_FALSE(c.ParentFlag(own));
    // A child placed on the parent later takes the setting too.
    auto* late = Make<TButton>(f, {10, 150, 80, 180});
    EXPECT_EQ(c.Value(late), c.Value(f));
    delete f;
  }
}

TEST_F(PublishedPlatform, HintSettingsSurviveAFormFile) {
  TForm* f = MakeForm();
  f->SetName("Form1");
  f->SetShowHint(true);
  auto* follows = Make<TButton>(f, {10, 10, 80, 40});
  follows->SetName("Follows");
  auto* own = Make<TButton>(f, {100, 10, 180, 40});
  own->SetName("Own");
  own->SetShowHint(false);
  const std::string text = ComponentToText(f);
  EXPECT_NE(text.find("ParentShowHint = False"), std::string::npos) << text;
  auto g = RoundTrip(f);
  auto* f2 = dynamic_cast<TControl*>(g->FindComponent("Follows"));
  auto* o2 = dynamic_cast<TControl*>(g->FindComponent("Own"));
  EXPECT_TRUE(f2->GetShowHint());
  EXPECT_TRUE(f2->GetParentShowHint());
  EXPECT_FALSE(o2->GetShowHint());
  EXPECT_FALSE(o2->GetParentShowHint());
}

// The form file's caption, hint and enabled state of a control stay when its action is bound
// at the end of reading; the action fills in only what the file left at the default.
TEST_F(PublishedPlatform, ActionFillsOnlyWhatTheFormFileLeftOut) {
  TForm* f = MakeForm();
  f->SetName("Form1");
  auto* list = new TActionList(f);
  list->SetName("Actions");
  auto* a = new TAction(f);
  a->SetName("Save");
  a->SetActionList(list);
  a->SetCaption("Save");
  a->SetHint("Saves the file");
  auto* own = Make<TButton>(f, {10, 10, 80, 40});
  own->SetName("Own");
  auto* plain = Make<TButton>(f, {100, 10, 180, 40});
  plain->SetName("Plain");
  own->SetAction(a);
  plain->SetAction(a);
  own->SetCaption("Store");
  own->SetEnabled(false);
  auto g = RoundTrip(f);
  auto* own2 = dynamic_cast<TControl*>(g->FindComponent("Own"));
  auto* plain2 = dynamic_cast<TControl*>(g->FindComponent("Plain"));
  EXPECT_EQ(own2->GetAction(), g->FindComponent("Save"));
  EXPECT_EQ(own2->GetCaption(), "Store");
  EXPECT_FALSE(own2->GetEnabled());
  EXPECT_EQ(own2->GetHint(), "Saves the file");
  EXPECT_EQ(plain2->GetCaption(), "Save");
  EXPECT_TRUE(plain2->GetEnabled());
}

TEST_F(PublishedPlatform, PictureOfAnImageSurvivesAFormFile) {
  TForm* f = MakeForm();
  f->SetName("Form1");
  auto* img = Make<TImage>(f, {0, 0, 40, 30});
  img->SetName("Image1");
  TPngImage png;
  png.Image().SetSize(3, 2);
  png.Image().Clear(0x80FF0000);
  png.Image().SetPixel(2, 1, 0xFF00FF00);
  img->GetPicture()->SetGraphic(&png);

  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    std::unique_ptr<TForm> g(new TForm(nullptr));
    if (binary) {
      TMemoryStream s;
      WriteComponent(s, f);
      s.SetPosition(0);
      ReadComponent(s, g.get());
    } else {
      ReadComponentFromText(ComponentToText(f), g.get());
    }
    auto* back = dynamic_cast<TImage*>(g->FindComponent("Image1"));
    ASSERT_NE(back, nullptr);
    TGraphic* gr = back->GetPicture()->GetGraphic();
    ASSERT_NE(dynamic_cast<TPngImage*>(gr), nullptr);
    EXPECT_EQ(gr->Image().GetPixel(0, 0), 0x80FF0000u);
    EXPECT_EQ(gr->Image().GetPixel(2, 1), 0xFF00FF00u);
  }
}

TEST_F(PublishedPlatform, BadPictureDataFailsWithAClearError) {
  const std::string text =
      "object Form1: TForm\n"
      "  object Image1: TImage\n"
      "    Picture.Data = {0954476966496D61676500}\n"
      "  end\n"
      "end\n";
  std::unique_ptr<TForm> g(new TForm(nullptr));
  try {
    ReadComponentFromText(text, g.get());
    FAIL() << "read";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("TGifImage"), std::string::npos) << e.what();
  }
}

TEST_F(PublishedPlatform, ContextPopupHandlerSeesClientPointAndCanKeepTheMenuShut) {
  TForm* f = MakeForm();
  auto* b = Make<TButton>(f, {20, 30, 100, 60});
  auto* menu = new TPopupMenu(f);
  bool popped = false;
  menu->SetOnPopup([&](TObject*) { popped = true; });
  b->SetPopupMenu(menu);
  TPoint seen{-5, -5};
  b->SetOnContextPopup([&](TObject*, TPoint P, bool& Handled) {
    seen = P;
    Handled = true;
  });
  const TPoint sp = b->ClientToScreen({7, 9});
  b->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(sp.X, sp.Y));
  EXPECT_EQ(seen, (TPoint{7, 9}));
  EXPECT_FALSE(popped);
  b->Perform(WM_CONTEXTMENU, 0, -1);
  EXPECT_EQ(seen, (TPoint{-1, -1}));
}

TEST_F(PublishedPlatform, MouseActivateHandlerAnswersTheActivation) {
  TForm* f = MakeForm();
  auto* b = Make<TButton>(f, {20, 30, 100, 60});
  Run();
  TMouseButton button = mbLeft;
  int hit = 0;
  b->SetOnMouseActivate([&](TObject*, TMouseButton B, TShiftState, int, int, int HitTest, TMouseActivate& MA) {
    button = B;
    hit = HitTest;
    MA = maNoActivateAndEat;
  });
  const LRESULT r = SendMessage(b->GetHandle(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(f->GetHandle()),
                                MAKELPARAM(HTCLIENT, WM_RBUTTONDOWN));
  EXPECT_EQ(r, MA_NOACTIVATEANDEAT);
  EXPECT_EQ(button, mbRight);
  EXPECT_EQ(hit, HTCLIENT);
  // Answering maDefault leaves the window system's own answer.
  b->SetOnMouseActivate([](TObject*, TMouseButton, TShiftState, int, int, int, TMouseActivate&) {});
  EXPECT_EQ(SendMessage(b->GetHandle(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(f->GetHandle()),
                        MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
            MA_ACTIVATE);
}

// A control whose drag kind is dock is moved into the dock site it is dropped on; the site it
// leaves may refuse, and a control that is not a dock site never takes it.
TEST_F(PublishedPlatform, DockDragMovesTheControlIntoTheSite) {
  struct TCase {
    const char* Name;
    bool SiteIsDockSite;
    bool HostAllows;
    bool Docked;
  };
  const TCase cases[] = {
      {"Docks", true, true, true},
      {"NotADockSite", false, true, false},
      {"HostRefuses", true, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakeForm({100, 100, 500, 400});
    auto* host = Make<TPanel>(f, {0, 0, 150, 150});
    host->SetDockSite(true);
    auto* site = Make<TPanel>(f, {200, 0, 350, 150});
    site->SetDockSite(c.SiteIsDockSite);
    auto* tool = Make<TPanel>(host, {10, 10, 60, 40});
    tool->SetDragKind(dkDock);
    tool->SetDragMode(dmAutomatic);
    std::string log;
    tool->SetOnStartDock([&](TObject*, TDragObject*&) { log += "start;"; });
    tool->SetOnEndDock([&](TObject*, TObject* Target, int, int) { log += Target == site ? "end:site;" : "end:none;"; });
    tool->SetOnStartDrag([&](TObject*, TDragObject*&) { log += "startdrag;"; });
    site->SetOnDockDrop([&](TObject*, TObject* Source, int, int) { log += Source == tool ? "drop;" : "drop?;"; });
    host->SetOnUnDock([&](TObject*, TControl* Client, TWinControl* NewTarget, bool& Allow) {
      log += (Client == tool && NewTarget == site) ? "undock;" : "undock?;";
      Allow = c.HostAllows;
    });
    Run();
    const TPoint start = Center(tool);
    Drv.MoveMouse(start);
    Drv.Press();
    Drv.MoveMouse({start.X + 10, start.Y});
    Drv.MoveMouse(Center(site));
    Drv.Release();
    Run();
    EXPECT_EQ(tool->GetParent(), c.Docked ? static_cast<TWinControl*>(site) : host);
    if (c.Docked) {
      EXPECT_EQ(log, "start;undock;drop;end:site;");
    }
    if (!c.SiteIsDockSite) {
      EXPECT_EQ(log, "start;end:none;");
    }
    delete f;
  }
}

}  // namespace
}  // namespace kw::test
