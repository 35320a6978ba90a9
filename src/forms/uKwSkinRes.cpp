// Sections: settings object | configuration file | the component | registration.
#include "src/forms/uKwSkinRes.h"

#include <charconv>
#include <filesystem>
#include <limits>
#include <optional>
#include <pugixml.hpp>
#include <vector>

#include "platform/classes/ColorNames.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/FileUtils.h"
#include "platform/vcl/Forms.h"
#include "src/forms/uKwFormSkinVar.h"
#include "src/framework/uKwMessages.h"
#include "src/framework/uKwSkinHelper.h"

namespace kw {

// ---- settings object ------------------------------------------------------------------------

TKwFormSkinRes::TKwFormSkinRes(TKwSkinRes* Owner) : FOwner(Owner) {}

void TKwFormSkinRes::Assign(TPersistent* Source) {
  // Another settings type goes to the base Assign; copying from itself does nothing.
  auto* s = dynamic_cast<TKwFormSkinRes*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  if (s == this) return;
  // TEnd's destructor closes this bracket even if a setter throws; the final EndUpdate then calls
  // DoChanged once, whether or not any value differed.
  BeginUpdate();
  struct TEnd {
    TKwFormSkinRes* Self;
    ~TEnd() { Self->EndUpdate(); }
  } end{this};
  // These six go straight to the fields, with no change check and no notification.
  FActiveGradient = s->FActiveGradient;
  FDoubleFrame = s->FDoubleFrame;
  FFillStyle = s->FFillStyle;
  FFlatFrame = s->FFlatFrame;
  FRoundWindow = s->FRoundWindow;
  FCustomPictureName = s->FCustomPictureName;
  // The rest go through their setters, whose notifications the bracket holds back.
  SetTitleHeight(s->FTitleHeight);
  SetTitlerColor(s->FTitlerColor);
  SetColor(s->FColor);
  SetFramWidth(s->FFramWidth);
  SetHitTestWidth(s->FHitTestWidth);
  SetGradientHeight(s->FGradientHeight);
  SetCustomPicture(s->FCustomPicture);
  SetStyle(s->FStyle);
  SetDefaultSkinOrder(s->FDefaultSkinOrder);
}

void TKwFormSkinRes::EndUpdate() {
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0) DoChanged();
}

void TKwFormSkinRes::DoChanged() {
  // A change while bracketed or locked is dropped rather than remembered: UnLock does not replay
  // it, so only a later change or EndUpdate notifies. The owner's Apply runs before OnChanged; the
  // owner-less gKwFormStyle only raises OnChanged.
  if (FUpdateCount > 0 || FLocked) return;
  if (FOwner) FOwner->Apply();
  if (FOnChanged) FOnChanged(this);
}

namespace {

template <typename T>
void StoreAndNotify(TKwFormSkinRes* Self, T& Field, const T& Value) {
  // An equal value stores nothing and notifies nobody.
  if (Field == Value) return;
  Field = Value;
  Self->DoChanged();
}

}  // namespace

void TKwFormSkinRes::SetTitleHeight(int Value) { StoreAndNotify(this, FTitleHeight, Value); }
void TKwFormSkinRes::SetTitlerColor(TColor Value) { StoreAndNotify(this, FTitlerColor, Value); }
void TKwFormSkinRes::SetColor(TColor Value) { StoreAndNotify(this, FColor, Value); }
void TKwFormSkinRes::SetHitTestWidth(int Value) { StoreAndNotify(this, FHitTestWidth, Value); }
void TKwFormSkinRes::SetGradientHeight(int Value) { StoreAndNotify(this, FGradientHeight, Value); }
void TKwFormSkinRes::SetStyle(TKwSkinStyle Value) { StoreAndNotify(this, FStyle, Value); }
void TKwFormSkinRes::SetDefaultSkinOrder(int Value) { StoreAndNotify(this, FDefaultSkinOrder, Value); }

