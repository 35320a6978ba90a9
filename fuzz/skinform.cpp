// A form file naming the skinned panels, labels and buttons, with any property values, must
// load or fail with a read error, and a form that loaded must show, paint, take a scripted
// click and close without crashing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "drivers/headless/HeadlessDriver.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace kw;
  // One window system for the whole run, as an application has; kept to the end of the
  // process (static objects of the library are gone before a static scope would close).
  static THeadlessDriver* Driver = new THeadlessDriver();
  static TWinSystemScope* Scope = [] {
    auto* s = new TWinSystemScope(Driver);
    GetApplication()->Initialize();
    return s;
  }();
  (void)Scope;
  auto* form = new TForm(nullptr);
  try {
    ReadFormFromText(form, std::string_view(reinterpret_cast<const char*>(Data), Size));
  } catch (const EReadError&) {
    delete form;
    return 0;
  } catch (const EComponentError&) {
    delete form;
    return 0;
  }
  form->SetBounds(0, 0, 320, 240);
  form->Show();
  Driver->RunUntilIdle();
  Driver->Click(form->ClientToScreen({40, 40}));
  Driver->Advance(50);
  delete form;
  Driver->RunUntilIdle();
  return 0;
}
