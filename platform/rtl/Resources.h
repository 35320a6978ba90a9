#pragma once
// Named resources linked into the program (see kw_embed_resource in cmake/).
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kw {

struct TResourceData {
  const std::uint8_t* Data = nullptr;
  std::size_t Size = 0;
  explicit operator bool() const { return Data != nullptr; }
};

// Registers a resource at static-initialisation time; the generated sources use it.
class TResourceRegistration {
 public:
  TResourceRegistration(const char* Name, const std::uint8_t* Data, std::size_t Size);
};

// Case-insensitive lookup; an empty result when the name is unknown.
TResourceData FindResource(std::string_view Name);

}  // namespace kw

// Keeps the object file of an embedded resource in a static link: write once in the
// unit that reads the resource, with the name as a C identifier.
// `used` keeps the reference alive in optimised builds, so the linker pulls the resource in.
#define KW_USE_RESOURCE(ident)           \
  extern int kw_resource_anchor_##ident; \
  [[gnu::used]] static int* const kw_resource_use_##ident = &kw_resource_anchor_##ident;
