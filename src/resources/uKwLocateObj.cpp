#include "src/resources/uKwLocateObj.h"

#include "platform/classes/TypInfo.h"

namespace kw {

void TKwLocateObj::DoChange() {
  if (FOnChange) FOnChange(this);
}

void TKwLocateObj::SetAlign(TKwAlign Value) {
  if (FAlign == Value) return;
  FAlign = Value;
  DoChange();
}

void TKwLocateObj::SetX(std::int32_t Value) {
  if (FX == Value) return;
  FX = Value;
  DoChange();
}

void TKwLocateObj::SetY(std::int32_t Value) {
  if (FY == Value) return;
  FY = Value;
  DoChange();
}

void TKwLocateObj::Assign(TPersistent* Source) {
  if (auto* L = dynamic_cast<TKwLocateObj*>(Source)) {
    SetX(L->GetX());
    SetY(L->GetY());
    SetAlign(L->GetAlign());
    return;
  }
  TPersistent::Assign(Source);
}

void TKwSpaceSize::DoChange() {
  if (FOnChange) FOnChange(this);
}

void TKwSpaceSize::Store(std::int32_t& Field, std::int32_t Value) {
  if (Field == Value) return;
  Field = Value;
  DoChange();
}

void TKwSpaceSize::SetLeft(std::int32_t Value) { Store(FLeft, Value); }
void TKwSpaceSize::SetTop(std::int32_t Value) { Store(FTop, Value); }
void TKwSpaceSize::SetRight(std::int32_t Value) { Store(FRight, Value); }
void TKwSpaceSize::SetBottom(std::int32_t Value) { Store(FBottom, Value); }

void TKwSpaceSize::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  DoChange();
}

namespace {
[[maybe_unused]] const bool kAlign = RegisterEnum<TKwAlign>("TKwAlign", {"agLeft", "agRight"});
}

KW_PUBLISHED(TKwLocateObj, TPersistent) {
  Property("Align", &TKwLocateObj::GetAlign, &TKwLocateObj::SetAlign).Default(agLeft);
  Property("X", &TKwLocateObj::GetX, &TKwLocateObj::SetX).Default(0);
  Property("Y", &TKwLocateObj::GetY, &TKwLocateObj::SetY).Default(0);
  Event("OnChange", &TKwLocateObj::GetOnChange, &TKwLocateObj::SetOnChange);
}

// Owners construct spacings other than 0: the sizes are always stored so that a value set
// back to 0 survives a save.
KW_PUBLISHED(TKwSpaceSize, TPersistent) {
  Property("Active", &TKwSpaceSize::GetActive, &TKwSpaceSize::SetActive).Default(true);
  Property("Left", &TKwSpaceSize::GetLeft, &TKwSpaceSize::SetLeft).NoDefault();
  Property("Top", &TKwSpaceSize::GetTop, &TKwSpaceSize::SetTop).NoDefault();
  Property("Right", &TKwSpaceSize::GetRight, &TKwSpaceSize::SetRight).NoDefault();
  Property("Bottom", &TKwSpaceSize::GetBottom, &TKwSpaceSize::SetBottom).NoDefault();
  Event("OnChange", &TKwSpaceSize::GetOnChange, &TKwSpaceSize::SetOnChange);
}

}  // namespace kw
