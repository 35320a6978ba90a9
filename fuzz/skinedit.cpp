// Random key, text and paste sequences fed to a skinned edit: it must never crash, and after
// every step its text is valid UTF-8 within its length limit, and its caret and selection lie
// inside the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "drivers/headless/HeadlessDriver.h"
#include "platform/rtl/Utf8.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinSystem.h"
#include "src/controls/uKwSkinEdit.h"

namespace {

// Case 2 holds Shift over only the first six keys, the deletion and caret keys; the letters are
// pressed plain in case 1 or with Control held in case 3.
constexpr int kKeys[] = {kw::VK_BACK,  kw::VK_DELETE, kw::VK_HOME, kw::VK_END, kw::VK_LEFT,
                         kw::VK_RIGHT, 'C',           'V',         'X',        'A'};

// The length limit is checked only when it is positive, and the first displayed character is
// counted from 1, so it stays in 1..len, or is exactly 1 for empty text.
void Check(kw::TKwSkinPngEdit* E) {
  const std::string t = E->GetText();
  const int len = E->GetTextLength();
  if (!kw::Utf8IsValid(t) || int(kw::Utf8Length(t)) != len) std::abort();
  if (E->GetMaxLength() > 0 && len > E->GetMaxLength()) std::abort();
  if (E->GetCursorPos() < 0 || E->GetCursorPos() > len) std::abort();
  if (E->GetSelStart() < 0 || E->GetSelStart() + E->GetSelLength() > len) std::abort();
  if (E->GetFirstDisplayChar() < 1 || E->GetFirstDisplayChar() > std::max(1, len)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace kw;
  static THeadlessDriver* Driver = new THeadlessDriver();
  static TWinSystemScope* Scope = [] {
    auto* s = new TWinSystemScope(Driver);
    GetApplication()->Initialize();
    return s;
  }();
  (void)Scope;
  auto* form = new TForm(nullptr);
  form->SetBounds(0, 0, 320, 120);
  auto* e = new TKwSkinEdit(form);
  e->SetBounds(10, 10, 160, 26);
  e->SetParent(form);
  form->Show();
  // Focus is set once before the loop and never moved, so all driver keys and text go to this
  // edit.
  e->SetFocus();
  Driver->RunUntilIdle();
  std::size_t i = 0;
  auto next = [&]() -> std::uint8_t { return i < Size ? Data[i++] : 0; };
  auto chunk = [&]() {
    // Chunks here take at most 11 bytes, clipped to what remains of the input.
    const std::size_t n = std::min<std::size_t>(next() % 12, Size - std::min(i, Size));
    std::string s(reinterpret_cast<const char*>(Data + i), n);
    i += n;
    return s;
  };
  while (i < Size) {
    const std::uint8_t op = next();
    switch (op % 10) {
      case 0: Driver->Text(chunk()); break;
      case 1: Driver->KeyPress(kKeys[next() % std::size(kKeys)]); break;
      case 2:
        Driver->KeyDown(VK_SHIFT);
        Driver->KeyPress(kKeys[next() % 6]);
        Driver->KeyUp(VK_SHIFT);
        break;
      case 3:
        Driver->KeyDown(VK_CONTROL);
        Driver->KeyPress(kKeys[next() % std::size(kKeys)]);
        Driver->KeyUp(VK_CONTROL);
        break;
      case 4: Driver->SetClipboardText(chunk()); break;
      // Cycles text kinds 0..4 while text may already be present, so Check runs after each change
      // of kind.
      case 5: e->SetTextKind(static_cast<TKwTextKind>(next() % 5)); break;
      case 6: e->SetMaxLength(next() % 20); break;
      case 7: e->SetCharCase(static_cast<TEditCharCase>(next() % 3)); break;
      case 8:
        e->SetSelStart(next() % 40);
        // The length is 0..39 here, never negative, unlike the plain edit's test.
        e->SetSelLength(next() % 40);
        break;
      // Clicks stay at y 12, about the middle of the 26-pixel-high edit, and vary x over 0..169,
      // slightly past its 160-pixel width.
      default: Driver->Click(e->ClientToScreen({next() % 170, 12})); break;
    }
    // Pending messages are handled before Check, so the invariants are tested on the state the
    // step leaves.
    Driver->RunUntilIdle();
    Check(e);
  }
  e->SetText(e->GetText() + "\xE4\xB8");  // a cut-off character is replaced, never stored
  Check(e);
  // Deleting the form frees the edit it owns; the run-until-idle after it handles what the
  // teardown queued before the next input.
  delete form;
  Driver->RunUntilIdle();
  return 0;
}
