#pragma once
// Position and padding settings shared by edits and the items inside them.
#include <cstdint>

#include "platform/classes/Classes.h"

namespace kw {

enum TKwAlign : std::uint8_t { agLeft, agRight };

class TKwLocateObj : public TPersistent {
 public:
  void Assign(TPersistent* Source) override;

  TKwAlign GetAlign() const { return FAlign; }
  void SetAlign(TKwAlign Value);
  std::int32_t GetX() const { return FX; }
  void SetX(std::int32_t Value);
  std::int32_t GetY() const { return FY; }
  void SetY(std::int32_t Value);
  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

 protected:
  void DoChange();

 private:
  TKwAlign FAlign = agLeft;
  std::int32_t FX = 0;
  std::int32_t FY = 0;
  TNotifyEvent FOnChange;
};

// Four sides of padding and a switch. The sides are published with the default 0, so zero
// sides are not written; an owner that starts with other sides passes them to the
// constructor, and those are then the sides left out of its form files, so that a side set
// back to 0 is still written and reads back as 0.
class TKwSpaceSize : public TPersistent {
 public:
  TKwSpaceSize() = default;
  TKwSpaceSize(std::int32_t Left, std::int32_t Top, std::int32_t Right, std::int32_t Bottom)
      : FRight(Right), FBottom(Bottom), FTop(Top), FLeft(Left), FInitial{Left, Top, Right, Bottom} {}
  std::int32_t GetInitialLeft() const { return FInitial[0]; }
  std::int32_t GetInitialTop() const { return FInitial[1]; }
  std::int32_t GetInitialRight() const { return FInitial[2]; }
  std::int32_t GetInitialBottom() const { return FInitial[3]; }
  std::int32_t GetLeft() const { return FLeft; }
  void SetLeft(std::int32_t Value);
  std::int32_t GetTop() const { return FTop; }
  void SetTop(std::int32_t Value);
  std::int32_t GetRight() const { return FRight; }
  void SetRight(std::int32_t Value);
  std::int32_t GetBottom() const { return FBottom; }
  void SetBottom(std::int32_t Value);
  bool GetActive() const { return FActive; }
  void SetActive(bool Value);
  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

 protected:
  void DoChange();

 private:
  void Store(std::int32_t& Field, std::int32_t Value);

  std::int32_t FRight = 0;
  std::int32_t FBottom = 0;
  TNotifyEvent FOnChange;
  std::int32_t FTop = 0;
  std::int32_t FLeft = 0;
  bool FActive = true;
  std::int32_t FInitial[4] = {0, 0, 0, 0};
};

}  // namespace kw
