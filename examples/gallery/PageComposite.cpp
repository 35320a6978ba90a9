// Gallery page: the composite display controls: the speedometer and the circle progress each at
// three values; switches in both states with and without captions, separator lines, the HLS
// track bars; every vector shape, pictures in circles and count badges; the drop hint over a
// control while files are dragged.
#include <memory>
#include <string>

#include "drivers/headless/HeadlessDriver.h"
#include "examples/gallery/GalleryPage.h"
#include "platform/gfx/Blend.h"
#include "platform/gfx/Polygons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/DropTarget.h"
#include "src/composite/uKwHLSTrackBar.h"
#include "src/composite/uKwSkinCircleProgress.h"
#include "src/composite/uKwSkinCircleShape.h"
#include "src/composite/uKwSkinDragFiles.h"
#include "src/composite/uKwSkinLine.h"
#include "src/composite/uKwSkinMarker.h"
#include "src/composite/uKwSkinShape.h"
#include "src/composite/uKwSkinSpeedometer.h"
#include "src/composite/uKwSkinSwitchButton.h"
#include "src/resources/uKwSkinResManager.h"

namespace kw {

namespace {

// Lays a page out at 96 pixels per inch, then scales it as a whole, as a form file would be.
void ShowScaled(TGalleryContext& Ctx, TForm* Form) {
  // Client size is taken at 96 PPI before the controls are scaled, then set again through
  // Ctx.Scale; e.g. a 400-pixel client width becomes 600 at 144 PPI.
  if (Ctx.PPI != 96) {
    const int w = Form->GetClientWidth(), h = Form->GetClientHeight();
    Form->ScaleControlsForDpi(Ctx.PPI);
    Form->SetClientWidth(Ctx.Scale(w));
    Form->SetClientHeight(Ctx.Scale(h));
  }
  // Shown only after scaling, so the window first appears at its final size.
  Form->Show();
}

}  // namespace

KW_GALLERY_PAGE(composite) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetCaption("Gauges");
  form->SetBounds(40, 40, 700, 460);
  form->SetColor(0xFFFFFF);
  // Each value gets one column, 224 pixels wide, holding a speedometer above a circle progress.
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
    // 46 = 16 + (210 - 150) / 2 centres the 150-pixel circle under its 210-pixel speedometer.
    c->SetBounds(46 + i * 224, 250, 150, 150);
    c->GetCaption()->GetFont()->SetSize(24);
    c->SetValue(values[i]);
    c->SetParent(form.get());
  }
  ShowScaled(Ctx, form.get());
  // The pointer is rested before the shot, so no control is under it in the picture.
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
  // Only the last switch, checked and captioned, uses sbcaRigth; the other three use sbcaLeft.
  const TSwitch switches[] = {
      {false, false, sbcaLeft}, {true, false, sbcaLeft}, {false, true, sbcaLeft}, {true, true, sbcaRigth}};
  label("Switches", 16, 10);
  for (int i = 0; i < 4; ++i) {
    auto* s = new TKwSkinSwitchButton(form.get());
    // A captioned switch gets 110 pixels of width, a bare one 34.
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
    // The solid line keeps its default colour and gradient; the dotted and dashed lines get a flat
    // 0x8C7B6B.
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
    // Gives the values 60, 10 and 50 for i = 0, 1 and 2.
    h->SetValue(i == 0 ? 60 : -30 + 40 * i);
    h->SetParent(form.get());
  }
  ShowScaled(Ctx, form.get());
  Ctx.RestPointer();
  Ctx.SnapWindow(form->GetHandle(), "controls");
}

