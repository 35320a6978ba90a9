/*
 * Keeps position (align, X, Y) and padding (four sides and an active switch) settings that raise
 * OnChange only when a value really changes, since every setter returns early on an equal value.
 * Assign goes through the setters, so each differing field fires its own notification. The
 * published tables register both classes' properties so they can be streamed.
 */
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

// Copying three fields can fire OnChange up to three times. Any source that is not a locate object
// goes to the base class.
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

// Shared by all four side setters, so they notify under the same equal-value rule.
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
// The names are listed in enum order.
[[maybe_unused]] const bool kAlign = RegisterEnum<TKwAlign>("TKwAlign", {"agLeft", "agRight"});
}

KW_PUBLISHED(TKwLocateObj, TPersistent) {
  Property("Align", &TKwLocateObj::GetAlign, &TKwLocateObj::SetAlign).Default(agLeft);
  Property("X", &TKwLocateObj::GetX, &TKwLocateObj::SetX).Default(0);
  Property("Y", &TKwLocateObj::GetY, &TKwLocateObj::SetY).Default(0);
  Event("OnChange", &TKwLocateObj::GetOnChange, &TKwLocateObj::SetOnChange);
}

KW_PUBLISHED(TKwSpaceSize, TPersistent) {
  using S = TKwSpaceSize;
  Property("Active", &S::GetActive, &S::SetActive).Default(true);
  // For example, an owner built with Left 4 omits Left = 4 from its form file but writes Left = 0.
  Property("Left", &S::GetLeft, &S::SetLeft).Default(0).InstanceDefault(&S::GetInitialLeft);
  Property("Top", &S::GetTop, &S::SetTop).Default(0).InstanceDefault(&S::GetInitialTop);
  Property("Right", &S::GetRight, &S::SetRight).Default(0).InstanceDefault(&S::GetInitialRight);
  Property("Bottom", &S::GetBottom, &S::SetBottom).Default(0).InstanceDefault(&S::GetInitialBottom);
  Event("OnChange", &TKwSpaceSize::GetOnChange, &TKwSpaceSize::SetOnChange);
}

}  // namespace kw
