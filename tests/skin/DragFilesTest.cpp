// The drag-files target against a scripted drag on the headless window system: the events of
// entering, leaving and dropping, the hint window (one per component, reused, placed over
// the control, hot and normal frame colours, gone after the drag), drops without files, a
// minimized form, binding before the control has a window, and the form file.
#include <string>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "platform/gfx/Blend.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/DropTarget.h"
#include "src/composite/frmDragFilesLayer.h"
#include "src/composite/uKwSkinDragFiles.h"
#include "tests/skin/PixelAssert.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

constexpr TColor kHot = 0x00FF00, kNormal = 0x0000FF;

class DragFiles : public VclTest {
 public:
  void SetUp() override {
    VclTest::SetUp();
    Form = MakeForm({100, 100, 600, 500});
    Target = Make<TPanel>(Form, {20, 20, 220, 170});
    Drag = new TKwSkinDragFile(Form);
    Drag->SetHighLightDotLineHotColor(kHot);
    Drag->SetHighLightDotLineNormalColor(kNormal);
    Watch(Drag, "");
    Drag->SetBindingControl(Target);
    Run();
  }
  // Records the component's events in Log.
  void Watch(TKwSkinDragFile* D, const std::string& Tag) {
    D->SetOnDragEnter([this, Tag](TObject*) { Log.push_back(Tag + "enter"); });
    D->SetOnDragLeave([this, Tag](TObject*) { Log.push_back(Tag + "leave"); });
    D->SetOnDragFiles([this, Tag](TObject*, const std::string& Names) { Log.push_back(Tag + "files:" + Names); });
  }
  // The pointer moves with files over the application.
  void DragTo(TPoint Screen, std::vector<std::string> Files = {"/tmp/a"}) {
    Drv.SetPointerQuietly(Screen);
    FileDragMoved(Screen, Files);
    Run();
  }
  bool LayerShown(TKwSkinDragFile* D) const { return D->GetLayer() && D->GetLayer()->GetVisible(); }
  TPoint Outside() const { return Form->ClientToScreen({400, 300}); }

  TForm* Form = nullptr;
  TPanel* Target = nullptr;
  TKwSkinDragFile* Drag = nullptr;
  std::vector<std::string> Log;
};

TEST_F(DragFiles, EnterLeaveAndDropKeepOneHintOverTheControl) {
  DragTo(Center(Target));
  ASSERT_TRUE(LayerShown(Drag));
  TDragFilesLayerForm* layer = Drag->GetLayer();
  const TPoint origin = Target->ClientToScreen({0, 0});
  EXPECT_EQ(layer->GetBoundsRect(), TRect(origin.X, origin.Y, origin.X + 200, origin.Y + 150));
  EXPECT_EQ(Drag->GetHighLightDotLineColor(), kHot);
  // The frame is dashed from the corner: 7 on, 5 off, 8 wide across the edge.
  EXPECT_TRUE(Near(layer->GetPicture().GetPixel(3, 1), Color32(kHot)));
  EXPECT_EQ(layer->GetPicture().GetPixel(9, 1) >> 24, 0u);
  EXPECT_EQ(layer->GetPicture().GetPixel(100, 40) >> 24, 0u);  // clear inside, away from the tip
  // And so it is on the screen, over the control.
  EXPECT_TRUE(Near(Drv.Snapshot()->GetPixel(origin.X + 3, origin.Y + 1), Color32(kHot), 8));

  DragTo(Outside());  // still over the form, off the control
  EXPECT_TRUE(LayerShown(Drag));
  EXPECT_EQ(Drag->GetLayer(), layer);
  EXPECT_EQ(Drag->GetHighLightDotLineColor(), kNormal);
  EXPECT_TRUE(Near(layer->GetPicture().GetPixel(3, 1), Color32(kNormal)));
  // The hint lets the pointer through to the control.
  EXPECT_EQ(WindowFromPoint(Center(Target)), Target->GetHandle());

  DragTo(Center(Target));
  EXPECT_EQ(Drag->GetLayer(), layer);
  Drv.DropFiles(Center(Target), {"/home/u/one.txt", "/home/u/two words.png", "/home/u/три.doc"});
  Run();
  EXPECT_FALSE(LayerShown(Drag));
  EXPECT_FALSE(FileDragInProgress());
  EXPECT_EQ(Log, (std::vector<std::string>{"enter", "leave", "enter",
                                           "files:/home/u/one.txt\n/home/u/two words.png\n/home/u/три.doc\n"}));
}

TEST_F(DragFiles, DropsReportEveryNameWholeOrNothing) {
  const std::string longName = "/data/" + std::string(1000, 'x') + ".bin";
  struct TCase {
    std::vector<std::string> Files;
    std::vector<std::string> Log;
  };
  const TCase cases[] = {
      {{"/a"}, {"enter", "files:/a\n"}},
      {{longName, "/b"}, {"enter", "files:" + longName + "\n/b\n"}},
      {{}, {"enter"}},  // data without file names: the hint goes, nothing is reported
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Files.size());
    Log.clear();
    DragTo(Center(Target), c.Files);
    Drv.DropFiles(Center(Target), c.Files);
    Run();
    EXPECT_EQ(Log, c.Log);
    EXPECT_FALSE(LayerShown(Drag));
  }
}

