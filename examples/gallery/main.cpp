// The KwSkin gallery: every skinned panel, label and button kind on one form, described by a
// text form file (embedded, or the file given as an argument).
//   With a display (x11 driver): a real window until it is closed; --screenshot [FILE] waits
//   until the form is on screen, writes the X screen to FILE (gallery-screen.png) and exits.
//   Without one (headless driver, or --headless): renders the form at 96 pixels per inch to
//   gallery.png beside the program, scripts the pointer (hover, press, release on the default
//   button, a press on a drop-down button) and writes those frames to gallery-hover.png,
//   gallery-pressed.png, gallery-clicked.png, gallery-dropdown.png and gallery-animate.png (the
//   animate button part way through its hover), gallery-caption-hover.png and
//   gallery-caption-pressed.png (caption buttons of the title band), then renders a second
//   copy of the form at 144 pixels per inch to gallery@2x.png, and then renders every page of
//   the other subsystems (GalleryPage.h) at 96 and at 144. Every path written is printed.
#include <cstdio>
#include <filesystem>
#include <string>

#include "drivers/headless/HeadlessDriver.h"
#include "drivers/select/PlatformDriver.h"
#include "examples/gallery/GalleryPage.h"
#include "platform/codecs/PngImage.h"
#include "platform/gfx/Polygons.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Resources.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Messages.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Window.h"
#include "src/controls/uKwSkinButton.h"
#include "src/controls/uKwSkinLabel.h"
#include "src/controls/uKwSkinPanel.h"
#include "src/forms/uKwSkinNCButton.h"
#include "src/resources/uKwSkinIntf.h"
#include "src/resources/uKwSkinResManager.h"

KW_USE_RESOURCE(TGALLERYFORM)

