/*
 * Declares one component and one collection item whose published properties cover each property
 * kind the form streamer handles, for the fuzz targets. TFuzzComp keeps plain fields behind
 * trivial accessors, plus an owned string list and collection. RegisterFuzzClasses publishes
 * these, the enum names and a global handler named Handler once, and must run before any form
 * naming these classes is read. Ref uses free notification so a destroyed target clears it.
 */
#pragma once
// Streamable classes for the form-stream fuzz targets (fuzz/textform.cpp, fuzz/binform.cpp):
// every property kind once, registered on first use.
#include <memory>
#include <string>

#include "platform/classes/Classes.h"
#include "platform/classes/StringList.h"
#include "platform/classes/TypInfo.h"

namespace kw::fuzzforms {

enum TFuzzMode : std::uint8_t { fmOne, fmTwo, fmThree };
using TFuzzModes = TSet<TFuzzMode>;

class TFuzzItem : public TCollectionItem {
 public:
  explicit TFuzzItem(TCollection* C) : TCollectionItem(C) {}
  std::string S;
  const std::string& GetText() const { return S; }
  void SetText(const std::string& V) { S = V; }
};

class TFuzzComp : public TComponent {
 public:
  explicit TFuzzComp(TComponent* AOwner) : TComponent(AOwner) {}
  int I = 0;
  std::uint32_t U = 0;
  double F = 0;
  bool B = false;
  TFuzzMode M = fmOne;
  TFuzzModes Ms;
  std::string S;
  TColor C = 0;
  TComponent* Ref = nullptr;
  TNotifyEvent OnX;
  std::unique_ptr<TStringList> Lines = std::make_unique<TStringList>();
  // The collection is owned by this component and creates TFuzzItem items.
  std::unique_ptr<TOwnedCollection> Items = std::make_unique<TOwnedCollection>(this, ItemClass<TFuzzItem>);
  int GetI() const { return I; }
  void SetI(int V) { I = V; }
  std::uint32_t GetU() const { return U; }
  void SetU(std::uint32_t V) { U = V; }
  double GetF() const { return F; }
  void SetF(double V) { F = V; }
  bool GetB() const { return B; }
  void SetB(bool V) { B = V; }
  TFuzzMode GetM() const { return M; }
  void SetM(TFuzzMode V) { M = V; }
  TFuzzModes GetMs() const { return Ms; }
  void SetMs(TFuzzModes V) { Ms = V; }
  const std::string& GetS() const { return S; }
  void SetS(const std::string& V) { S = V; }
  TColor GetC() const { return C; }
  void SetC(TColor V) { C = V; }
  TComponent* GetRef() const { return Ref; }
  // Unregisters from the old target before storing the new one, so only the current target
  // notifies on destruction.
  void SetRef(TComponent* V) {
    if (Ref) Ref->RemoveFreeNotification(this);
    Ref = V;
    if (Ref) Ref->FreeNotification(this);
  }
  const TNotifyEvent& GetOnX() const { return OnX; }
  void SetOnX(TNotifyEvent V) { OnX = std::move(V); }
  TStringList* GetLines() const { return Lines.get(); }
  TOwnedCollection* GetItems() const { return Items.get(); }

 protected:
  // Clears Ref when its target is destroyed, so a fuzzed form that frees the referenced component
  // leaves no dangling pointer.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == Ref) Ref = nullptr;
  }
};

inline void RegisterFuzzClasses() {
  // A function-local static runs the lambda once with thread-safe initialisation, so repeated
  // calls never register twice.
  static const bool done = [] {
    RegisterEnum<TFuzzMode>("TFuzzMode", {"fmOne", "fmTwo", "fmThree"});
    struct TItemPub : TPublisher<TFuzzItem, TCollectionItem> {
      using TPublisher::TPublisher;
      void Publish() { Property("Text", &TFuzzItem::GetText, &TFuzzItem::SetText).Default(""); }
    };
    RunPublisher<TItemPub, TFuzzItem, TCollectionItem>();
    struct TCompPub : TPublisher<TFuzzComp, TComponent> {
      using TPublisher::TPublisher;
      void Publish() {
        Property("I", &TFuzzComp::GetI, &TFuzzComp::SetI).Default(0);
        // U has no Default, so it is written even at zero.
        Property("U", &TFuzzComp::GetU, &TFuzzComp::SetU);
        Property("F", &TFuzzComp::GetF, &TFuzzComp::SetF).Default(0.0);
        Property("B", &TFuzzComp::GetB, &TFuzzComp::SetB).Default(false);
        Property("M", &TFuzzComp::GetM, &TFuzzComp::SetM).Default(fmOne);
        Property("Ms", &TFuzzComp::GetMs, &TFuzzComp::SetMs).Default(TFuzzModes{});
        Property("S", &TFuzzComp::GetS, &TFuzzComp::SetS).Default("");
        ColorProperty("C", &TFuzzComp::GetC, &TFuzzComp::SetC).Default(0);
        Property("Ref", &TFuzzComp::GetRef, &TFuzzComp::SetRef);
        Property("Lines", &TFuzzComp::GetLines);
        Property("Items", &TFuzzComp::GetItems);
        Event("OnX", &TFuzzComp::GetOnX, &TFuzzComp::SetOnX);
      }
    };
    RunPublisher<TCompPub, TFuzzComp, TComponent>();
    // Lets fuzz inputs with OnX = Handler find a TNotifyEvent to bind.
    GlobalEventHandlers().Add<TNotifyEvent>("Handler", [](TObject*) {});
    return true;
  }();
  (void)done;
}

}  // namespace kw::fuzzforms
