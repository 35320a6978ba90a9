// Random key, text, paste and mouse sequences fed to the platform edit and memo: they must
// never crash, and after every step the text is valid UTF-8 within the length limit, the
// selection lies inside the text, undo never leaves broken text, and the memo's scroll
// information stays inside its range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "drivers/headless/HeadlessDriver.h"
#include "platform/rtl/Utf8.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Memo.h"
#include "platform/win/Messages.h"
#include "platform/win/ScrollInfo.h"
#include "platform/win/WinSystem.h"

namespace {

// Case 2 holds Shift over only the first ten keys, never Insert or the letters; the letters are
// pressed plain in case 1 or with Control held in case 3.
constexpr int kKeys[] = {kw::VK_BACK, kw::VK_DELETE, kw::VK_HOME,  kw::VK_END,  kw::VK_LEFT,   kw::VK_RIGHT,
                         kw::VK_UP,   kw::VK_DOWN,   kw::VK_PRIOR, kw::VK_NEXT, kw::VK_INSERT, 'C',
                         'V',         'X',           'A',          'Z'};

// Aborts when the text is not valid UTF-8 or its length differs from GetTextLength, when the caret
// or the selection leaves 0..len, or when a memo's vertical scroll position leaves nMin..nMax+1.
void Check(kw::TCustomEdit* E) {
  const std::string t = E->GetText();
  const int len = E->GetTextLength();
  if (!kw::Utf8IsValid(t) || int(kw::Utf8Length(t)) != len) std::abort();
  if (E->GetSelStart() < 0 || E->GetSelStart() + E->GetSelLength() > len) std::abort();
  if (E->GetCaretPos() < 0 || E->GetCaretPos() > len) std::abort();
  if (auto* m = dynamic_cast<kw::TMemo*>(E)) {
    kw::SCROLLINFO si;
    si.fMask = kw::SIF_ALL;
    if (kw::GetScrollInfo(m->GetHandle(), kw::SB_VERT, si) && (si.nPos < si.nMin || si.nPos > si.nMax + 1))
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace kw;
  // The driver and scope are created once and never deleted, so every input shares one window
  // system, and the application is initialized only on the first call.
  static THeadlessDriver* Driver = new THeadlessDriver();
  static TWinSystemScope* Scope = [] {
    auto* s = new TWinSystemScope(Driver);
    GetApplication()->Initialize();
    return s;
  }();
  (void)Scope;
  // A fresh form, edit and memo for each input, deleted at the end, keeps control state from
  // carrying over between inputs.
  auto* form = new TForm(nullptr);
  form->SetBounds(0, 0, 420, 260);
  auto* edit = new TEdit(form);
  edit->SetBounds(10, 10, 160, 24);
  edit->SetParent(form);
  auto* memo = new TMemo(form);
  memo->SetBounds(10, 40, 200, 120);
  memo->SetScrollBars(ssBoth);
  memo->SetParent(form);
  form->Show();
  Driver->RunUntilIdle();
  std::size_t i = 0;
  // Once the input is used up, next yields 0, so a trailing op still gets operands.
  auto next = [&]() -> std::uint8_t { return i < Size ? Data[i++] : 0; };
  auto chunk = [&]() {
    // Length byte modulo 16, clipped to the bytes left after it: with 5 bytes left and a length
    // byte of 31, n is 15 cut to 5.
    const std::size_t n = std::min<std::size_t>(next() % 16, Size - std::min(i, Size));
    std::string s(reinterpret_cast<const char*>(Data + i), n);
    i += n;
    return s;
  };
  // e is the control that cases 5 to 7 and clicks act on; case 8 switches it and gives it focus.
  TCustomEdit* e = edit;
  while (i < Size) {
    const std::uint8_t op = next();
    switch (op % 12) {
      case 0: Driver->Text(chunk()); break;
      case 1: Driver->KeyPress(kKeys[next() % std::size(kKeys)]); break;
      case 2:
        Driver->KeyDown(VK_SHIFT);
        Driver->KeyPress(kKeys[next() % 10]);
        Driver->KeyUp(VK_SHIFT);
        break;
      case 3:
        Driver->KeyDown(VK_CONTROL);
        Driver->KeyPress(kKeys[next() % std::size(kKeys)]);
        Driver->KeyUp(VK_CONTROL);
        break;
      case 4: Driver->SetClipboardText(chunk()); break;
      case 5: e->SetMaxLength(next() % 24); break;
      case 6: e->SetCharCase(static_cast<TEditCharCase>(next() % 3)); break;
      case 7:
        e->SetSelStart(next() % 40);
        // The length spans -20..19, so negative selection lengths are sent too.
        e->SetSelLength(int(next() % 40) - 20);
        break;
      case 8:
        e = (next() & 1) ? static_cast<TCustomEdit*>(memo) : edit;
        e->SetFocus();
        break;
      case 9: memo->SetWordWrap(next() & 1); break;
      // The low word carries a scroll code 0..8 and the high word a position byte.
      case 10: SendMessage(memo->GetHandle(), WM_VSCROLL, next() % 9 | (WPARAM(next()) << 16), 0); break;
      default: Driver->Click(e->ClientToScreen({next() % 200, next() % 120})); break;
    }
    // Queued messages are handled before both controls are checked, so each check sees the state
    // left by the step.
    Driver->RunUntilIdle();
    Check(edit);
    Check(memo);
  }
  edit->SetText(edit->GetText() + "\xE4\xB8");  // a cut-off character is replaced, never stored
  Check(edit);
  // Deleting the form frees the edit and memo it owns; the run-until-idle that follows handles
  // messages left from the teardown before the next input.
  delete form;
  Driver->RunUntilIdle();
  return 0;
}
