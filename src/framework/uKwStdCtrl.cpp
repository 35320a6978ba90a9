#include "src/framework/uKwStdCtrl.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/vcl/Forms.h"

namespace kw {

namespace {
// The hooks of each form in installation order: the last one is what the form's WindowProc
// calls, and each one's saved procedure calls its predecessor.
std::map<const TCustomForm*, std::vector<TKwHookWindowProc*>>& Chains() {
  static std::map<const TCustomForm*, std::vector<TKwHookWindowProc*>> chains;
  return chains;
}
}  // namespace

TKwHookWindowProc::TKwHookWindowProc(TComponent* AOwner) : TComponent(AOwner) {
  if (GetComponentState().Contains(csDesigning)) return;
  auto* form = dynamic_cast<TCustomForm*>(AOwner);
  if (!form) return;
  FDestForm = form;
  FOldWindowProc = form->WindowProc;
  form->WindowProc = [this](TMessage& M) { NewWndProc(M); };
  Chains()[form].push_back(this);
}

TKwHookWindowProc::~TKwHookWindowProc() {
  if (!FDestForm) return;
  auto& chains = Chains();
  auto found = chains.find(FDestForm);
  if (found == chains.end()) return;
  auto& chain = found->second;
  auto it = std::find(chain.begin(), chain.end(), this);
  if (it == chain.end()) return;
  // A form being destroyed has already torn down its own members; only the chain record goes.
  const bool formAlive = !FDestForm->GetComponentState().Contains(csDestroying);
  if (it + 1 == chain.end()) {
    if (formAlive) FDestForm->WindowProc = std::move(FOldWindowProc);
  } else {
    // A hook installed later calls this one: hand it our predecessor instead.
    (*(it + 1))->FOldWindowProc = std::move(FOldWindowProc);
  }
  chain.erase(it);
  if (chain.empty()) chains.erase(found);
}

void TKwHookWindowProc::NewWndProc(TMessage& Message) {
  if (FOldWindowProc) FOldWindowProc(Message);
}

}  // namespace kw
