#pragma once
// Form skin settings shared by all skinned forms of an application, and the skin
// configuration file beside the executable.
//   TKwFormSkinRes  the settings object: colours, style, picture, sizes; update bracket and
//                   lock; DoChanged applies to every skinned form through its owner
//   TKwSkinRes      the component: owns one settings object, reads and writes
//                   Skin/Config.xml and Apply sends KM_SKINRESCHANGED to every skinned form
//   gKwFormStyle    the process-wide settings (no owner) every skinned form copies its look
//                   into; forms the package makes by itself read it
#include <memory>
#include <string>

#include "platform/classes/Classes.h"
#include "platform/rtl/Types.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

class TKwSkinRes;

class TKwFormSkinRes : public TPersistent {
 public:
  explicit TKwFormSkinRes(TKwSkinRes* Owner);

  // Copies every setting of another settings object (the owner and the notification stay);
  // inside one update bracket, so a copy notifies at most once.
  void Assign(TPersistent* Source) override;

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  void Lock() { FLocked = true; }
  void UnLock() { FLocked = false; }
  bool GetLocked() const { return FLocked; }
  // Applies to every skinned form through the owner, then raises OnChanged; nothing while
  // inside an update bracket or locked.
  void DoChanged();

  bool GetActiveGradient() const { return FActiveGradient; }
  void SetActiveGradient(bool Value) { FActiveGradient = Value; }
  bool GetDoubleFrame() const { return FDoubleFrame; }
  void SetDoubleFrame(bool Value) { FDoubleFrame = Value; }
  TKwFillStyle GetFillStyle() const { return FFillStyle; }
  void SetFillStyle(TKwFillStyle Value) { FFillStyle = Value; }
  bool GetFlatFrame() const { return FFlatFrame; }
  void SetFlatFrame(bool Value) { FFlatFrame = Value; }
  bool GetRoundWindow() const { return FRoundWindow; }
  void SetRoundWindow(bool Value) { FRoundWindow = Value; }
  int GetTitleHeight() const { return FTitleHeight; }
  void SetTitleHeight(int Value);
  TColor GetTitlerColor() const { return FTitlerColor; }
  void SetTitlerColor(TColor Value);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  // Negative values are ignored.
  int GetFramWidth() const { return FFramWidth; }
  void SetFramWidth(int Value);
  int GetHitTestWidth() const { return FHitTestWidth; }
  void SetHitTestWidth(int Value);
  int GetGradientHeight() const { return FGradientHeight; }
  void SetGradientHeight(int Value);
  // A resource identifier or a full file path.
  const TKwResID& GetCustomPicture() const { return FCustomPicture; }
  void SetCustomPicture(const TKwResID& Value);
  TKwSkinStyle GetStyle() const { return FStyle; }
  void SetStyle(TKwSkinStyle Value);
  int GetDefaultSkinOrder() const { return FDefaultSkinOrder; }
  void SetDefaultSkinOrder(int Value);
  // The picture's file name as written to the configuration file.
  const std::string& GetCustomPictureName() const { return FCustomPictureName; }
  void SetCustomPictureName(const std::string& Value) { FCustomPictureName = Value; }
  const TNotifyEvent& GetOnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }
  TKwSkinRes* GetOwnerRes() const { return FOwner; }

 protected:
  virtual void PictureChanged() { DoChanged(); }

 private:
  TKwResID FCustomPicture;
  int FHitTestWidth = 5;
  int FTitleHeight = 27;
  TColor FColor = 15920353;
  TColor FTitlerColor = 16761926;
  TKwSkinStyle FStyle = ssColor;
  int FFramWidth = 2;
  TNotifyEvent FOnChanged;
  int FUpdateCount = 0;
  std::string FCustomPictureName;
  int FDefaultSkinOrder = 0;
  int FGradientHeight = 168;
  TKwSkinRes* FOwner;
  bool FLocked = false;
  bool FActiveGradient = true;
  bool FDoubleFrame = true;
  TKwFillStyle FFillStyle = kfsBlur;
  bool FRoundWindow = true;
  bool FFlatFrame = false;
};

class TKwSkinRes : public TComponent {
 public:
  explicit TKwSkinRes(TComponent* AOwner);
  ~TKwSkinRes() override;

  TKwAboutInfo GetAbout() const { return FAboutInfo; }
  void SetAbout(TKwAboutInfo Value) { FAboutInfo = Value; }
  TKwFormSkinRes* GetForm() const { return FForm.get(); }
  // Copies every setting of Value inside one update bracket.
  void SetForm(TKwFormSkinRes* Value);
  bool GetUseSkinFile() const { return FUseSkinFile; }
  void SetUseSkinFile(bool Value) { FUseSkinFile = Value; }
  const std::string& GetXmlFileName() const { return FXmlFileName; }

  void LoadConfig();
  void SaveConfig();
  void Load() { LoadConfig(); }
  void Save() { SaveConfig(); }
  // Sends KM_SKINRESCHANGED to every skinned form (design time: saves the file instead).
  void Apply();
  // Back to the initial look, applied to every form with one notification.
  void ApplyDefault();

  void Loaded() override;

 private:
  std::unique_ptr<TKwFormSkinRes> FForm;
  std::string FXmlFileName;
  TKwAboutInfo FAboutInfo = aiKwSkinComponent;
  bool FUseSkinFile = true;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// The process-wide form style (created on first use).
TKwFormSkinRes* gKwFormStyle();

// Folder the skin files live below: the executable's folder unless a test or an embedding
// application points it elsewhere (an empty Dir goes back to the executable's folder).
std::string KwSkinRootDir();
void SetKwSkinRootDir(const std::string& Dir);
// "<root>/Skin/Config.xml", "<root>/Skin/Custom/", "<root>/Skin/Default/skin_bk_leaf.jpg".
std::string KwSkinConfigFileName();
std::string KwSkinCustomDir();
std::string KwSkinDefaultPicture();

// Reading the configuration text into settings: every leaf present and valid is set through
// its setter; a missing container keeps everything, a missing or invalid leaf keeps its
// value. Returns false when Text is not a well-formed document. Shared by the file loader
// and the fuzz target.
bool ReadSkinConfig(std::string_view Text, TKwFormSkinRes& Settings);

}  // namespace kw
