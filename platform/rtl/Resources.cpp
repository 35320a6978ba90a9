/*
 * Holds one process-wide, case-insensitive table from resource name to linked bytes; registration
 * objects fill it at static initialisation and FindResource reads it.
 */
#include "platform/rtl/Resources.h"

#include <map>
#include <string>

#include "platform/rtl/SysUtils.h"

namespace kw {

namespace {
struct LessText {
  bool operator()(const std::string& a, const std::string& b) const { return CompareText(a, b) < 0; }
};
// The function-local static is built on first use, so registrations in other units may run first.
std::map<std::string, TResourceData, LessText>& Table() {
  static std::map<std::string, TResourceData, LessText> t;
  return t;
}
}  // namespace

TResourceRegistration::TResourceRegistration(const char* Name, const std::uint8_t* Data, std::size_t Size) {
  Table()[Name] = TResourceData{Data, Size};
}

TResourceData FindResource(std::string_view Name) {
  auto it = Table().find(std::string(Name));
  return it == Table().end() ? TResourceData{} : it->second;
}

}  // namespace kw
