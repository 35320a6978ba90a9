#pragma once
// The root of the object model: TObject (class names, type checks) and TPersistent
// (Assign/AssignTo). Components, properties, collections and streams build on these.
#include <functional>
#include <string>
#include <typeinfo>

#include "platform/rtl/SysUtils.h"

namespace kw {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  // The class name without namespace ("TKwSkinButton"), derived from the dynamic type.
  std::string ClassName() const;
  static std::string ClassNameOf(const std::type_info& Type);
  template <typename T>
  bool InheritsFrom() const { return dynamic_cast<const T*>(this) != nullptr; }
};

class TPersistent : public TObject {
 public:
  // Copies Source into this object; an unsupported pair raises
  // EConvertError "Cannot assign a %s to a %s" (source class, destination class).
  virtual void Assign(TPersistent* Source);
  virtual TPersistent* GetOwner() { return nullptr; }
  virtual std::string GetNamePath() const { return ClassName(); }

 protected:
  // Called by Assign when the destination does not know the source: lets the source copy
  // itself into Dest. The default raises the assignment error.
  virtual void AssignTo(TPersistent* Dest);
  [[noreturn]] void AssignError(TPersistent* Source);
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

}  // namespace kw
