// The list view's item list in a form file (captions, images, checks, sub-items) must never
// crash or hang the reader, and what it accepts must come back unchanged from a write.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/classes/FormStreams.h"
#include "platform/vcl/ListView.h"

namespace {
std::string Describe(kw::TListView& V) {
  std::string s;
  for (int i = 0; i < V.GetItems()->GetCount(); ++i) {
    kw::TListItem* it = V.GetItems()->GetItem(i);
    s += it->GetCaption() + '\x1f' + std::to_string(it->GetImageIndex()) + '\x1f' +
         std::to_string(it->GetStateIndex()) + (it->GetChecked() ? "+" : "-") + it->GetSubItems()->GetText() + '\x1e';
  }
  return s;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace kw;
  const std::string text =
      "object V: TListView\n  Items.Data = " + std::string(reinterpret_cast<const char*>(Data), Size) + "\nend\n";
  TListView first(nullptr);
  try {
    ReadComponentFromText(text, &first);
  } catch (const EReadError&) {
    return 0;
  }
  const std::string written = ComponentToText(&first);
  TListView second(nullptr);
  ReadComponentFromText(written, &second);
  if (Describe(first) != Describe(second)) std::abort();
  return 0;
}
