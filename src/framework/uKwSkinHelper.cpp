/*
 * Keeps two process-wide registries: a list of (form, skin object) records that may hold several
 * records for one form, and a list of controls without duplicates. Lookups scan linearly and
 * return the first match, so the oldest record of a form is the one Get returns and the
 * one-argument Remove deletes. The first call to TKwFormSkinHelperObj also hands FormBackgroundOf
 * to SetFormBackgroundLookup, so a background lookup resolves a form through the skin object of
 * its first record.
 */
#include "src/framework/uKwSkinHelper.h"

#include <algorithm>

namespace kw {

void TKwFormSkinHelper::Add(TCustomForm* Form, TComponent* SkinForm) {
  auto rec = std::make_unique<TFormSkinHelperDataRec>();
  rec->Form = Form;
  rec->KwSkinObj = SkinForm;
  // The list owns the records; a pointer from Get or GetItem stays valid when the vector grows,
  // because only the unique_ptr moves, and is lost only when that record is removed.
  FList.push_back(std::move(rec));
}

int TKwFormSkinHelper::IndexOf(const TCustomForm* Form) const {
  for (std::size_t i = 0; i < FList.size(); ++i)
    if (FList[i]->Form == Form) return static_cast<int>(i);
  return -1;
}

TFormSkinHelperDataRec* TKwFormSkinHelper::Get(const TCustomForm* Form) const {
  const int i = IndexOf(Form);
  return i < 0 ? nullptr : FList[i].get();
}

void TKwFormSkinHelper::Remove(const TCustomForm* Form) {
  const int i = IndexOf(Form);
  if (i >= 0) FList.erase(FList.begin() + i);
}

void TKwFormSkinHelper::Remove(const TCustomForm* Form, const TComponent* SkinForm) {
  auto it = std::find_if(FList.begin(), FList.end(),
                         [&](const auto& r) { return r->Form == Form && r->KwSkinObj == SkinForm; });
  if (it != FList.end()) FList.erase(it);
}

void TKwWinControlHelper::Add(TWinControl* Control) {
  // A control already present is ignored, so a single Remove always drops it.
  if (IndexOf(Control) < 0) FItems.push_back(Control);
}

void TKwWinControlHelper::Remove(const TWinControl* Control) {
  auto it = std::find(FItems.begin(), FItems.end(), Control);
  if (it != FItems.end()) FItems.erase(it);
}

int TKwWinControlHelper::IndexOf(const TWinControl* Control) const {
  auto it = std::find(FItems.begin(), FItems.end(), Control);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

namespace {

IKwSkinFormBackground* FormBackgroundOf(const TCustomForm* Form) {
  TFormSkinHelperDataRec* rec = TKwFormSkinHelperObj()->Get(Form);
  // A registered skin object that does not implement the background interface gives nullptr, just
  // like an unregistered form.
  return rec ? dynamic_cast<IKwSkinFormBackground*>(rec->KwSkinObj) : nullptr;
}

}  // namespace

TKwFormSkinHelper* TKwFormSkinHelperObj() {
  // Function-local statics are built once, on the first call, with thread-safe initialisation; the
  // lookup is installed on that same first call.
  static TKwFormSkinHelper helper;
  // Forms register here, so this is where the background capture learns to find them.
  [[maybe_unused]] static const bool installed = (SetFormBackgroundLookup(&FormBackgroundOf), true);
  return &helper;
}

TKwWinControlHelper* TKwWinControlHelperObj() {
  static TKwWinControlHelper helper;
  return &helper;
}

}  // namespace kw