namespace kw {

class TGalleryForm : public TForm {
 public:
  using TForm::TForm;
  TKwSkinLabel* StatusLabel = nullptr;
  TKwSkinBorderPanel* BorderHot = nullptr;
  TKwSkinButton* OkButton = nullptr;
  TKwSkinButton* SkinDropButton = nullptr;
};

KW_PUBLISHED(TGalleryForm, TForm) {
  Field("StatusLabel", &TGalleryForm::StatusLabel);
  Field("BorderHot", &TGalleryForm::BorderHot);
  Field("OkButton", &TGalleryForm::OkButton);
  Field("SkinDropButton", &TGalleryForm::SkinDropButton);
}

namespace {

std::string OutPath(const char* Name) { return (std::filesystem::path(GetAppDir()) / Name).string(); }

// Writes a picture beside the program (running the demo leaves the source tree clean) and
// prints its path.
void SaveFrame(const TBitmap32& B, const char* Name) {
  const std::string path = OutPath(Name);
  TPngSaveOptions opt;
  opt.ColorType = pctRGB;
  SavePNG(B, path, opt);
  std::printf("%s\n", path.c_str());
}

// The caption of the menu item that raised an event, without its accelerator mark.
std::string MenuItemCaption(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  return item ? StripHotkey(item->GetCaption()) : std::string();
}

// R grown to hold every popup menu window on the screen.
TRect WithMenuWindows(TRect R) {
  for (HWND w : GetTopLevelWindows()) {
    RECT wr;
    if (GetClassName(w) == kMenuWindowClass && GetWindowRect(w, wr)) R = UnionRect(R, wr);
  }
  return R;
}

// The animate button's strip, "GalleryRing": a ring that fills clockwise, frame 0 empty track
// only, so the button plays it forward on hover and back on leave.
void RegisterRingStrip() {
  constexpr int kFrames = 12, kSize = 36;
  TBitmap32 strip(kFrames * kSize, kSize);
  strip.Clear(0);
  for (int i = 0; i < kFrames; ++i) {
    const double cx = i * kSize + kSize / 2.0, cy = kSize / 2.0, r = kSize / 2.0 - 6;
    TFlattenedPath track;
    track.Ellipse(cx, cy, r, r);
    PolylineFS(strip, track.GetPath()[0], 0xFFDDE3EC, true, 4, jsRound, esRound);
    if (i == 0) continue;
    TFlattenedPath arc;
    arc.Arc(cx, cy, r, r, -90, 360.0 * i / (kFrames - 1));
    PolylineFS(strip, arc.GetPath()[0], 0xFF2F6FED, false, 4, jsRound, esRound);
  }
  TKwSkinResManagerObj()->AddRes(&strip, "GalleryRing", "");
}

// A gallery form read from the text form file, scaled to PPI before it shows. A second copy
// needs an owner of its own: names are unique per owner.
TGalleryForm* MakeGallery(TComponent* Owner, const std::string& FormFile, const TEventHandlers& Handlers, int PPI) {
  auto* form = new TGalleryForm(Owner);
  if (!FormFile.empty())
    ReadFormFromFile(form, FormFile, &Handlers);
  else
    ReadFormFromResource(form, &Handlers);
  if (PPI != 96) {
    // The window exists first, so that the client size below is measured inside the skinned
    // frame (whose title band grows with the pixels per inch).
    form->HandleNeeded();
    const int w = form->GetClientWidth(), h = form->GetClientHeight();
    form->ScaleControlsForDpi(PPI);
    form->SetClientWidth(MulDiv(w, PPI, 96));
    form->SetClientHeight(MulDiv(h, PPI, 96));
  }
  // The hot frame a focused inner control would give.
  form->BorderHot->SetInControl(true);
  return form;
}

// The part of the screen inside R, as its own bitmap.
std::unique_ptr<TBitmap32> Crop(const TBitmap32& Screen, TRect R) {
  R = IntersectRect(R, Screen.GetBoundsRect());
  auto out = std::make_unique<TBitmap32>(R.Width(), R.Height());
  for (int y = 0; y < R.Height(); ++y)
    for (int x = 0; x < R.Width(); ++x) out->SetPixel(x, y, Screen.GetPixel(R.Left + x, R.Top + y));
  return out;
}

// The form that owns the component raising an event (the gallery runs two forms).
TGalleryForm* FormOf(TObject* Sender) {
  for (auto* c = dynamic_cast<TComponent*>(Sender); c; c = dynamic_cast<TComponent*>(c->GetOwner()))
    if (auto* f = dynamic_cast<TGalleryForm*>(c)) return f;
  return nullptr;
}

void SetStatus(TObject* Sender, const std::string& Text) {
  if (TGalleryForm* f = FormOf(Sender)) f->StatusLabel->SetCaption(Text);
}

bool SnapForm(THeadlessDriver* Driver, TGalleryForm* Form, const char* Name) {
  Driver->RunUntilIdle();
  auto shot = Driver->SnapshotWindow(Form->GetHandle());
  if (!shot) return false;
  SaveFrame(*shot, Name);
  return true;
}

}  // namespace

}  // namespace kw

