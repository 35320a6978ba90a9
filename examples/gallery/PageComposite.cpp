// Gallery page: the composite display controls: the speedometer and the circle progress each at
// three values; switches in both states with and without captions, separator lines, the HLS
// track bars; the drop hint over a control while files are dragged.
#include <memory>
#include <string>

#include "drivers/headless/HeadlessDriver.h"
#include "examples/gallery/GalleryPage.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/DropTarget.h"
#include "src/composite/uKwHLSTrackBar.h"
#include "src/composite/uKwSkinCircleProgress.h"
#include "src/composite/uKwSkinDragFiles.h"
#include "src/composite/uKwSkinLine.h"
#include "src/composite/uKwSkinSpeedometer.h"
#include "src/composite/uKwSkinSwitchButton.h"

namespace kw {

namespace {

// Lays a page out at 96 pixels per inch, then scales it as a whole, as a form file would be.
void ShowScaled(TGalleryContext& Ctx, TForm* Form) {
  if (Ctx.PPI != 96) {
    const int w = Form->GetClientWidth(), h = Form->GetClientHeight();
    Form->ScaleControlsForDpi(Ctx.PPI);
    Form->SetClientWidth(Ctx.Scale(w));
    Form->SetClientHeight(Ctx.Scale(h));
  }
  Form->Show();
}

}  // namespace

KW_GALLERY_PAGE(composite) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetCaption("Gauges");
  form->SetBounds(40, 40, 700, 460);
  form->SetColor(0xFFFFFF);
  const int values[3] = {0, 35, 100};
  for (int i = 0; i < 3; ++i) {
    auto* s = new TKwSkinSpeedometer(form.get());
    s->SetBounds(16 + i * 224, 12, 210, 210);
    s->SetCircleThickness(16);
    s->SetArrowWidth(10);
    s->GetFontTicks()->SetSize(9);
    s->SetValue(values[i]);
    s->SetParent(form.get());
    auto* c = new TKwSkinCircleProgress(form.get());
    c->SetBounds(46 + i * 224, 250, 150, 150);
    c->GetCaption()->GetFont()->SetSize(24);
    c->SetValue(values[i]);
    c->SetParent(form.get());
  }
  ShowScaled(Ctx, form.get());
  Ctx.RestPointer();
  Ctx.SnapWindow(form->GetHandle(), "gauges");
}

KW_GALLERY_PAGE(composite_small) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetCaption("Switches, lines and colour sliders");
  form->SetBounds(40, 40, 520, 350);
  form->SetColor(0xFFFFFF);
  auto label = [&](const char* Text, int X, int Y) {
    auto* l = new TLabel(form.get());
    l->SetCaption(Text);
    l->SetBounds(X, Y, 200, 18);
    l->SetParent(form.get());
  };
  struct TSwitch {
    bool Checked, Caption;
    TKwSwitchButtonCaptionAlign Align;
  };
  const TSwitch switches[] = {
      {false, false, sbcaLeft}, {true, false, sbcaLeft}, {false, true, sbcaLeft}, {true, true, sbcaRigth}};
  label("Switches", 16, 10);
  for (int i = 0; i < 4; ++i) {
    auto* s = new TKwSkinSwitchButton(form.get());
    s->SetBounds(16 + i * 120, 34, switches[i].Caption ? 110 : 34, 20);
    s->SetChecked(switches[i].Checked);
    s->SetCaptionVisible(switches[i].Caption);
    s->SetCaptionAlign(switches[i].Align);
    s->SetParent(form.get());
  }
  label("Lines: solid with gradient, dotted, dashed, vertical", 16, 72);
  const TPenStyle styles[3] = {psSolid, psDot, psDash};
  for (int i = 0; i < 3; ++i) {
    auto* l = new TKwSkinLine(form.get());
    l->SetBounds(16, 100 + i * 16, 380, 3);
    l->SetStyle(styles[i]);
    if (i > 0) {
      l->SetColor(0x8C7B6B);
      l->SetActiveGradient(false);
    }
    l->SetParent(form.get());
  }
  auto* v = new TKwSkinLine(form.get());
  v->SetBounds(440, 90, 3, 60);
  v->SetKind(lkVertical);
  v->SetParent(form.get());
  label("Hue, saturation and brightness", 16, 160);
  const THLSKindRec kinds[3] = {hlsH, hlsS, hlsB};
  for (int i = 0; i < 3; ++i) {
    auto* h = new TKwHLSTrackBar(form.get());
    h->SetBounds(16, 184 + i * 40, 300, 28);
    h->SetKind(kinds[i]);
    h->SetValue(i == 0 ? 60 : -30 + 40 * i);
    h->SetParent(form.get());
  }
  ShowScaled(Ctx, form.get());
  Ctx.RestPointer();
  Ctx.SnapWindow(form->GetHandle(), "controls");
}

KW_GALLERY_PAGE(composite_drop) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetCaption("Drop files");
  form->SetBounds(40, 40, 480, 300);
  form->SetColor(0xFFFFFF);
  auto* target = new TPanel(form.get());
  target->SetBounds(20, 20, 420, 220);
  target->SetColor(0xF7F8FA);
  target->SetParent(form.get());
  auto* drop = new TKwSkinDragFile(form.get());
  drop->SetBindingControl(target);
  ShowScaled(Ctx, form.get());
  Ctx.Driver->RunUntilIdle();
  const TPoint over = target->ClientToScreen({target->GetWidth() / 2, target->GetHeight() / 3});
  Ctx.Driver->SetPointerQuietly(over);
  FileDragMoved(over, {"/home/user/report.pdf"});
  Ctx.Driver->RunUntilIdle();
  const TRect fr = form->GetBoundsRect();
  Ctx.SnapScreen({fr.Left - 8, fr.Top - 8, fr.Right + 8, fr.Bottom + 8}, "hint");
  FileDragEnded();
  drop->DoHideDragFilesLayer();
  Ctx.RestPointer();
}

}  // namespace kw