TEST_F(DragFiles, ADropWithoutADragBeforeItStillEntersFirst) {
  // Displays that report only the drop itself.
  Drv.DropFiles(Center(Target), {"/x"});
  Run();
  EXPECT_EQ(Log, (std::vector<std::string>{"enter", "files:/x\n"}));
  EXPECT_FALSE(LayerShown(Drag));
}

TEST_F(DragFiles, HintGoesWhenTheDragEndsElsewhere) {
  DragTo(Center(Target));
  FileDragEnded();  // the drag left the application
  Run();
  EXPECT_EQ(Log, (std::vector<std::string>{"enter", "leave"}));
  // Button up: the next check of the timer takes the hint away.
  Drv.Advance(100);
  EXPECT_FALSE(LayerShown(Drag));

  // While the button is held inside the form, the hint waits.
  DragTo(Center(Target));
  FileDragEnded();
  Drv.MoveMouse(Center(Target));
  Drv.Press();
  Run();
  ASSERT_TRUE(LayerShown(Drag));
  Drv.Advance(300);
  EXPECT_TRUE(LayerShown(Drag));
  Drv.Release();
  Drv.Advance(100);
  EXPECT_FALSE(LayerShown(Drag));
}

TEST_F(DragFiles, MinimizedFormShowsNoHintButTakesDrops) {
  DragTo(Center(Target));
  ASSERT_TRUE(LayerShown(Drag));
  Form->SetWindowState(wsMinimized);
  Run();
  // The hint left from before goes with the next event, and none comes back.
  DragTo(Outside());
  EXPECT_FALSE(LayerShown(Drag));
  Log.clear();
  Drag->DragEnter({"/m"}, {0, 0});
  EXPECT_FALSE(LayerShown(Drag));
  Drag->Drop({"/m"}, {0, 0});
  EXPECT_EQ(Log, (std::vector<std::string>{"enter", "files:/m\n"}));
}

TEST_F(DragFiles, EachComponentHasItsOwnHint) {
  auto* other = Make<TPanel>(Form, {250, 20, 450, 170});
  auto* drag2 = new TKwSkinDragFile(Form);
  Watch(drag2, "2:");
  drag2->SetBindingControl(other);
  DragTo(Center(Target));
  DragTo(Center(other));
  ASSERT_TRUE(Drag->GetLayer() && drag2->GetLayer());
  EXPECT_NE(Drag->GetLayer(), drag2->GetLayer());
  Drv.DropFiles(Center(other), {"/o"});
  Run();
  // The first control's hint is closed by its own component at the end of the drag.
  EXPECT_FALSE(LayerShown(drag2));
  EXPECT_EQ(Log, (std::vector<std::string>{"enter", "leave", "2:enter", "2:files:/o\n"}));
  Drv.Advance(100);
  EXPECT_FALSE(LayerShown(Drag));
}

TEST_F(DragFiles, BindsWhenTheControlGetsItsWindowAndLetsGo) {
  auto* late = new TPanel(Form);
  late->SetBounds(250, 200, 100, 80);
  auto* drag2 = new TKwSkinDragFile(Form);
  Watch(drag2, "2:");
  drag2->SetBindingControl(late);
  EXPECT_FALSE(drag2->GetBound());
  late->SetParent(Form);
  Run();
  EXPECT_TRUE(drag2->GetBound());
  Drv.DropFiles(Center(late), {"/late"});
  Run();
  EXPECT_EQ(Log, (std::vector<std::string>{"2:enter", "2:files:/late\n"}));

  // Unbound, then with its control gone: drops reach nobody and nothing breaks.
  Log.clear();
  drag2->SetBindingControl(nullptr);
  Drv.DropFiles(Center(late), {"/late"});
  Run();
  delete Target;
  Target = nullptr;
  EXPECT_EQ(Drag->GetBindingControl(), nullptr);
  Drv.DropFiles(Form->ClientToScreen({100, 100}), {"/gone"});
  Run();
  EXPECT_TRUE(Log.empty());
}

TEST_F(DragFiles, FormFileRoundTrip) {
  constexpr const char* kText = R"(object F: TForm
  Left = 0
  Top = 0
  Width = 400
  Height = 300
  object P: TPanel
    Left = 10
    Top = 10
    Width = 200
    Height = 100
  end
  object D: TKwSkinDragFile
    BindingControl = P
    HighLightDotLineHotColor = clRed
    TipText = 'Drop here'
  end
end
)";
  auto* f = new TForm(GetApplication());
  ReadFormFromText(f, kText);
  auto* d = dynamic_cast<TKwSkinDragFile*>(f->FindComponent("D"));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->GetBindingControl(), f->FindComponent("P"));
  // The component written on its own and read into a fresh one.
  const std::string text = ComponentToText(d);
  auto* again = new TKwSkinDragFile(Form);
  ReadComponentFromText(text, again);
  for (TKwSkinDragFile* c : {d, again}) {
    EXPECT_EQ(c->GetHighLightDotLineHotColor(), TColor(0x0000FF));
    EXPECT_EQ(c->GetTipText(), "Drop here");
    EXPECT_EQ(c->GetTipFont()->GetSize(), 20);
  }
  EXPECT_NE(text.find("HighLightDotLineNormalColor = "), std::string::npos) << text;  // not the declared default
  delete again;
  delete f;
}

}  // namespace
}  // namespace kw::test
