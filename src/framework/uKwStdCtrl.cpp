#include "src/framework/uKwStdCtrl.h"

#include "platform/vcl/Forms.h"

namespace kw {

void TKwHookWindowProc::TThunk::operator()(TMessage& M) const {
  if (Link->Hook)
    Link->Hook->NewWndProc(M);
  else if (Link->Old)
    Link->Old(M);
}

TKwHookWindowProc::TKwHookWindowProc(TComponent* AOwner) : TComponent(AOwner) {
  if (GetComponentState().Contains(csDesigning)) return;
  auto* form = dynamic_cast<TCustomForm*>(AOwner);
  if (!form) return;
  FDestForm = form;
  FLink = std::make_shared<TLink>();
  FLink->Hook = this;
  FLink->Old = form->WindowProc;
  form->WindowProc = TThunk{FLink};
}

TKwHookWindowProc::~TKwHookWindowProc() {
  if (!FLink) return;
  FLink->Hook = nullptr;
  // A form being destroyed has already torn down its own members.
  if (FDestForm->GetComponentState().Contains(csDestroying)) return;
  // On top of the chain the form gets its previous procedure back; below something else,
  // the link stays in the chain and just passes messages on.
  if (auto* top = FDestForm->WindowProc.target<TThunk>(); top && top->Link == FLink) {
    TWndMethod old = std::move(FLink->Old);
    FDestForm->WindowProc = std::move(old);
  }
}

void TKwHookWindowProc::NewWndProc(TMessage& Message) {
  if (FLink && FLink->Old) FLink->Old(Message);
}

}  // namespace kw