void TKwFormSkinRes::SetFramWidth(int Value) {
  // Negative widths are dropped silently; zero is accepted.
  if (Value < 0) return;
  StoreAndNotify(this, FFramWidth, Value);
}

void TKwFormSkinRes::SetCustomPicture(const TKwResID& Value) {
  if (FCustomPicture == Value) return;
  FCustomPicture = Value;
  PictureChanged();
}

// ---- configuration file ---------------------------------------------------------------------

namespace {

std::string& RootOverride() {
  static std::string dir;
  return dir;
}

// The order and names of the leaves below Config/Custom/Form.
constexpr const char* kLeaves[] = {
    "Style",       "FormBg", "DefaultSkinOrder", "HitTestWidth", "GradientHeight", "TitleHeight",
    "TitlerColor", "Color",  "FramWidth",        "HSB_H",        "HSB_S",          "HSB_B"};

// A whole decimal integer of 32 bits, surrounding blanks allowed; nothing else.
std::optional<int> ParseInt(std::string_view S) {
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t' || S.front() == '\n' || S.front() == '\r'))
    S.remove_prefix(1);
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t' || S.back() == '\n' || S.back() == '\r'))
    S.remove_suffix(1);
  // from_chars rejects a leading plus, so it is removed here; for example ' +42 ' gives 42.
  if (!S.empty() && S.front() == '+') S.remove_prefix(1);
  if (S.empty()) return std::nullopt;
  int v = 0;
  auto [p, ec] = std::from_chars(S.data(), S.data() + S.size(), v);
  // A trailing remainder, as in '42px', or a value beyond int's range fails the whole parse.
  if (ec != std::errc() || p != S.data() + S.size()) return std::nullopt;
  return v;
}

std::optional<int> LeafInt(const pugi::xml_node& Form, const char* Name, int Min, int Max) {
  pugi::xml_node n = Form.child(Name);
  // A missing leaf, an empty or malformed text and a value outside Min..Max all give nullopt, so
  // the setting keeps its value.
  if (!n) return std::nullopt;
  std::optional<int> v = ParseInt(n.child_value());
  if (!v || *v < Min || *v > Max) return std::nullopt;
  return v;
}

// A platform colour: an RGB value, or a system colour (its index in the low byte).
bool ValidColor(int V) {
  // Non-negative values are RGB up to 0xFFFFFF; for a negative one the bits above the low byte
  // must equal clSystemColor and the low byte must be at most 30.
  if (V >= 0) return V <= 0xFFFFFF;
  const auto u = static_cast<std::uint32_t>(V);
  return (u & 0xFFFFFF00u) == static_cast<std::uint32_t>(clSystemColor) && (u & 0xFF) <= 30;
}

std::optional<int> LeafColor(const pugi::xml_node& Form, const char* Name) {
  std::optional<int> v = LeafInt(Form, Name, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  if (v && !ValidColor(*v)) return std::nullopt;
  return v;
}

bool IsRegularFile(const std::string& Path) {
  // The error_code overload turns an unreachable path into false instead of an exception.
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::path(Path), ec);
}

// The picture a FormBg value names: its own file name only (no folders, so a value cannot
// reach outside the Custom folder), and a regular file there.
std::optional<std::string> CustomPictureFile(const std::string& FormBg) {
  // Only the last path component is kept, so 'sub/bg.png' names 'bg.png' in the Custom folder.
  std::string name = ExtractFileName(NormalizeDelimiters(FormBg));
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  std::string path = KwSkinCustomDir() + name;
  if (!IsRegularFile(path)) return std::nullopt;
  return path;
}

void UseDefaultPicture(TKwFormSkinRes& Settings) {
  const std::string def = KwSkinDefaultPicture();
  // A missing default picture leaves the settings untouched.
  if (!IsRegularFile(def)) return;
  Settings.SetCustomPictureName(ExtractFileName(def));
  Settings.SetCustomPicture(def);
}

}  // namespace

