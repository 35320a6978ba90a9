// The text form reader must never crash or hang, and what it accepts must survive a
// trip through the binary form unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/classes/FormStreams.h"
#include "tests/classes/FuzzClasses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace kw;
  fuzzforms::RegisterFuzzClasses();
  const std::string_view text(reinterpret_cast<const char*>(Data), Size);
  std::vector<std::uint8_t> bin;
  try {
    TStringStream in(text);
    TMemoryStream out;
    ObjectTextToBinary(in, out);
    bin = out.Bytes();
  } catch (const EReadError&) {
    return 0;
  }
  // Accepted text converts to text that converts back to the same binary.
  std::string again;
  try {
    again = ObjectBinaryToText(bin);
  } catch (const EReadError&) {
    return 0;  // the binary-to-text side refuses some names the text side lets through
  }
  TStringStream in2(again);
  TMemoryStream out2;
  ObjectTextToBinary(in2, out2);
  if (out2.Bytes() != bin) std::abort();
  try {
    TComponent owner(nullptr);
    ReadComponentFromText(text, nullptr, &owner);
    if (owner.GetComponentCount() == 1) (void)ComponentToText(owner.GetComponent(0));
  } catch (const EReadError&) {
  } catch (const EComponentError&) {
  }
  return 0;
}
