#pragma once
// TKwHookWindowProc: splices itself into its owner form's replaceable WindowProc and passes
// every message on. Several hooks on one form chain, the last installed running first;
// destroying them in any order keeps the rest of the chain working.
#include "platform/classes/Classes.h"
#include "platform/vcl/Controls.h"

namespace kw {

class TCustomForm;

class TKwHookWindowProc : public TComponent {
 public:
  explicit TKwHookWindowProc(TComponent* AOwner);
  ~TKwHookWindowProc() override;

  TCustomForm* GetDestForm() const { return FDestForm; }

 protected:
  // Descendants handle what they need and call the inherited one to keep the chain.
  virtual void NewWndProc(TMessage& Message);

 private:
  TWndMethod FOldWindowProc;
  TCustomForm* FDestForm = nullptr;
};

}  // namespace kw