KW_GALLERY_PAGE(composite_shapes) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetCaption("Shapes, pictures in circles and badges");
  form->SetBounds(40, 40, 620, 340);
  form->SetColor(0xFFFFFF);
  auto label = [&](const char* Text, int X, int Y) {
    auto* l = new TLabel(form.get());
    l->SetCaption(Text);
    l->SetBounds(X, Y, 290, 18);
    l->SetAutoSize(true);
    l->SetParent(form.get());
  };
  struct TShape {
    TKwShapeKind Kind;
    TColor Fill;
    bool Pen;
    TPenStyle Style;
    std::uint8_t Alpha;
  };
  // Only the square (alpha 128) and the rounded square (160) are partly transparent; the circle
  // and the square have no pen.
  const TShape shapes[] = {{skCircle, 0xE0A040, false, psSolid, 255}, {skEllipse, 0x56A0F8, true, psSolid, 255},
                           {skRectangle, 0x70C070, true, psDot, 255}, {skRoundRect, 0xC08060, true, psDash, 255},
                           {skSquare, 0x4060E0, false, psSolid, 128}, {skRoundSquare, 0x9070D0, true, psSolid, 160},
                           {skSVG, 0x3090F0, true, psSolid, 255}};
  label("Circle, ellipse, rectangle (dotted), rounded (dashed), square (half alpha), rounded square, path", 16, 10);
  for (int i = 0; i < 7; ++i) {
    auto* s = new TKwSkinShape(form.get());
    // The ellipse, rectangle and rounded rectangle are 78 wide; the other shapes are 65 by 65.
    s->SetBounds(16 + i * 84, 36, i == 1 || i == 2 || i == 3 ? 78 : 65, 65);
    s->SetShape(shapes[i].Kind);
    s->GetBrush()->SetColor(shapes[i].Fill);
    s->SetAlpha(shapes[i].Alpha);
    s->GetPen()->SetVisible(shapes[i].Pen);
    s->GetPen()->SetStyle(shapes[i].Style);
    s->GetPen()->SetColor(0x604020);
    if (shapes[i].Kind == skSVG)  // a five-pointed star
      s->SetSvgPath("M32 4 L40 24 L62 24 L44 38 L51 60 L32 47 L13 60 L20 38 L2 24 L24 24 Z");
    s->SetParent(form.get());
  }
  // A made-up landscape: sky, sun and hills, larger than the circles that show it.
  TBitmap32 pic(160, 160);
  // One-pixel rows blend the sky from (90, 150, 235) at y = 0 to (169, 203, 235) at y = 159.
  for (int y = 0; y < 160; ++y)
    pic.FillRectS(0, y, 160, y + 1, Color32(std::uint8_t(90 + y / 2), std::uint8_t(150 + y / 3), 235));
  TFlattenedPath sun(0.25), hills(0.25);
  sun.Ellipse(110, 50, 22, 22);
  PolyPolygonFS(pic, sun.GetPath(), Color32(255, 210, 80));
  hills.MoveTo(0, 110);
  hills.CurveTo(40, 80, 80, 90, 100, 115);
  hills.CurveTo(120, 95, 145, 90, 160, 105);
  hills.LineTo(160, 160);
  hills.LineTo(0, 160);
  hills.ClosePath();
  PolyPolygonFS(pic, hills.GetPath(), Color32(70, 150, 80));
  pic.SetDrawMode(dmOpaque);
  // Registered under a name, so the circle shapes below can load it through SetPicture; it is
  // removed again at the end of the page.
  TKwSkinResManagerObj()->AddRes(&pic, "GalleryLandscape", "");
  label("Pictures in circles: a photo, an icon on the ring", 16, 120);
  const char* pictures[2] = {"GalleryLandscape", "KwSkinMsgIcon_OK"};
  for (int i = 0; i < 2; ++i) {
    auto* c = new TKwSkinCircleShape(form.get());
    c->SetBounds(16 + i * 140, 146, 120, 120);
    c->SetPicture(pictures[i]);
    c->SetParent(form.get());
  }
  label("Count badges drawn by markers", 320, 120);
  auto* box = new TPaintBox(form.get());
  box->SetBounds(320, 146, 260, 120);
  box->SetParent(form.get());
  // The markers are owned by the form but get no parent; they appear only through the paint box's
  // OnPaint, which draws both onto its canvas handle.
  auto* round = new TKwSkinCircleMarker(form.get());
  round->SetText("3");
  round->SetX(10);
  round->SetY(10);
  auto* pill = new TKwSkinCircleMarker(form.get());
  pill->SetText("128");
  pill->SetX(60);
  pill->SetY(10);
  // Wider than the round badge, to fit a three-digit count.
  pill->SetWidth(40);
  pill->SetRoundSize(19);
  pill->GetBrush()->SetColor(0x3C3CE0);
  // The handler captures raw pointers; all three objects are owned by the form and are destroyed
  // with it.
  box->SetOnPaint([box, round, pill](TObject*) {
    round->Draw(box->GetCanvas()->GetHandle());
    pill->Draw(box->GetCanvas()->GetHandle());
  });
  ShowScaled(Ctx, form.get());
  Ctx.RestPointer();
  Ctx.SnapWindow(form->GetHandle(), "shapes");
  // The form and its circle shapes are destroyed before the landscape resource is deleted.
  form.reset();
  TKwSkinResManagerObj()->Delete("GalleryLandscape");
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
  // Runs until idle first, so the shown form has settled before the panel's screen position is
  // computed.
  Ctx.Driver->RunUntilIdle();
  // The point is horizontally centred, a third of the way down the panel.
  const TPoint over = target->ClientToScreen({target->GetWidth() / 2, target->GetHeight() / 3});
  Ctx.Driver->SetPointerQuietly(over);
  // A drag of one file path is reported at that point.
  FileDragMoved(over, {"/home/user/report.pdf"});
  Ctx.Driver->RunUntilIdle();
  const TRect fr = form->GetBoundsRect();
  // The rectangle reaches 8 pixels beyond the form on each side, so a hint reaching past the
  // form's edge is still captured.
  Ctx.SnapScreen({fr.Left - 8, fr.Top - 8, fr.Right + 8, fr.Bottom + 8}, "hint");
  // The drag is ended and the drop layer hidden explicitly before the form goes out of scope.
  FileDragEnded();
  drop->DoHideDragFilesLayer();
  Ctx.RestPointer();
}

}  // namespace kw
