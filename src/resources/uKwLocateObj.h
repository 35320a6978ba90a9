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

class TKwSpaceSize : public TPersistent {
 public:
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
};

}  // namespace kw
