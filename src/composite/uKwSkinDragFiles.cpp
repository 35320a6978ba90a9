#include "src/composite/uKwSkinDragFiles.h"

#include "platform/classes/TypInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Window.h"
#include "src/composite/frmDragFilesLayer.h"

namespace kw {

// Our link in the bound control's WindowProc chain: it calls the component while bound and
// only the procedure it replaced afterwards, so unbinding never breaks splices made later.
struct TKwSkinDragFile::TSplice {
  TKwSkinDragFile* Owner = nullptr;
  TWndMethod Old;
};

TKwSkinDragFile::TKwSkinDragFile(TComponent* AOwner) : TComponent(AOwner), FTipFont(std::make_unique<TFont>()) {
  FTipFont->SetSize(20);
  FTipFont->SetStyle(TFontStyles{fsBold});
  FTipFont->SetColor(1033457);
}

TKwSkinDragFile::~TKwSkinDragFile() {
  Unbind();
  if (FBindingControl) FBindingControl->RemoveFreeNotification(this);
  delete FLayer;
}

void TKwSkinDragFile::SetTipFont(TFont* Value) {
  if (Value) FTipFont->Assign(Value);
}

void TKwSkinDragFile::SetBindingControl(TWinControl* Value) {
  if (FBindingControl == Value) return;
  Unbind();
  if (FBindingControl) FBindingControl->RemoveFreeNotification(this);
  FBindingControl = Value;
  if (!Value) return;
  Value->FreeNotification(this);
  if (!GetComponentState().Contains(csDesigning)) Bind();
}

void TKwSkinDragFile::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FLayer) FLayer = nullptr;
  if (AComponent == FBindingControl) {
    Unbind();
    FBindingControl = nullptr;
  }
}

// The control's window may not exist yet, or may be made again: the target is registered
// whenever a window is there and taken back when it is destroyed.
void TKwSkinDragFile::Bind() {
  FSplice = std::make_shared<TSplice>(TSplice{this, FBindingControl->WindowProc});
  FBindingControl->WindowProc = [s = FSplice](TMessage& M) {
    if (s->Owner)
      s->Owner->ControlMessage(M);
    else
      s->Old(M);
  };
  if (FBindingControl->HandleAllocated()) Register();
}

void TKwSkinDragFile::Unbind() {
  DoHideDragFilesLayer();
  Revoke();
  if (FSplice) FSplice->Owner = nullptr;
  FSplice.reset();
}

void TKwSkinDragFile::ControlMessage(TMessage& M) {
  const std::shared_ptr<TSplice> s = FSplice;
  const bool dying = M.Msg == WM_DESTROY || M.Msg == WM_NCDESTROY;
  if (dying) Revoke();
  s->Old(M);
  if (!dying && s->Owner == this && !FRegistered && FBindingControl && FBindingControl->HandleAllocated()) Register();
}

void TKwSkinDragFile::Register() {
  const HWND h = FBindingControl->GetHandle();
  if (RegisterDragDrop(h, this) == S_OK) FRegistered = h;
}

void TKwSkinDragFile::Revoke() {
  if (!FRegistered) return;
  RevokeDragDrop(FRegistered);
  FRegistered = nullptr;
}

// ---- drop target --------------------------------------------------------------------------------
// A handler's exception stops at the window system's door, as a failed drop-target call.

void TKwSkinDragFile::DragEnter(const std::vector<std::string>&, POINT) {
  try {
    FHighLightDotLineColor = FHighLightDotLineHotColor;
    DoShowDragFilesLayer(nullptr);
    if (FOnDragEnter) FOnDragEnter(this);
  } catch (...) {
  }
}

void TKwSkinDragFile::DragOver(POINT) {}

void TKwSkinDragFile::DragLeave() {
  try {
    // The hint stays, framed in the normal colour, while the drag goes on elsewhere.
    FHighLightDotLineColor = FHighLightDotLineNormalColor;
    DoShowDragFilesLayer(nullptr);
    if (FOnDragLeave) FOnDragLeave(this);
  } catch (...) {
  }
}

void TKwSkinDragFile::Drop(const std::vector<std::string>& Files, POINT) {
  try {
    std::string text;
    for (const std::string& f : Files) text += f + "\n";
    DoHideDragFilesLayer();
    if (!Files.empty()) DoDragFiles(text);
  } catch (...) {
  }
}

// ---- the hint -----------------------------------------------------------------------------------

void TKwSkinDragFile::DoShowDragFilesLayer(HWND AHandle) {
  TWinControl* ctrl = FBindingControl;
  if (!ctrl || !ctrl->HandleAllocated()) return;
  // No hint over a minimized form; one left from before goes away.
  TCustomForm* form = ctrl->GetParentForm();
  if (form && (form->GetWindowState() == wsMinimized || (form->HandleAllocated() && IsIconic(form->GetHandle())))) {
    DoHideDragFilesLayer();
    return;
  }
  if (!FLayer) FLayer = new TDragFilesLayerForm(this);
  FLayer->SetCaption(std::to_string(reinterpret_cast<std::uintptr_t>(ctrl->GetHandle())));
  FLayer->SetSysDragImageHandle(AHandle);
  const TPoint at = ctrl->ClientToScreen({0, 0});
  FLayer->SetBounds(at.X, at.Y, ctrl->GetClientWidth(), ctrl->GetClientHeight());
  FLayer->Show();
  SetWindowPos(FLayer->GetHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  FLayer->ReDraw();
  FLayer->GetTimer()->SetEnabled(true);
}

void TKwSkinDragFile::DoHideDragFilesLayer() {
  if (!FLayer) return;
  FLayer->GetTimer()->SetEnabled(false);
  FLayer->Hide();
}

void TKwSkinDragFile::DoDragFiles(const std::string& FileName) {
  if (FOnDragFiles) FOnDragFiles(this, FileName);
}

// ---- published properties ---------------------------------------------------------------------

KW_PUBLISHED(TKwSkinDragFile, TComponent) {
  using C = TKwSkinDragFile;
  Property("BindingControl", &C::GetBindingControl, &C::SetBindingControl);
  Event("OnDragEnter", &C::GetOnDragEnter, &C::SetOnDragEnter);
  Event("OnDragLeave", &C::GetOnDragLeave, &C::SetOnDragLeave);
  Event("OnDragFiles", &C::GetOnDragFiles, &C::SetOnDragFiles);
  ColorProperty("HighLightDotLineNormalColor", &C::GetHighLightDotLineNormalColor, &C::SetHighLightDotLineNormalColor)
      .Default(10526625);
  ColorProperty("HighLightDotLineHotColor", &C::GetHighLightDotLineHotColor, &C::SetHighLightDotLineHotColor)
      .Default(13417795);
  Property("TipText", &C::GetTipText, &C::SetTipText);
  Property("TipFont", &C::GetTipFont, &C::SetTipFont);
}

}  // namespace kw
