/*
 * Implements the panel and child bookkeeping for the test controls and declares the streamable
 * surface of each fixture class. Namespace-scope constants register the enum name tables and an
 * embedded text form during static initialisation, before any test runs. Each KW_PUBLISHED block
 * lists a class's properties with their defaults, a stored-predicate or a custom binary reader and
 * writer. TTestResModule's constructor later finds its form under the same resource name.
 */
#include "tests/classes/StreamFixture.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/Resources.h"

namespace kw {

// Detaching here removes this control from its panel's Controls, so a destroyed control never
// stays in that list.
TTestControl::~TTestControl() { SetParentComponent(nullptr); }

TComponent* TTestControl::GetParentComponent() const { return FParent; }

// The dynamic_cast turns a null or non-panel component into nullptr, so passing one detaches the
// control. Returning early on the same parent keeps a control from being listed twice.
void TTestControl::SetParentComponent(TComponent* Value) {
  auto* p = dynamic_cast<TTestPanel*>(Value);
  if (p == FParent) return;
  if (FParent) {
    auto& v = FParent->Controls;
    // Erase-remove drops every occurrence of this control from the old parent's list.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  FParent = p;
  if (p) p->Controls.push_back(this);
}

// Each SetParentComponent(nullptr) call erases the back entry from Controls, so the loop shrinks
// the list until it is empty. A range loop over Controls would be invalidated by those erasures.
TTestPanel::~TTestPanel() {
  while (!Controls.empty()) Controls.back()->SetParentComponent(nullptr);
}

// Reports the panel's controls in the order they joined it, then whatever the base class reports.
void TTestPanel::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  for (TTestControl* c : Controls) Proc(c);
  TTestControl::GetChildren(Proc, Root);
}

namespace {
// The name lists follow the enumerator order in the header. The && chain runs the registrations
// left to right and skips the rest once one returns false.
const bool kEnums = RegisterEnum<TTestDrawMode>("TDrawMode", {"dmOpaque", "dmBlend", "dmTransparent", "dmCustom"}) &&
                    RegisterEnum<TTestSide>("TSide", {"sdLeft", "sdTop", "sdRight", "sdBottom"}) &&
                    RegisterEnum<TTestKind>("TTestKind", {"bkNormal", "bkDefault", "bkCancel"});
}

// Each default equals the matching field initialiser in the header, so a new font agrees with
// every declared default. Name declares none.
KW_PUBLISHED(TTestFont, TPersistent) {
  Property("Name", &TTestFont::GetName, &TTestFont::SetName);
  Property("Size", &TTestFont::GetSize, &TTestFont::SetSize).Default(8);
  ColorProperty("Color", &TTestFont::GetColor, &TTestFont::SetColor).Default(clWindowText);
  Property("Style", &TTestFont::GetStyle, &TTestFont::SetStyle).Default(TTestSides{});
  Event("OnChange", &TTestFont::GetOnChange, &TTestFont::SetOnChange);
}

KW_PUBLISHED(TTestBitmap, TPersistent) {
  Property("DrawMode", &TTestBitmap::GetDrawMode, &TTestBitmap::SetDrawMode).Default(dmOpaque);
  Property("MasterAlpha", &TTestBitmap::GetMasterAlpha, &TTestBitmap::SetMasterAlpha).Default(255);
  // Arguments after the name are a reader, a writer and a predicate that decides whether Data is
  // written at all.
  DefineBinaryProperty(
      "Data",
      [](TTestBitmap& B, TStream& S) {
        std::int32_t wh[2] = {};
        // The first 8 bytes hold the width and the height as two 32-bit integers.
        S.ReadBuffer(wh, 8);
        // The record must hold exactly one 4-byte pixel per cell after the 8-byte size. For
        // example, a 2 x 3 bitmap needs 8 + 2*3*4 = 32 bytes. The 64-bit product stops large sizes
        // from wrapping, and negative sizes are refused.
        if (wh[0] < 0 || wh[1] < 0 || S.GetSize() != 8 + std::int64_t{wh[0]} * wh[1] * 4)
          throw EReadError("Bitmap record length does not match its size");
        // SetSize allocates the zeroed pixel vector that the next read fills in place.
        B.SetSize(wh[0], wh[1]);
        S.ReadBuffer(B.Bits().data(), static_cast<std::int64_t>(B.Bits().size()) * 4);
      },
      [](TTestBitmap& B, TStream& S) {
        // Writes the same layout the reader expects: width, height, then every pixel.
        const std::int32_t wh[2] = {B.Width(), B.Height()};
        S.WriteBuffer(wh, 8);
        S.WriteBuffer(B.Bits().data(), static_cast<std::int64_t>(B.Bits().size()) * 4);
      },
      [](TTestBitmap& B) { return B.Width() > 0 && B.Height() > 0; });
}

KW_PUBLISHED(TTestItem, TCollectionItem) {
  Property("ResID", &TTestItem::GetResID, &TTestItem::SetResID).Default("");
  // Has a getter only, so the item's own bitmap object is used and never replaced.
  Property("Bitmap", &TTestItem::GetBitmap);
  Property("Description", &TTestItem::GetDescription, &TTestItem::SetDescription).Default("");
}

KW_PUBLISHED(TTestImageList, TComponent) {
  Property("Bitmaps", &TTestImageList::GetBitmaps);
  Property("AutoCacheMode", &TTestImageList::GetAutoCacheMode, &TTestImageList::SetAutoCacheMode).Default(true);
}

// Neither class publishes properties of its own beyond those of its base.
KW_PUBLISHED(TTestControl, TComponent) {}
KW_PUBLISHED(TTestPanel, TTestControl) {}

KW_PUBLISHED(TTestButton, TTestControl) {
  Property("Caption", &TTestButton::GetCaption, &TTestButton::SetCaption).Default("");
  Property("Enabled", &TTestButton::GetEnabled, &TTestButton::SetEnabled).Default(true);
  Property("Kind", &TTestButton::GetKind, &TTestButton::SetKind).Default(bkNormal);
  ColorProperty("Color", &TTestButton::GetColor, &TTestButton::SetColor).Default(clBtnFace);
  // Width declares no default. The same holds for Font, Lines, Link and Version below.
  Property("Width", &TTestButton::GetWidth, &TTestButton::SetWidth);
  Property("Ratio", &TTestButton::GetRatio, &TTestButton::SetRatio).Default(1.0);
  Property("Mask", &TTestButton::GetMask, &TTestButton::SetMask).Default(0u);
  // The default set is the same as FSides' initial value.
  Property("Sides", &TTestButton::GetSides, &TTestButton::SetSides).Default(TTestSides{sdLeft, sdTop});
  Property("Font", &TTestButton::GetFont, &TTestButton::SetFont);
  Property("Lines", &TTestButton::GetLines);
  Property("Link", &TTestButton::GetLink, &TTestButton::SetLink);
  // Getter only, and the getter always returns 3.
  Property("Version", &TTestButton::GetVersion);
  // Besides matching the default, Hint is stored only while IsHintStored answers true, that is
  // while ParentHint is false.
  Property("Hint", &TTestButton::GetHint, &TTestButton::SetHint).Default("").Stored(&TTestButton::IsHintStored);
  Event("OnClick", &TTestButton::GetOnClick, &TTestButton::SetOnClick);
}

// Binds the module's OK member to the component of that name.
KW_PUBLISHED(TTestModule, TDataModule) { Field("OK", &TTestModule::OK); }

KW_PUBLISHED(TTestResModule, TDataModule) { Field("Images", &TTestResModule::Images); }

// The form of TTestResModule, as an embedded resource.
namespace {
// One image list holding a single item whose ResID is 'One'.
const char kResForm[] =
    "object ResModule: TTestResModule\n"
    "  object Images: TTestImageList\n"
    "    Bitmaps = <\n"
    "      item\n"
    "        ResID = 'One'\n"
    "      end>\n"
    "  end\n"
    "end\n";
// The resource name matches the one TTestResModule reads in its constructor. Its length comes from
// strlen, so the terminating NUL is left out.
const TResourceRegistration kResReg("TTESTRESMODULE", reinterpret_cast<const std::uint8_t*>(kResForm),
                                    std::strlen(kResForm));
}  // namespace

}  // namespace kw
