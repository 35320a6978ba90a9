#pragma once
// TKwHookWindowProc: splices itself into its owner form's replaceable WindowProc and passes
// every message on. Several hooks on one form chain, the last installed running first;
// destroying them in any order keeps the rest of the chain working, also with splices of
// other kinds installed above them.
#include <memory>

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
  // What the form (or whatever was spliced in later) calls: this hook while it lives, then
  // only the procedure it replaced.
  struct TLink {
    TKwHookWindowProc* Hook = nullptr;
    TWndMethod Old;
  };
  struct TThunk {
    std::shared_ptr<TLink> Link;
    void operator()(TMessage& M) const;
  };
  std::shared_ptr<TLink> FLink;
  TCustomForm* FDestForm = nullptr;
};

}  // namespace kw
