#include "src/resources/uKwSkinLinkResDM.h"

#include <memory>

namespace kw {

namespace {

// Created lazily rather than by a static initialiser: the class registry and the embedded
// resources are themselves filled by static initialisers of other units.
std::unique_ptr<TKwSkinResDM>& Module() {
  static std::unique_ptr<TKwSkinResDM> M;
  return M;
}

std::unique_ptr<TKwSkinResDM> CreateModule() {
  auto M = std::make_unique<TKwSkinResDM>(nullptr);
  M->SetName("KwSkinResDM");
  return M;
}

std::function<void()>& ReplacedHook() {
  static std::function<void()> H;
  return H;
}

}  // namespace

TKwSkinResDM* GetKwSkinResDM() {
  auto& M = Module();
  if (!M) M = CreateModule();
  return M.get();
}

bool ExistsKwSkinResDM() { return GetKwSkinResDM() != nullptr; }

TKwSkinImageList* GetKwSkinResDM_KwSkinImageListMain() { return GetKwSkinResDM()->KwSkinImageListMain; }

TComponent* GetKwSkinResDM_KwSkinSvgImageListMain() { return GetKwSkinResDM()->FindComponent("KwSkinImageListSvg"); }

void ReloadKwSkinResDM() {
  auto& M = Module();
  // The new module is complete before the old one goes, so a failed read keeps the old.
  auto Fresh = CreateModule();
  M = std::move(Fresh);
  if (ReplacedHook()) ReplacedHook()();
}

void SetKwSkinResDMReplacedHook(std::function<void()> Hook) { ReplacedHook() = std::move(Hook); }

}  // namespace kw