int main(int argc, char** argv) {
  using namespace kw;
  std::string formFile, screenshot;
  bool wantScreenshot = false, forceHeadless = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--headless") {
      forceHeadless = true;
    } else if (a == "--screenshot") {
      wantScreenshot = true;
      if (i + 1 < argc && argv[i + 1][0] != '-') screenshot = argv[++i];
    } else if (!a.empty() && a[0] != '-') {
      formFile = a;
    } else {
      std::fprintf(stderr, "usage: kw_gallery [--headless] [--screenshot [FILE]] [FORM.kfm]\n");
      return 2;
    }
  }
  std::unique_ptr<IWinDriver> driver;
  TDriverChoice choice{"headless", ""};
  try {
    if (forceHeadless)
      driver = std::make_unique<THeadlessDriver>();
    else
      driver = CreatePlatformDriver(&choice);
  } catch (const Exception& e) {
    std::fprintf(stderr, "gallery: %s\n", e.what());
    return 1;
  }
  if (!choice.Message.empty()) std::fprintf(stderr, "gallery: %s\n", choice.Message.c_str());
  auto* headless = dynamic_cast<THeadlessDriver*>(driver.get());
  if (wantScreenshot && headless) {
    std::fprintf(stderr, "gallery: --screenshot needs a display (DISPLAY or KWSKIN_DRIVER=x11)\n");
    return 1;
  }
  // Room for the form at 144 pixels per inch, and a place for the pointer outside it.
  const TPoint kRestingPointer{1780, 1290};
  if (headless) headless->SetMonitors({TMonitorDesc{{0, 0, 1800, 1300}, {0, 0, 1800, 1260}, 96, true}});
  TWinSystemScope scope(driver.get());
  GetApplication()->Initialize();

  TGalleryForm* form = nullptr;
  TEventHandlers handlers;
  handlers.Add<TNotifyEvent>("OkClick",
                             [](TObject* S) { SetStatus(S, "确定 clicked: the default button answers Enter"); });
  handlers.Add<TNotifyEvent>("CancelClick",
                             [](TObject* S) { SetStatus(S, "取消 clicked: the cancel button answers Esc"); });
  handlers.Add<TNotifyEvent>("MenuClick", [](TObject* S) { SetStatus(S, "Menu: " + MenuItemCaption(S)); });
  // Every other control tells the status line it was used.
  handlers.Add<TNotifyEvent>("ControlClick", [](TObject* S) {
    auto* c = dynamic_cast<TComponent*>(S);
    SetStatus(S, (c ? c->GetName() : std::string("control")) + " clicked");
  });
  // A caption button of the title band opens the options menu below itself.
  handlers.Add<TNotifyEvent>("NCMenuClick", [](TObject* S) {
    auto* b = dynamic_cast<TKwSkinNCButton*>(S);
    TGalleryForm* f = FormOf(S);
    auto* menu = f ? dynamic_cast<TPopupMenu*>(f->FindComponent("OptionsMenu")) : nullptr;
    if (!b || !menu) return;
    RECT w;
    GetWindowRect(f->GetHandle(), w);
    const TRect r = b->GetRect();
    menu->Popup(w.Left + r.Left, w.Top + r.Bottom + 2);
  });

  try {
    RegisterRingStrip();
    form = MakeGallery(GetApplication(), formFile, handlers, 96);
  } catch (const Exception& e) {
    std::fprintf(stderr, "gallery: cannot read the form: %s\n", e.what());
    return 1;
  }
  GetApplication()->SetMainForm(form);
  form->Show();

  if (!headless) {
    // A real display: the user drives the form; a screenshot run waits for it to show.
    TTimer shotTimer(nullptr);
    bool shotOk = true;
    if (wantScreenshot) {
      if (screenshot.empty()) screenshot = OutPath("gallery-screen.png");
      shotTimer.SetInterval(800);
      shotTimer.SetOnTimer([&](TObject*) {
        shotTimer.SetEnabled(false);
        TBitmap32 screen;
        shotOk = CaptureScreen(driver.get(), screen);
        if (shotOk) SavePNG(screen, screenshot);
        GetApplication()->Terminate();
      });
      shotTimer.SetEnabled(true);
    }
    GetApplication()->Run();
    if (wantScreenshot) {
      if (!shotOk) {
        std::fprintf(stderr, "gallery: the screen could not be read\n");
        return 1;
      }
      std::printf("%s\n", screenshot.c_str());
    }
    SetApplication(nullptr);
    return 0;
  }

  // The pointer rests outside the form for the still pictures.
  headless->MoveMouse(kRestingPointer);
  if (!SnapForm(headless, form, "gallery.png")) {
    std::fprintf(stderr, "gallery: no picture of the form\n");
    return 1;
  }

  // Scripted pointer over the default button: hover, press, release (a click).
  const TPoint ok = form->OkButton->ClientToScreen({form->OkButton->GetWidth() / 2, form->OkButton->GetHeight() / 2});
  headless->MoveMouse(ok);
  SnapForm(headless, form, "gallery-hover.png");
  headless->Press();
  SnapForm(headless, form, "gallery-pressed.png");
  headless->Release();
  SnapForm(headless, form, "gallery-clicked.png");

  // A press on a drop-down button runs its menu; the picture is taken from inside the menu
  // loop, which then closes with Esc.
  static THeadlessDriver* shotDriver;
  static TRect shotRect;
  static bool shotTaken;
  shotDriver = headless;
  RECT formRect;
  GetWindowRect(form->GetHandle(), formRect);
  shotRect = formRect;
  shotTaken = false;
  TKwSkinButton* drop = form->SkinDropButton;
  headless->MoveMouse(drop->ClientToScreen({drop->GetWidth() - 8, drop->GetHeight() / 2}));
  headless->RunUntilIdle();
  SetTimer(nullptr, 0, 40, [](HWND, UINT, UINT_PTR Id, DWORD) {
    KillTimer(nullptr, Id);
    SaveFrame(*Crop(*shotDriver->Snapshot(), WithMenuWindows(shotRect)), "gallery-dropdown.png");
    shotTaken = true;
  });
  headless->Press();
  headless->QueueAdvance(60);
  headless->KeyPress(VK_ESCAPE);
  headless->Release();
  headless->RunUntilIdle();
  if (!shotTaken) {
    std::fprintf(stderr, "gallery: the drop-down menu did not open\n");
    return 1;
  }

  // Hovering the animate button plays its ring forward; the picture is taken part way.
  if (auto* anim = dynamic_cast<TControl*>(form->FindComponent("AnimateButton"))) {
    headless->MoveMouse(anim->ClientToScreen({anim->GetWidth() / 2, anim->GetHeight() / 2}));
    headless->RunUntilIdle();
    headless->Advance(140);
    SnapForm(headless, form, "gallery-animate.png");
  }

  // The caption buttons under the scripted pointer: the close button hovered, then the
  // maximize button held down (the pointer leaves it before the release, so nothing is sent).
  if (auto* close = dynamic_cast<TKwSkinNCCtrlBase*>(form->FindComponent("CloseButton"))) {
    RECT w;
    GetWindowRect(form->GetHandle(), w);
    auto at = [&](TKwSkinNCCtrlBase* C) {
      const TRect r = C->GetRect();
      return TPoint{w.Left + r.Left + r.Width() / 2, w.Top + std::max(r.Top, 0) + r.Height() / 2};
    };
    // The marquee some way into its text; the pictures are taken from the screen, so the
    // search field's own window shows in the title band.
    for (int i = 0; i < 60; ++i) headless->Advance(100);
    auto snapScreen = [&](const char* Name) {
      headless->RunUntilIdle();
      SaveFrame(*Crop(*headless->Snapshot(), w), Name);
    };
    headless->MoveMouse(at(close));
    snapScreen("gallery-caption-hover.png");
    if (auto* maxi = dynamic_cast<TKwSkinNCCtrlBase*>(form->FindComponent("MaximizeButton"))) {
      headless->MoveMouse(at(maxi));
      headless->Press();
      snapScreen("gallery-caption-pressed.png");
      headless->MoveMouse(kRestingPointer);
      headless->Release();
      headless->RunUntilIdle();
    }
  }

  // The same form file at 144 pixels per inch: lengths and fonts scaled, skin pictures
  // taken from their high-DPI variants. Last, so that the pictures at 96 stay untouched by
  // the second form; the pointer rests outside both forms.
  headless->MoveMouse(kRestingPointer);
  gActiveHighDPI = true;
  TGalleryForm* large = nullptr;
  try {
    large = MakeGallery(nullptr, formFile, handlers, 144);
  } catch (const Exception& e) {
    std::fprintf(stderr, "gallery: cannot read the form: %s\n", e.what());
    return 1;
  }
  large->Show();
  const bool largeOk = SnapForm(headless, large, "gallery@2x.png");
  delete large;
  gActiveHighDPI = false;
  if (!largeOk) {
    std::fprintf(stderr, "gallery: no picture of the form at 144 pixels per inch\n");
    return 1;
  }

  // The other subsystems' pages, each at both resolutions, on an empty screen: pictures of a
  // page's popups show nothing of the main form behind them.
  form->Hide();
  bool pagesOk = RenderGalleryPages(headless, 96);
  gActiveHighDPI = true;
  pagesOk = RenderGalleryPages(headless, 144) && pagesOk;
  gActiveHighDPI = false;
  if (!pagesOk) return 1;

  SetApplication(nullptr);
  return 0;
}