std::string KwSkinRootDir() {
  return RootOverride().empty() ? GetAppDir() : IncludeTrailingPathDelimiter(RootOverride());
}
void SetKwSkinRootDir(const std::string& Dir) { RootOverride() = Dir; }
std::string KwSkinConfigFileName() { return KwSkinRootDir() + "Skin/Config.xml"; }
std::string KwSkinCustomDir() { return KwSkinRootDir() + "Skin/Custom/"; }
std::string KwSkinDefaultPicture() { return KwSkinRootDir() + "Skin/Default/skin_bk_leaf.jpg"; }

bool ReadSkinConfig(std::string_view Text, TKwFormSkinRes& Settings) {
  pugi::xml_document doc;
  // Only a parse failure returns false; the root element's name is not checked.
  if (!doc.load_buffer(Text.data(), Text.size(), pugi::parse_default, pugi::encoding_utf8)) return false;
  pugi::xml_node root = doc.document_element();
  pugi::xml_node form = root.child("Config").child("Custom").child("Form");
  // Without a Form container the result is true and nothing changes.
  if (!form) return true;
  constexpr int kMaxLength = 10000;  // title, frame, zones and gradient in pixels
  // Leaves are read in this fixed order, whatever their order in the file; each setter notifies
  // only if its value changed and nothing is locked or bracketed.
  if (auto v = LeafInt(form, "Style", ssColor, ssPicture)) Settings.SetStyle(static_cast<TKwSkinStyle>(*v));
  if (auto v = LeafInt(form, "DefaultSkinOrder", 0, std::numeric_limits<int>::max())) Settings.SetDefaultSkinOrder(*v);
  // A FormBg that names no usable file falls back to the default picture; an absent FormBg leaves
  // the picture unchanged.
  if (pugi::xml_node bg = form.child("FormBg")) {
    if (auto path = CustomPictureFile(bg.child_value())) {
      Settings.SetCustomPictureName(ExtractFileName(*path));
      Settings.SetCustomPicture(*path);
    } else {
      UseDefaultPicture(Settings);
    }
  }
  if (auto v = LeafInt(form, "GradientHeight", 0, kMaxLength)) Settings.SetGradientHeight(*v);
  if (auto v = LeafInt(form, "HitTestWidth", 0, kMaxLength)) Settings.SetHitTestWidth(*v);
  if (auto v = LeafInt(form, "TitleHeight", 0, kMaxLength)) Settings.SetTitleHeight(*v);
  if (auto v = LeafColor(form, "TitlerColor")) Settings.SetTitlerColor(*v);
  if (auto v = LeafColor(form, "Color")) Settings.SetColor(*v);
  if (auto v = LeafInt(form, "FramWidth", 0, kMaxLength)) Settings.SetFramWidth(*v);
  // The HSB values go to the global gHSB directly, with no notification.
  if (auto v = LeafInt(form, "HSB_H", -360, 360)) gHSB.H = *v;
  if (auto v = LeafInt(form, "HSB_S", -100, 100)) gHSB.S = *v;
  if (auto v = LeafInt(form, "HSB_B", -100, 100)) gHSB.B = *v;
  return true;
}

// ---- the component --------------------------------------------------------------------------

TKwSkinRes::TKwSkinRes(TComponent* AOwner)
    : TComponent(AOwner), FForm(std::make_unique<TKwFormSkinRes>(this)), FXmlFileName(KwSkinConfigFileName()) {
  // Read from a form file, the first notification waits for Loaded: applying now would pump
  // messages and reach forms while the stream is still being read.
  // The settings stay locked while the stream sets them, too.
  if (AOwner && AOwner->GetComponentState().Contains(csLoading)) FForm->Lock();
  // A successful read never applies; the fallback to the default picture notifies unless the lock
  // above is set.
  LoadConfig();
}

// Apply keeps its own copy of this shared flag, so it can see the destruction after
// ProcessMessages or Perform without touching freed members.
TKwSkinRes::~TKwSkinRes() { *FAlive = false; }

