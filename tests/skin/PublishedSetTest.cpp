// The published set of every skinned control, name by name: the bases' names reach every
// descendant, each class publishes its own list with the declared stream defaults (which a
// fresh control must equal, or a value equal to the default would not be written and would
// not read back), and a control with every published property changed goes through text and
// binary form files unchanged.
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/FileUtils.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "src/controls/uKwSkinButton.h"
#include "src/controls/uKwSkinColorButton.h"
#include "src/controls/uKwSkinCornerButton.h"
#include "src/controls/uKwSkinLabel.h"
#include "src/controls/uKwSkinPanel.h"
#include "src/framework/uKwSkinCtrls.h"
#include "tests/vcl/VclTestSupport.h"

namespace kw::test {
namespace {

// Each kind picks the check made in the switch of EveryClassPublishesItsListWithItsDefaults; exAny
// only checks that the name is published, and none of the lists below uses exAlways.
enum TExpect : std::uint8_t {
  exAny,        // published (platform properties whose defaults the platform owns)
  exOrd,        // declared ordinal default that a fresh control holds
  exStr,        // declared string default that a fresh control holds
  exAlways,     // no declared default: always written
  exNotStored,  // published, never written
  exObject,     // owned sub-object written as dotted names
  exEvent
};

// One expected published name; Ord is read only for exOrd and Str only for exStr, while the other
// kinds leave them at their member defaults.
struct TName {
  const char* Name;
  TExpect Kind;
  std::int64_t Ord = 0;
  const char* Str = "";
};

// Short builders keep the lists readable: D for an ordinal default, S for a string default, P for
// exAny, O for a sub-object and E for an event.
constexpr TName D(const char* N, std::int64_t V) { return {N, exOrd, V}; }
constexpr TName S(const char* N, const char* V) { return {N, exStr, 0, V}; }
constexpr TName P(const char* N) { return {N, exAny}; }
constexpr TName O(const char* N) { return {N, exObject}; }
constexpr TName E(const char* N) { return {N, exEvent}; }

// Ordinal defaults of the BorderSides and Corners sets in the lists below.
constexpr std::int64_t kAllSides = 0xF, kAllCorners = 0xF;

// The control base, on every painted control.
const std::vector<TName> kBase = {{"About", exNotStored},
                                  D("Transparent", 1),
                                  D("AutoInvalidate", 0),
                                  D("EraseBackground", 0),
                                  D("DragCursor", crDrag),
                                  D("DragKind", dkDrag),
                                  D("DragMode", dmManual),
                                  E("OnBackgroundChanging"),
                                  E("OnBackgroundChanged"),
                                  E("OnVisibleChanged"),
                                  E("OnDPIChanged"),
                                  E("OnCanResize"),
                                  E("OnResize")};

// What the buttons take from the platform control.
const std::vector<TName> kButtonPlatform = {P("Action"),
                                            P("Align"),
                                            P("Anchors"),
                                            P("BiDiMode"),
                                            P("Caption"),
                                            O("Constraints"),
                                            P("DoubleBuffered"),
                                            P("Enabled"),
                                            O("Font"),
                                            P("ParentBiDiMode"),
                                            P("ParentDoubleBuffered"),
                                            P("ParentFont"),
                                            P("ParentShowHint"),
                                            P("PopupMenu"),
                                            P("ShowHint"),
                                            P("TabOrder"),
                                            P("TabStop"),
                                            P("Visible"),
                                            E("OnClick"),
                                            E("OnContextPopup"),
                                            E("OnDragDrop"),
                                            E("OnDragOver"),
                                            E("OnEndDock"),
                                            E("OnEndDrag"),
                                            E("OnEnter"),
                                            E("OnExit"),
                                            E("OnKeyDown"),
                                            E("OnKeyPress"),
                                            E("OnKeyUp"),
                                            E("OnMouseActivate"),
                                            E("OnMouseDown"),
                                            E("OnMouseEnter"),
                                            E("OnMouseLeave"),
                                            E("OnMouseMove"),
                                            E("OnMouseUp"),
                                            E("OnStartDock"),
                                            E("OnStartDrag")};

// The TabStop and AutoInvalidate entries redeclare names from kButtonPlatform and kBase. Flatten
// keeps these later entries, so every button is checked for defaults 1 and 1 instead of exAny and
// 0.
const std::vector<TName> kButton = {
    D("AllowAllUp", 0),     D("IgnoreMouse", 0), D("CycleDownClick", 0),  D("WordWrap", 0),       D("Down", 0),
    O("HotFont"),           D("GroupIndex", 0),  O("DropdownMenuOffset"), D("PressedOffset", 1),  D("CanFocused", 1),
    D("Default", 0),        D("Cancel", 0),      D("ModalResult", 0),     D("ShowFocusFrame", 0), D("TabStop", 1),
    D("AutoInvalidate", 1), E("OnCustomPaint"),  E("OnCycleDownClick")};

// Each list after kButton holds only what its class adds or redeclares on top of kBase,
// kButtonPlatform and kButton.
const std::vector<TName> kImageButton = {D("Streach", 0),    O("Pictures"),     D("LayerMode", 0),
                                         O("Layers"),        O("LayersOffset"), D("CaptionVisible", 0),
                                         O("CaptionOffset"), O("ImageOffset"),  P("DropdownMenu")};

const std::vector<TName> kSkinButton = {P("DropdownMenu"), O("Pictures"), D("CaptionVisible", 1),
                                        D("LayerMode", 0), O("Layers"),   O("LayersOffset")};

const std::vector<TName> kToolButton = {O("Pictures"),          D("LayerMode", 0),  O("Layers"),      O("LayersOffset"),
                                        D("CaptionVisible", 0), O("CaptionOffset"), O("ImageOffset"), P("DropdownMenu"),
                                        S("Image", ""),         O("Light")};

const std::vector<TName> kAnimateButton = {O("CaptionOffset"), D("CaptionVisible", 0), O("Animate"),
                                           D("AnimateSpeed", 80)};

const std::vector<TName> kColorButton = {D("Alpha", 255),
                                         S("Image", ""),
                                         S("HotImage", ""),
                                         D("NormalColor", 0x3854FF),
                                         D("HotColor", 0x4343E0),
                                         D("PressedColor", 0x1A1A9D),
                                         D("BorderColor", 0xDFCBBB),
                                         D("BorderSides", 0),
                                         D("RoundFrame", 0),
                                         D("RoundSize", 3),
                                         D("SmoothRound", 1),
                                         D("CaptionVisible", 1),
                                         O("CaptionOffset"),
                                         P("DropdownMenu"),
                                         O("ImageOffset")};

// PressedOffset 0 here replaces kButton's 1, for the corner button only.
const std::vector<TName> kCornerButton = {D("BorderWidth", 1),
                                          D("Corners", kAllCorners),
                                          D("Alpha", 255),
                                          S("Image", ""),
                                          S("HotImage", ""),
                                          D("NormalColor", 0xFFFFFF),
                                          D("HotColor", 0xCF9354),
                                          D("PressedColor", 0xFF7A0A),
                                          D("BorderColor", 0xFF7A0A),
                                          D("BorderSides", kAllSides),
                                          D("RoundFrame", 1),
                                          D("RoundSize", 10),
                                          D("SmoothRound", 1),
                                          D("PressedOffset", 0),
                                          D("CaptionVisible", 1),
                                          O("CaptionOffset"),
                                          P("DropdownMenu"),
                                          O("ImageOffset")};

// The panels' standard events.
const std::vector<TName> kPanelEvents = {
    E("OnResize"),  E("OnClick"),       E("OnDblClick"),  E("OnContextPopup"), E("OnDockDrop"),  E("OnDockOver"),
    E("OnEndDock"), E("OnGetSiteInfo"), E("OnStartDock"), E("OnUnDock"),       E("OnDragDrop"),  E("OnDragOver"),
    E("OnEndDrag"), E("OnStartDrag"),   E("OnEnter"),     E("OnExit"),         E("OnMouseDown"), E("OnMouseMove"),
    E("OnMouseUp"), E("OnMouseEnter"),  E("OnMouseLeave")};

// Both panels share this list; kBorderPanel, flattened after it for the border panel, redeclares
// Alpha with default 0 in place of 192.
const std::vector<TName> kPanel = {D("Alpha", 192),
                                   D("BorderAlpha", 255),
                                   D("BorderSides", kAllSides),
                                   D("BorderColor", 0xD9CBBA),
                                   D("Color", 0xFFFFFF),
                                   P("Caption"),
                                   D("CaptionVisible", 0),
                                   D("BackgroundFillType", ftNormal),
                                   S("BackgroundImage", ""),
                                   D("BackgroundOffsetX", 0),
                                   D("BackgroundOffsetY", 0),
                                   D("GradientDirection", gdVertical),
                                   D("GradientAlign", gaCenter),
                                   D("GradientSize", 60),
                                   D("GradientStartColor", 0xFFC446),
                                   D("GradientEndColor", 0xFDF8F3),
                                   P("DoubleBuffered"),
                                   D("DoubleBorder", 1),
                                   O("Font"),
                                   P("Align"),
                                   P("Anchors"),
                                   P("Visible"),
                                   P("Enabled"),
                                   P("Hint"),
                                   P("ShowHint"),
                                   P("PopupMenu")};

const std::vector<TName> kBorderPanel = {P("Align"),
                                         P("Anchors"),
                                         P("Visible"),
                                         D("ActiveHotFrame", 1),
                                         S("BorderEffectNormal", "KwSkinBorderNormal"),
                                         S("BorderEffectHot", "KwSkinBorderHot"),
                                         D("Alpha", 0)};

// The label's DragCursor, DragKind and DragMode are exAny, so for labels and URL buttons they
// replace kBase's ordinal checks; AutoInvalidate here turns kBase's 0 into 1.
const std::vector<TName> kLabel = {D("Alpha", 0),
                                   D("AutoInvalidate", 1),
                                   D("EllipsisPosition", epNone),
                                   D("AlignmentHorizontal", taLeftJustify),
                                   D("AlignmentVertical", taAlignTop),
                                   D("AutoSize", 1),
                                   D("RoundBackground", 0),
                                   D("RoundSize", 5),
                                   P("Caption"),
                                   P("Align"),
                                   P("Anchors"),
                                   P("BiDiMode"),
                                   O("Light"),
                                   D("WordWap", 0),
                                   D("Color", 0xFFFFFF),
                                   O("Constraints"),
                                   P("DragCursor"),
                                   P("DragKind"),
                                   P("DragMode"),
                                   P("Enabled"),
                                   O("Font"),
                                   P("ParentBiDiMode"),
                                   P("ParentColor"),
                                   P("ParentFont"),
                                   P("ParentShowHint"),
                                   P("PopupMenu"),
                                   P("ShowHint"),
                                   P("Visible"),
                                   E("OnClick"),
                                   E("OnDblClick"),
                                   E("OnContextPopup"),
                                   E("OnDragDrop"),
                                   E("OnDragOver"),
                                   E("OnEndDock"),
                                   E("OnEndDrag"),
                                   E("OnStartDock"),
                                   E("OnStartDrag"),
                                   E("OnMouseDown"),
                                   E("OnMouseMove"),
                                   E("OnMouseUp"),
                                   E("OnMouseEnter"),
                                   E("OnMouseLeave")};

// The URL button adds only FontHot on top of the label's set.
const std::vector<TName> kUrlButton = {O("FontHot")};

// Lists run from the base to the most derived class, the order Flatten relies on to apply
// redeclarations.
struct TClassCase {
  const char* Class;
  std::vector<const std::vector<TName>*> Lists;
};

// Each class name is a registry key for FindClassInfo and CreateComponentByName. With its first
// letter dropped and 1 appended, it is also the object name used in the hand-written form file.
const std::vector<TClassCase> kClasses = {
    {"TKwSkinImageButton", {&kBase, &kButtonPlatform, &kButton, &kImageButton}},
    {"TKwSkinButton", {&kBase, &kButtonPlatform, &kButton, &kSkinButton}},
    {"TKwSkinToolButton", {&kBase, &kButtonPlatform, &kButton, &kToolButton}},
    {"TKwSkinAnimateButton", {&kBase, &kButtonPlatform, &kButton, &kAnimateButton}},
    {"TKwSkinColorButton", {&kBase, &kButtonPlatform, &kButton, &kColorButton}},
    {"TKwSkinCornerButton", {&kBase, &kButtonPlatform, &kButton, &kCornerButton}},
    {"TKwSkinPanel", {&kBase, &kPanelEvents, &kPanel}},
    {"TKwSkinBorderPanel", {&kBase, &kPanelEvents, &kPanel, &kBorderPanel}},
    {"TKwSkinLabel", {&kBase, &kLabel}},
    {"TKwURLButton", {&kBase, &kLabel, &kUrlButton}},
};

// The last entry of a name wins, as a redeclaration in a descendant does.
std::vector<TName> Flatten(const TClassCase& C) {
  std::vector<TName> all;
  for (const auto* l : C.Lists)
    for (const TName& n : *l) {
      // Worked example for TKwSkinBorderPanel: kPanel's Alpha 192 goes in first, then
      // kBorderPanel's Alpha 0 erases it and is appended, leaving a single Alpha entry, default 0,
      // near the end.
      std::erase_if(all, [&](const TName& o) { return std::string(o.Name) == n.Name; });
      all.push_back(n);
    }
  return all;
}

class PublishedSet : public VclTest {};

TEST_F(PublishedSet, EveryClassPublishesItsListWithItsDefaults) {
  TForm* f = MakeForm();
  for (const TClassCase& c : kClasses) {
    SCOPED_TRACE(c.Class);
    // An ASSERT inside the loop ends the whole test at the first class that is not registered.
    const TClassInfo* info = FindClassInfo(c.Class);
    ASSERT_NE(info, nullptr);
    // A fresh control owned by the form; whether a value is stored and whether it equals the
    // default are judged on it.
    TComponent* fresh = CreateComponentByName(c.Class, f);
    for (const TName& n : Flatten(c)) {
      SCOPED_TRACE(n.Name);
      const TPropInfo* p = info->FindProperty(n.Name);
      ASSERT_NE(p, nullptr) << "not published";
      switch (n.Kind) {
        case exAny: break;
        case exEvent: EXPECT_EQ(p->Kind, pkEvent); break;
        case exObject: EXPECT_EQ(p->Kind, pkClass); break;
        // About must report not stored, even on a fresh control.
        case exNotStored: EXPECT_FALSE(p->IsStored(fresh)); break;
        case exAlways: EXPECT_FALSE(p->HasDefault); break;
        case exOrd:
          ASSERT_TRUE(p->HasDefault);
          EXPECT_EQ(p->DefaultOrd, n.Ord);
          EXPECT_TRUE(p->IsDefaultValue(fresh)) << "a fresh control differs from the stream default";
          break;
        case exStr:
          ASSERT_TRUE(p->HasDefault);
          EXPECT_EQ(p->DefaultStr, n.Str);
          EXPECT_TRUE(p->IsDefaultValue(fresh)) << "a fresh control differs from the stream default";
          break;
      }
    }
  }
}

// A control registered against the paint box, past the skin base that sits between them in
// the class tree, still publishes the base's set: the registry finds the nearest registered
// ancestor itself.
class TLateSkinControl : public TKwSkinCustomControl {
 public:
  using TKwSkinCustomControl::TKwSkinCustomControl;
  int GetLevel() const { return FLevel; }
  void SetLevel(int V) { FLevel = V; }

