#include "platform/classes/Classes.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <typeindex>

namespace kw {

std::string TObject::ClassNameOf(const std::type_info& Type) {
  static std::map<std::type_index, std::string> cache;
  auto it = cache.find(Type);
  if (it != cache.end()) return it->second;
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(Type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && d ? d.get() : Type.name();
  // Keep the last scope component: "kw::TKwSkinButton" -> "TKwSkinButton".
  if (const auto p = name.rfind("::"); p != std::string::npos && name.find('<') == std::string::npos)
    name = name.substr(p + 2);
  return cache.emplace(Type, name).first->second;
}

std::string TObject::ClassName() const { return ClassNameOf(typeid(*this)); }

void TPersistent::Assign(TPersistent* Source) {
  if (Source) Source->AssignTo(this);
  else AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
  const std::string src = Source ? Source->ClassName() : "nil";
  throw EConvertError(Format("Cannot assign a %s to a %s", src, ClassName()));
}

}  // namespace kw
