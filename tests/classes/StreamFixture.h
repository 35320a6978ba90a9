/*
 * Declares the enum types and the test classes whose getters and setters back the published
 * properties in StreamFixture.cpp. Sub-objects such as fonts, bitmaps, collections and string
 * lists are owned through unique_ptr and handed out as raw pointers. Controls record a panel
 * parent that lists them in Controls, and that pairing is kept only through SetParentComponent.
 * Buttons hold a non-owning link kept valid through free notification.
 */
#pragma once
// Small streamable classes shared by the form-stream tests: a sub-object with a set and a
// colour, an image-store-like collection with raw pixel data, controls nested in panels,
// component references and events.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/classes/ColorNames.h"
#include "platform/classes/FormStreams.h"
#include "platform/classes/StringList.h"
#include "platform/classes/TypInfo.h"

namespace kw {

// Enumerator order must match the name lists registered in StreamFixture.cpp.
enum TTestDrawMode : std::uint8_t { dmOpaque, dmBlend, dmTransparent, dmCustom };
enum TTestSide : std::uint8_t { sdLeft, sdTop, sdRight, sdBottom };
using TTestSides = TSet<TTestSide>;
enum TTestKind : std::uint8_t { bkNormal, bkDefault, bkCancel };

class TTestFont : public TPersistent {
 public:
  const std::string& GetName() const { return FName; }
  void SetName(const std::string& V) { FName = V; }
  int GetSize() const { return FSize; }
  void SetSize(int V) { FSize = V; }
  TColor GetColor() const { return FColor; }
  void SetColor(TColor V) { FColor = V; }
  TTestSides GetStyle() const { return FStyle; }
  void SetStyle(TTestSides V) { FStyle = V; }
  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent V) { FOnChange = std::move(V); }

 private:
  // Name starts as "Tahoma", but no default is declared for it, while the other fields match their
  // declared defaults.
  std::string FName = "Tahoma";
  int FSize = 8;
  TColor FColor = clWindowText;
  TTestSides FStyle;
  TNotifyEvent FOnChange;
};

// Pixels as in the image store: width, height, then 0xAARRGGBB words.
class TTestBitmap : public TPersistent {
 public:
  TTestDrawMode GetDrawMode() const { return FDrawMode; }
  void SetDrawMode(TTestDrawMode V) { FDrawMode = V; }
  std::uint8_t GetMasterAlpha() const { return FMasterAlpha; }
  void SetMasterAlpha(std::uint8_t V) { FMasterAlpha = V; }
  // Discards any old pixels and sets all W*H entries to zero. The width is widened to size_t
  // before the multiply.
  void SetSize(int W, int H) {
    FWidth = W;
    FHeight = H;
    FBits.assign(static_cast<std::size_t>(W) * H, 0);
  }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // A mutable reference, so the binary reader can fill pixels in place.
  std::vector<TColor32>& Bits() { return FBits; }

 private:
  TTestDrawMode FDrawMode = dmOpaque;
  std::uint8_t FMasterAlpha = 255;
  int FWidth = 0, FHeight = 0;
  std::vector<TColor32> FBits;
};

class TTestItem : public TCollectionItem {
 public:
  explicit TTestItem(TCollection* C) : TCollectionItem(C) {}
  const std::string& GetResID() const { return FResID; }
  void SetResID(const std::string& V) { FResID = V; }
  const std::string& GetDescription() const { return FDescription; }
  void SetDescription(const std::string& V) { FDescription = V; }
  // Never null, because every item creates its bitmap at construction and keeps it for its
  // lifetime.
  TTestBitmap* GetBitmap() const { return FBitmap.get(); }

 private:
  std::string FResID, FDescription;
  std::unique_ptr<TTestBitmap> FBitmap = std::make_unique<TTestBitmap>();
};

class TTestImageList : public TComponent {
 public:
  explicit TTestImageList(TComponent* AOwner) : TComponent(AOwner) {}
  TOwnedCollection* GetBitmaps() const { return FBitmaps.get(); }
  bool GetAutoCacheMode() const { return FAutoCacheMode; }
  void SetAutoCacheMode(bool V) { FAutoCacheMode = V; }
  // The static_cast holds because the collection is created with ItemClass<TTestItem>, so Add
  // makes TTestItem objects.
  TTestItem* Add(const std::string& ResID) {
    auto* i = static_cast<TTestItem*>(FBitmaps->Add());
    i->SetResID(ResID);
    return i;
  }

 private:
  // The image list is passed as the collection's owner.
  std::unique_ptr<TOwnedCollection> FBitmaps = std::make_unique<TOwnedCollection>(this, ItemClass<TTestItem>);
  bool FAutoCacheMode = true;
};