void TKwSkinRes::SetForm(TKwFormSkinRes* Value) {
  if (Value && Value != FForm.get()) FForm->Assign(Value);
}

void TKwSkinRes::Loaded() {
  TComponent::Loaded();
  // Unlocking notifies nothing by itself. Then, with UseSkinFile, the file wins over the streamed
  // values; otherwise the streamed values are written to the file.
  FForm->UnLock();
  if (FUseSkinFile)
    LoadConfig();
  else
    SaveConfig();
}

void TKwSkinRes::LoadConfig() {
  std::optional<std::string> text;
  // A missing, unreadable or failing file leaves text empty and takes the default-picture path
  // below.
  if (IsRegularFile(FXmlFileName)) {
    try {
      text = ReadFileText(FXmlFileName);
    } catch (const Exception&) {
      text.reset();
    }
  }
  if (text) {
    // Loading alone never repaints forms.
    const bool wasLocked = FForm->GetLocked();
    FForm->Lock();
    struct TUnlock {
      TKwFormSkinRes* Form;
      bool Was;
      ~TUnlock() {
        if (!Was) Form->UnLock();
      }
    } unlock{FForm.get(), wasLocked};
    // A malformed file counts as an absent one, below.
    if (ReadSkinConfig(*text, *FForm)) return;
  }
  // The bracket turns the fallback into one DoChanged, which EndUpdate raises even when no default
  // picture exists.
  FForm->BeginUpdate();
  UseDefaultPicture(*FForm);
  FForm->EndUpdate();
}

void TKwSkinRes::SaveConfig() {
  pugi::xml_document doc;
  // The root element is KwSkinRes; ReadSkinConfig accepts any root name.
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node form =
      doc.append_child("KwSkinRes").append_child("Config").append_child("Custom").append_child("Form");
  const TKwFormSkinRes& f = *FForm;
  // These must follow kLeaves entry by entry; the static_assert checks only the count, not the
  // order.
  const std::string values[] = {std::to_string(f.GetStyle()),
                                f.GetCustomPictureName(),
                                std::to_string(f.GetDefaultSkinOrder()),
                                std::to_string(f.GetHitTestWidth()),
                                std::to_string(f.GetGradientHeight()),
                                std::to_string(f.GetTitleHeight()),
                                std::to_string(f.GetTitlerColor()),
                                std::to_string(f.GetColor()),
                                std::to_string(f.GetFramWidth()),
                                std::to_string(gHSB.H),
                                std::to_string(gHSB.S),
                                std::to_string(gHSB.B)};
  static_assert(std::size(kLeaves) == std::size(values));
  // FormBg holds only the picture's file name, which the reader looks up in the Custom folder; if
  // no such file exists there, the reader falls back to the default picture.
  for (std::size_t i = 0; i < std::size(kLeaves); ++i)
    form.append_child(kLeaves[i]).append_child(pugi::node_pcdata).set_value(values[i].c_str());
  // A failure to write is not reported: the settings stay in effect for this session.
  std::error_code ec;
  // A folder that cannot be made is ignored; save_file then fails without notice.
  std::filesystem::create_directories(std::filesystem::path(FXmlFileName).parent_path(), ec);
  doc.save_file(FXmlFileName.c_str(), "  ", pugi::format_default, pugi::encoding_utf8);
}