 private:
  int FLevel = 0;
};

}  // namespace

// Registers Level against TCustomPaintBox32 rather than against the skin base; the base's names,
// such as Transparent and EraseBackground, still come through, as the test below shows.
KW_PUBLISHED(TLateSkinControl, TCustomPaintBox32) {
  Property("Level", &TLateSkinControl::GetLevel, &TLateSkinControl::SetLevel).Default(0);
}

namespace {

TEST_F(PublishedSet, ClassRegisteredPastTheSkinBaseGetsTheBaseSet) {
  TForm* f = MakeForm();
  auto* c = new TLateSkinControl(f);
  c->SetName("Late1");
  c->SetParent(f);
  // Both values differ from kBase's declared defaults (Transparent 1, EraseBackground 0), so both
  // must be written.
  c->SetTransparent(false);
  c->SetEraseBackground(true);
  // Not written: About, and the base's colour while it is the default white.
  const std::string all = ComponentToText(f);
  // Searches only from the control's object line onward, past the form's own properties; substr
  // throws std::out_of_range if that line is missing.
  const std::string text = all.substr(all.find("object Late1"));
  EXPECT_NE(text.find("Transparent = False"), std::string::npos) << text;
  EXPECT_NE(text.find("EraseBackground = True"), std::string::npos) << text;
  EXPECT_EQ(text.find("About"), std::string::npos) << text;
  EXPECT_EQ(text.find("ParentColor"), std::string::npos) << text;
  // This search also matches any written name ending in Color, such as ParentColor or BorderColor.
  EXPECT_EQ(text.find("Color ="), std::string::npos) << text;

  std::unique_ptr<TForm> g(new TForm(nullptr));
  // Reads the whole form text into a second form, so the control's values must survive a full
  // read.
  ReadComponentFromText(all, g.get());
  auto* back = dynamic_cast<TLateSkinControl*>(g->FindComponent("Late1"));
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->GetTransparent());
  EXPECT_TRUE(back->GetEraseBackground());
}

// ---- every property changed, then through the form files ------------------------------------

// One handler per event type; a property takes the first whose type matches.
struct THandlers {
  // Table lets the reader resolve handler names; List keeps the same handlers in the order they
  // were added, for ChangeEverything to try.
  TEventHandlers Table;
  std::vector<std::pair<std::string, std::any>> List;
  // F is named explicitly at each call, so Fn is converted to the event type and the std::any
  // holds that type rather than the lambda's own.
  template <typename F>
  void Add(const std::string& Name, F Fn) {
    Table.Add<F>(Name, Fn);
    List.emplace_back(Name, std::any(Fn));
  }
  // One handler per event type; any published event whose type is missing here stays unbound and
  // fails the check in ChangeEverything.
  THandlers() {
    Add<TNotifyEvent>("Notify", [](TObject*) {});
    Add<TMouseEvent>("Mouse", [](TObject*, TMouseButton, TShiftState, int, int) {});
    Add<TMouseMoveEvent>("MouseMove", [](TObject*, TShiftState, int, int) {});
    Add<TKeyEvent>("Key", [](TObject*, WORD&, TShiftState) {});
    Add<TKeyPressEvent>("KeyPress", [](TObject*, char32_t&) {});
    Add<TCanResizeEvent>("CanResize", [](TObject*, int&, int&, bool&) {});
    Add<TDragOverEvent>("DragOver", [](TObject*, TObject*, int, int, TDragState, bool&) {});
    Add<TDragDropEvent>("DragDrop", [](TObject*, TObject*, int, int) {});
    Add<TStartDragEvent>("StartDrag", [](TObject*, TDragObject*&) {});
    Add<TEndDragEvent>("EndDrag", [](TObject*, TObject*, int, int) {});
    Add<TContextPopupEvent>("ContextPopup", [](TObject*, TPoint, bool&) {});
    Add<TMouseActivateEvent>("MouseActivate",
                             [](TObject*, TMouseButton, TShiftState, int, int, int, TMouseActivate&) {});
    Add<TUnDockEvent>("UnDock", [](TObject*, TControl*, TWinControl*, bool&) {});
    Add<TGetSiteInfoEvent>("GetSiteInfo", [](TObject*, TControl*, TRect&, TPoint, bool&) {});
    Add<TKwBackgroundEvent>("Background", [](TObject*, TBitmap32*, bool&) {});
    Add<TKwCustomDrawEvent>("CustomDraw", [](TObject*, TBitmap32*) {});
    Add<TKwDPIChangedEvent>("DPIChanged", [](TObject*, std::int32_t) {});
  }
};

// Names whose value is tied to another one or to the place of the control, left as they are.
bool Untouched(const std::string& Name) {
  // Matches exact names only and applies at every depth of ChangeEverything, so a sub-object's
  // Size, Height or Visible is also left as it is.
  for (const char* n : {"Name", "TabOrder", "Left", "Top", "Width", "Height", "Align", "ParentFont", "ParentColor",
                        "ParentShowHint", "ParentBiDiMode", "ParentDoubleBuffered", "Size", "Visible"})
    if (Name == n) return true;
  return false;
}

// Gives every writable published property of Obj a value other than its present one.
void ChangeEverything(TObject* Obj, THandlers& H, const std::vector<TComponent*>& Refs) {
  const TClassInfo* info = GetClassInfo(Obj);
  ASSERT_NE(info, nullptr);
  for (const TPropInfo* p : info->Properties()) {
    // Skips the untouched names and the names that are not stored, since those never reach the
    // file. Read-only properties are skipped too, except class properties, whose sub-objects are
    // changed in place.
    if (Untouched(p->Name) || !p->IsStored(Obj) || (p->ReadOnly && p->Kind != pkClass)) continue;
    SCOPED_TRACE(p->Name);
    switch (p->Kind) {
      case pkBool: p->SetOrd(Obj, p->GetOrd(Obj) ? 0 : 1); break;
      case pkInteger:
      case pkCardinal: {
        const std::int64_t v = p->GetOrd(Obj);
        // Steps up by 3 while that stays within Max, otherwise down by 3; for example, 255 with
        // Max 255 becomes 252.
        p->SetOrd(Obj, v + 3 <= p->Max ? v + 3 : v - 3);
        break;
      }
      // Alternates between two colours, so the value changes whatever it held before.
      case pkColor: p->SetOrd(Obj, p->GetOrd(Obj) == 0x123456 ? 0x654321 : 0x123456); break;
      case pkEnum: {
        ASSERT_NE(p->Enum(), nullptr) << "enumeration without names";
        const auto n = static_cast<std::int64_t>(p->Enum()->Names.size());
        // Moves to the next ordinal and wraps, which assumes ordinals run from 0 to n - 1; with 3
        // names, ordinal 2 becomes 0.
        p->SetOrd(Obj, (p->GetOrd(Obj) + 1) % n);
        break;
      }
      // Flips the lowest member of the set.
      case pkSet: p->SetOrd(Obj, p->GetOrd(Obj) ^ 1); break;
      case pkFloat: p->SetFloat(Obj, p->GetFloat(Obj) + 0.5); break;
      case pkString: p->SetStr(Obj, p->GetStr(Obj) + "Z"); break;
      case pkClass:
        // Recurses into the owned sub-object with the same handlers and references; a null
        // sub-object is passed over.
        if (TObject* sub = p->GetObj(Obj)) ChangeEverything(sub, H, Refs);
        break;
      case pkComponent:
        // Tries the references in order and stops at the first one the setter accepts.
        if (p->SetObj)
          for (TComponent* r : Refs)
            if (p->SetObj(Obj, r)) break;
        break;
      case pkEvent: {
        auto* pp = dynamic_cast<TPersistent*>(Obj);
        bool bound = false;
        for (auto& [name, fn] : H.List)
          if (p->SetEvent(Obj, fn)) {
            pp->SetEventHandlerName(p->Name, name);
            bound = true;
            break;
          }
        EXPECT_TRUE(bound) << "no handler of this event's type";
        break;
      }
      default: break;
    }
  }
}

// Every stored value of A equals B's, sub-objects included.
void ExpectSameValues(TObject* A, TObject* B, const std::string& Path = "") {
  // Walks A's class information and reads each property from B with the same property info, so B
  // must be of A's class.
  const TClassInfo* info = GetClassInfo(A);
  for (const TPropInfo* p : info->Properties()) {
    // Whether a value is stored is judged on A only; Name is skipped.
    if (!p->IsStored(A) || p->Name == "Name") continue;
    // Builds a dotted path, the sub-object's name followed by the property, for failure messages.
    const std::string at = Path + p->Name;
    switch (p->Kind) {
      case pkBool:
      case pkInteger:
      case pkCardinal:
      case pkColor:
      case pkEnum:
      case pkSet: EXPECT_EQ(p->GetOrd(A), p->GetOrd(B)) << at; break;
      case pkFloat: EXPECT_EQ(p->GetFloat(A), p->GetFloat(B)) << at; break;
      case pkString: EXPECT_EQ(p->GetStr(A), p->GetStr(B)) << at; break;
      case pkClass:
        if (p->GetObj(A) && p->GetObj(B)) ExpectSameValues(p->GetObj(A), p->GetObj(B), at + ".");
        break;
      case pkComponent: {
        auto* a = dynamic_cast<TComponent*>(p->GetObj(A));
        auto* b = dynamic_cast<TComponent*>(p->GetObj(B));
        // The two components live in different forms, so references are compared by name, and a
        // null reference counts as an empty name.
        EXPECT_EQ(a ? a->GetName() : "", b ? b->GetName() : "") << at;
        break;
      }
      // Events are compared only on whether a handler is assigned.
      case pkEvent: EXPECT_EQ(p->EventAssigned(A), p->EventAssigned(B)) << at; break;
      default: break;
    }
  }
}

TEST_F(PublishedSet, EveryPropertyChangedSurvivesTextAndBinaryFormFiles) {
  THandlers h;
  TReadOptions opts;
  // The reader resolves the handler names written by ChangeEverything through this table.
  opts.Handlers = &h.Table;
  for (const TClassCase& c : kClasses) {
    SCOPED_TRACE(c.Class);
    TForm* f = MakeForm({}, false);
    f->SetName("Form1");
    // The menu and the action sit on the same form as the control, so references to them are
    // written by name and resolve when the form is read back.
    auto* menu = new TPopupMenu(f);
    menu->SetName("Menu1");
    auto* list = new TActionList(f);
    list->SetName("Actions1");
    auto* action = new TAction(f);
    action->SetName("Action1");
    action->SetActionList(list);
    auto* ctl = dynamic_cast<TControl*>(CreateComponentByName(c.Class, f));
    ASSERT_NE(ctl, nullptr);
    ctl->SetName("Control1");
    ctl->SetParent(f);
    ChangeEverything(ctl, h, {menu, action});

    const std::string text = ComponentToText(f);
    std::unique_ptr<TForm> fromText(new TForm(nullptr));
    ReadComponentFromText(text, fromText.get(), nullptr, opts);
    // Writing the read-back form must give the same text exactly, so no value is lost, added or
    // reordered.
    EXPECT_EQ(ComponentToText(fromText.get()), text);
    ExpectSameValues(ctl, fromText->FindComponent("Control1"));

    TMemoryStream bin;
    WriteComponent(bin, f);
    // Rewinds the stream, since ReadComponent reads from the current position, which is the end of
    // what was just written.
    bin.SetPosition(0);
    std::unique_ptr<TForm> fromBinary(new TForm(nullptr));
    ReadComponent(bin, fromBinary.get(), nullptr, opts);
    // The binary copy is compared, through its text form, with the same original text.
    EXPECT_EQ(ComponentToText(fromBinary.get()), text);
    ExpectSameValues(ctl, fromBinary->FindComponent("Control1"));
    delete f;
  }
}

// A form file written by hand from the buttons', panels' and labels' lists, every name set,
// loads through the text and the binary form; a control bound to an action keeps the file's
// caption and hint.
TEST_F(PublishedSet, FormFileUsingEveryPublishedNameLoads) {
  const std::string text = ReadFileText(std::string(KW_TEST_DATA_DIR) + "/skin/AllPublished.kfm");
  THandlers h;
  // Adds a handler of this signature, which the default set lacks, for events in the hand-written
  // file that take it.
  h.Add<TActionEvent>("ActionEvent", [](TBasicAction*, bool&) {});
  TReadOptions opts;
  opts.Handlers = &h.Table;
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    std::unique_ptr<TForm> f(new TForm(nullptr));
    if (binary) {
      // Binary pass: converts the same text to binary and rewinds before reading, so both loaders
      // see the same file.
      TStringStream in(text);
      TMemoryStream bin;
      ObjectTextToBinary(in, bin);
      bin.SetPosition(0);
      ReadComponent(bin, f.get(), nullptr, opts);
    } else {
      ReadComponentFromText(text, f.get(), nullptr, opts);
    }
    for (const TClassCase& c : kClasses) {
      SCOPED_TRACE(c.Class);
      // Object names are the class name without its first letter, with 1 appended; for example
      // KwSkinPanel1 for TKwSkinPanel.
      const std::string name = std::string(c.Class + 1) + "1";
      auto* ctl = dynamic_cast<TControl*>(f->FindComponent(name));
      ASSERT_NE(ctl, nullptr);
      EXPECT_EQ(ctl->ClassName(), c.Class);
      // The file names every entry of the class's list inside the control's object.
      const std::size_t from = text.find("object " + name + ":"), to = text.find("\n  end\n", from);
      const std::string block = text.substr(from, to - from);
      // A four-space indent marks the control's own properties, not those of its nested objects.
      if (block.find("\n    Action = Action1") != std::string::npos) {
        EXPECT_EQ(ctl->GetAction(), f->FindComponent("Action1"));
        EXPECT_EQ(ctl->GetCaption(), "Every name");
        // The action fills in only what the file leaves out.
        EXPECT_EQ(ctl->GetHint(), block.find("\n    Hint = ") != std::string::npos ? "A hint" : "From the action");
      }
      // Each flattened name must appear in the block either as 'Name = value' or as 'Name.' for a
      // sub-object's dotted names, at the control's own indent.
      for (const TName& n : Flatten(c))
        EXPECT_TRUE(block.find("\n    " + std::string(n.Name) + " = ") != std::string::npos ||
                    block.find("\n    " + std::string(n.Name) + ".") != std::string::npos)
            << n.Name << " missing from the file";
    }
  }
}

}  // namespace
}  // namespace kw::test