// Needed because TTestControl stores a TTestPanel pointer before the panel class is defined.
class TTestPanel;

// A control: may sit in a panel, which then writes it inside its own object block.
class TTestControl : public TComponent {
 public:
  explicit TTestControl(TComponent* AOwner) : TComponent(AOwner) {}
  ~TTestControl() override;
  // True only while the control sits in a panel.
  bool HasParent() const override { return FParent != nullptr; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  TTestPanel* Parent() const { return FParent; }

 private:
  // Not owning. SetParentComponent keeps it paired with the panel's Controls.
  TTestPanel* FParent = nullptr;
};

class TTestPanel : public TTestControl {
 public:
  explicit TTestPanel(TComponent* AOwner) : TTestControl(AOwner) {}
  ~TTestPanel() override;
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;
  // Non-owning, in join order. Only TTestControl::SetParentComponent should change it, or parent
  // pointers and lists fall out of step.
  std::vector<TTestControl*> Controls;
};

class TTestButton : public TTestControl {
 public:
  explicit TTestButton(TComponent* AOwner) : TTestControl(AOwner) {}
  const std::string& GetCaption() const { return FCaption; }
  void SetCaption(const std::string& V) { FCaption = V; }
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool V) { FEnabled = V; }
  TTestKind GetKind() const { return FKind; }
  void SetKind(TTestKind V) { FKind = V; }
  TColor GetColor() const { return FColor; }
  void SetColor(TColor V) { FColor = V; }
  int GetWidth() const { return FWidth; }
  void SetWidth(int V) { FWidth = V; }
  double GetRatio() const { return FRatio; }
  void SetRatio(double V) { FRatio = V; }
  std::uint32_t GetMask() const { return FMask; }
  void SetMask(std::uint32_t V) { FMask = V; }
  TTestSides GetSides() const { return FSides; }
  void SetSides(TTestSides V) { FSides = V; }
  TTestFont* GetFont() const { return FFont.get(); }
  // Copies only the name from V and leaves the other font fields unchanged. V must not be null.
  void SetFont(TTestFont* V) { FFont->SetName(V->GetName()); }
  TStringList* GetLines() const { return FLines.get(); }
  TComponent* GetLink() const { return FLink; }
  // Moves the free-notification registration from the old link to the new one. The early return
  // avoids registering the same link twice.
  void SetLink(TComponent* V) {
    if (FLink == V) return;
    if (FLink) FLink->RemoveFreeNotification(this);
    FLink = V;
    if (FLink) FLink->FreeNotification(this);
  }
  const TNotifyEvent& GetOnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent V) { FOnClick = std::move(V); }
  // Constant, so the published Version property can only be read.
  int GetVersion() const { return 3; }
  const std::string& GetHint() const { return FHint; }
  void SetHint(const std::string& V) { FHint = V; }
  bool IsHintStored() const { return !ParentHint; }
  bool ParentHint = false;

 protected:
  // Calls the base first, then clears FLink when the linked component is removed, so the button
  // never keeps a pointer to a freed link.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TTestControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FLink) FLink = nullptr;
  }

 private:
  std::string FCaption, FHint;
  bool FEnabled = true;
  TTestKind FKind = bkNormal;
  TColor FColor = clBtnFace;
  int FWidth = 75;
  double FRatio = 1.0;
  std::uint32_t FMask = 0;
  TTestSides FSides{sdLeft, sdTop};
  std::unique_ptr<TTestFont> FFont = std::make_unique<TTestFont>();
  std::unique_ptr<TStringList> FLines = std::make_unique<TStringList>();
  // Non-owning. It is reset to null by Notification.
  TComponent* FLink = nullptr;
  TNotifyEvent FOnClick;
};

// A root with a component field bound by name.
class TTestModule : public TDataModule {
 public:
  explicit TTestModule(TComponent* AOwner) : TDataModule(AOwner) {}
  // Filled through the published field binding named "OK".
  TTestButton* OK = nullptr;
  // Counts Loaded calls, so tests can check that loading finished exactly once.
  int LoadedCalls = 0;
  void Loaded() override {
    TDataModule::Loaded();
    ++LoadedCalls;
  }
};

// Loads its form from the resource "TTESTRESMODULE".
class TTestResModule : public TDataModule {
 public:
  // Reads its form during construction, from the text registered under "TTESTRESMODULE".
  explicit TTestResModule(TComponent* AOwner) : TDataModule(AOwner) { InitFromResource(); }
  TTestImageList* Images = nullptr;
};

}  // namespace kw