void TKwSkinRes::Apply() {
  // At design time no form is notified; the settings are written to the file instead.
  if (GetComponentState().Contains(csDesigning)) {
    SaveConfig();
    return;
  }
  // A snapshot: forms may come and go while the application processes its messages.
  TKwFormSkinHelper* reg = TKwFormSkinHelperObj();
  std::vector<TFormSkinHelperDataRec> forms;
  // Records are copied by value, so the loop below does not depend on the registry staying
  // unchanged.
  for (int i = 0; i < reg->GetCount(); ++i) forms.push_back(*reg->GetItem(i));
  std::shared_ptr<bool> alive = FAlive;
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    // Pumping messages may destroy forms or this component; the checks after it catch both.
    if (TApplication* app = GetApplication()) app->ProcessMessages();
    // The local copy of FAlive stays valid even if this object was freed during the pump.
    if (!*alive) return;
    // Still registered: the pair is alive.
    bool live = false;
    // A form counts as alive only if the same form and skin object pair is still registered.
    for (int i = 0; i < reg->GetCount() && !live; ++i)
      live = reg->GetItem(i)->Form == it->Form && reg->GetItem(i)->KwSkinObj == it->KwSkinObj;
    if (!live) continue;
    it->Form->Perform(KM_SKINRESCHANGED, 0, 0);
    // Perform runs the handler at once, and that handler may destroy this component.
    if (!*alive) return;
  }
}

void TKwSkinRes::ApplyDefault() {
  if (GetComponentState().Contains(csDesigning)) return;
  TKwFormSkinRes* f = FForm.get();
  // One bracket, so all these setters end in a single DoChanged; the values match the field
  // initialisers.
  f->BeginUpdate();
  f->SetStyle(ssColor);
  f->SetDefaultSkinOrder(0);
  f->SetCustomPicture("");
  // The file must not keep naming the picture that was just dropped.
  f->SetCustomPictureName("");
  f->SetHitTestWidth(5);
  f->SetTitleHeight(27);
  f->SetGradientHeight(168);
  f->SetTitlerColor(16761926);
  f->SetColor(15920353);
  f->SetFramWidth(2);
  // gHSB is reset before EndUpdate, so the notification already sees the cleared values.
  gHSB = THSBRec{};
  f->EndUpdate();
}

TKwFormSkinRes* gKwFormStyle() {
  // A function-local static with no owner: its DoChanged only raises OnChanged, and it lives until
  // the process ends.
  static TKwFormSkinRes style(nullptr);
  return &style;
}

// ---- registration ---------------------------------------------------------------------------

KW_PUBLISHED(TKwFormSkinRes, TPersistent) {
  using P = TKwFormSkinRes;
  Property("ActiveGradient", &P::GetActiveGradient, &P::SetActiveGradient).NoDefault();
  Property("DoubleFrame", &P::GetDoubleFrame, &P::SetDoubleFrame).NoDefault();
  Property("FillStyle", &P::GetFillStyle, &P::SetFillStyle).NoDefault();
  Property("FlatFrame", &P::GetFlatFrame, &P::SetFlatFrame).NoDefault();
  Property("RoundWindow", &P::GetRoundWindow, &P::SetRoundWindow).NoDefault();
  Property("TitleHeight", &P::GetTitleHeight, &P::SetTitleHeight).NoDefault();
  ColorProperty("TitlerColor", &P::GetTitlerColor, &P::SetTitlerColor).NoDefault();
  ColorProperty("Color", &P::GetColor, &P::SetColor).NoDefault();
  Property("FramWidth", &P::GetFramWidth, &P::SetFramWidth).NoDefault();
  Property("HitTestWidth", &P::GetHitTestWidth, &P::SetHitTestWidth).NoDefault();
  Property("GradientHeight", &P::GetGradientHeight, &P::SetGradientHeight).NoDefault();
  Property("CustomPicture", &P::GetCustomPicture, &P::SetCustomPicture).Default("");
  Property("Style", &P::GetStyle, &P::SetStyle).NoDefault();
  Property("DefaultSkinOrder", &P::GetDefaultSkinOrder, &P::SetDefaultSkinOrder).NoDefault();
}

KW_PUBLISHED(TKwSkinRes, TComponent) {
  using P = TKwSkinRes;
  // About is not written to the form file.
  Property("About", &P::GetAbout, &P::SetAbout).Stored(false);
  Property("Form", &P::GetForm, &P::SetForm);
  Property("UseSkinFile", &P::GetUseSkinFile, &P::SetUseSkinFile).NoDefault();
}

}  // namespace kw
