#pragma once
// Turns a windowed control into a drop target for files dragged in from a file manager.
// While files are dragged over the application the control is covered by a click-through
// hint (the tip text and a dashed frame, hot while the pointer is over the control); a drop
// reports the file names as one text: every name followed by a line feed ("\n"), in the
// order the source gave them, each name whole, whatever its length.
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/text/Font.h"
#include "platform/vcl/Controls.h"
#include "platform/win/DropTarget.h"

namespace kw {

class TDragFilesLayerForm;

using TDragFilesEvent = std::function<void(TObject* Sender, const std::string& FileName)>;

class TKwSkinDragFile : public TComponent, public IDropTarget {
 public:
  explicit TKwSkinDragFile(TComponent* AOwner);
  ~TKwSkinDragFile() override;

  TWinControl* GetBindingControl() const { return FBindingControl; }
  void SetBindingControl(TWinControl* Value);
  const std::string& GetTipText() const { return FTipText; }
  void SetTipText(const std::string& Value) { FTipText = Value; }
  TFont* GetTipFont() const { return FTipFont.get(); }
  void SetTipFont(TFont* Value);
  TColor GetHighLightDotLineNormalColor() const { return FHighLightDotLineNormalColor; }
  void SetHighLightDotLineNormalColor(TColor Value) { FHighLightDotLineNormalColor = Value; }
  TColor GetHighLightDotLineHotColor() const { return FHighLightDotLineHotColor; }
  void SetHighLightDotLineHotColor(TColor Value) { FHighLightDotLineHotColor = Value; }
  // The colour the hint's frame has now.
  TColor GetHighLightDotLineColor() const { return FHighLightDotLineColor; }
  const TDragFilesEvent& GetOnDragFiles() const { return FOnDragFiles; }
  void SetOnDragFiles(TDragFilesEvent Value) { FOnDragFiles = std::move(Value); }
  const TNotifyEvent& GetOnDragEnter() const { return FOnDragEnter; }
  void SetOnDragEnter(TNotifyEvent Value) { FOnDragEnter = std::move(Value); }
  const TNotifyEvent& GetOnDragLeave() const { return FOnDragLeave; }
  void SetOnDragLeave(TNotifyEvent Value) { FOnDragLeave = std::move(Value); }

  // The hint window, created on the first drag and kept for the next ones; null before.
  TDragFilesLayerForm* GetLayer() const { return FLayer; }
  // The bound control's window is registered as a drop target.
  bool GetBound() const { return FRegistered != nullptr; }

  // IDropTarget.
  void DragEnter(const std::vector<std::string>& Files, POINT Pt) override;
  void DragOver(POINT Pt) override;
  void DragLeave() override;
  void Drop(const std::vector<std::string>& Files, POINT Pt) override;

  virtual void DoShowDragFilesLayer(HWND AHandle);
  virtual void DoHideDragFilesLayer();
  virtual void DoDragFiles(const std::string& FileName);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  struct TSplice;
  void Bind();
  void Unbind();
  void Register();
  void Revoke();
  void ControlMessage(TMessage& M);

  TWinControl* FBindingControl = nullptr;
  TDragFilesEvent FOnDragFiles;
  std::string FTipText = "Drag and drop files here";
  TColor FHighLightDotLineNormalColor = 1033457;
  std::unique_ptr<TFont> FTipFont;
  TNotifyEvent FOnDragLeave, FOnDragEnter;
  TColor FHighLightDotLineHotColor = 7457839;
  TColor FHighLightDotLineColor = 1033457;
  TDragFilesLayerForm* FLayer = nullptr;  // owned through the component tree
  std::shared_ptr<TSplice> FSplice;       // our place in the control's WindowProc chain
  HWND FRegistered = nullptr;             // the window registered as drop target
};

}  // namespace kw
