// The smallest KwSkin application (the README's example): a form file, a field, a handler.
#include "drivers/select/PlatformDriver.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinSystem.h"
#include "src/controls/uKwSkinButton.h"

class TMainForm : public kw::TForm {
 public:
  using TForm::TForm;
  kw::TKwSkinButton* OkButton = nullptr;
  kw::TKwSkinLabel* Status = nullptr;
};
KW_PUBLISHED(TMainForm, kw::TForm) {
  Field("OkButton", &TMainForm::OkButton);
  Field("Status", &TMainForm::Status);
}

int main() {
  auto driver = kw::CreatePlatformDriver();       // x11 with a display, headless otherwise
  kw::TWinSystemScope scope(driver.get());
  auto* form = new TMainForm(kw::GetApplication());
  kw::TEventHandlers handlers;
  handlers.Add<kw::TNotifyEvent>("OkClick", [&](kw::TObject*) { form->Status->SetCaption("Clicked"); });
  kw::ReadFormFromFile(form, KW_HELLO_FORM, &handlers);  // text or binary form file
  kw::GetApplication()->SetMainForm(form);
  form->Show();
  kw::GetApplication()->Run();
}
