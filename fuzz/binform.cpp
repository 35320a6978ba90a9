// The binary form reader must never crash or hang; what converts to text must convert
// back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "tests/classes/FuzzClasses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace kw;
  fuzzforms::RegisterFuzzClasses();
  const std::vector<std::uint8_t> bin(Data, Data + Size);
  try {
    const std::string text = ObjectBinaryToText(bin);
    TStringStream in(text);
    TMemoryStream out;
    ObjectTextToBinary(in, out);
    if (ObjectBinaryToText(out.Bytes()) != text) std::abort();
  } catch (const EReadError&) {
  }
  try {
    TComponent owner(nullptr);
    TMemoryStream s(bin);
    ReadComponent(s, nullptr, &owner);
    if (owner.GetComponentCount() == 1) {
      TMemoryStream back;
      WriteComponent(back, owner.GetComponent(0));
    }
  } catch (const EReadError&) {
  } catch (const EComponentError&) {
  }
  return 0;
}
