#pragma once
// The process-wide registries: skinned forms with their skin objects, and the painted
// controls of the process. Both are created on first use.
#include <memory>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/gfx/Bitmap32.h"
#include "src/resources/uKwBackgroundSource.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

class TCustomForm;
class TWinControl;

struct TFormSkinHelperDataRec {
  TCustomForm* Form = nullptr;
  TComponent* KwSkinObj = nullptr;
};

class TKwFormSkinHelper : public TObject {
 public:
  // Appends a record; a form may carry several skin objects.
  void Add(TCustomForm* Form, TComponent* SkinForm);
  int IndexOf(const TCustomForm* Form) const;
  TFormSkinHelperDataRec* Get(const TCustomForm* Form) const;
  // Removes the first record of the form.
  void Remove(const TCustomForm* Form);
  // Removes the record of exactly this (form, skin object) pair, so that a second skin
  // object on the same form leaves its own record in place.
  void Remove(const TCustomForm* Form, const TComponent* SkinForm);
  int GetCount() const { return static_cast<int>(FList.size()); }
  TFormSkinHelperDataRec* GetItem(int Index) const { return FList.at(Index).get(); }

 private:
  std::vector<std::unique_ptr<TFormSkinHelperDataRec>> FList;
};

class TKwWinControlHelper : public TObject {
 public:
  void Add(TWinControl* Control);
  void Remove(const TWinControl* Control);
  int IndexOf(const TWinControl* Control) const;
  int GetCount() const { return static_cast<int>(FItems.size()); }
  TWinControl* GetItem(int Index) const { return FItems.at(Index); }
  const std::vector<TWinControl*>& GetItems() const { return FItems; }

 private:
  std::vector<TWinControl*> FItems;  // not owned
};

TKwFormSkinHelper* TKwFormSkinHelperObj();
TKwWinControlHelper* TKwWinControlHelperObj();

}  // namespace kw
