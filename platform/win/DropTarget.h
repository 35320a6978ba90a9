#pragma once
// Drop targets for files dragged in from other applications (the OLE drop-target
// registration). A window registered here hears of a drag of files entering it, moving over
// it and leaving it, and receives the drop itself in place of WM_DROPFILES.
//
// A display reports the drag with FileDragMoved while the pointer moves with files over the
// application and FileDragEnded when the drag leaves it or is given up; the drop arrives as
// the usual file-drop input, which the core hands to the registered target under the point
// first (DeliverFileDrop).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

namespace kw {

using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057);
inline constexpr HRESULT E_UNEXPECTED = HRESULT(0x8000FFFF);

// Points are screen coordinates. Every call comes on the interface thread.
class IDropTarget {
 public:
  virtual ~IDropTarget() = default;
  virtual void DragEnter(const std::vector<std::string>& Files, POINT Pt) = 0;
  virtual void DragOver(POINT Pt) = 0;
  virtual void DragLeave() = 0;
  // Files in the order the source gave them; empty when the data held no file names.
  virtual void Drop(const std::vector<std::string>& Files, POINT Pt) = 0;
};

// Registers Target for Wnd, which then accepts files (WS_EX_ACCEPTFILES); fails
// (E_INVALIDARG) for a stale window and (DRAGDROP_E_ALREADYREGISTERED) for a window that has
// a target.
HRESULT RegisterDragDrop(HWND Wnd, IDropTarget* Target);
// Takes the registration away (DRAGDROP_E_NOTREGISTERED when there is none); a drag over
// the window is left first.
HRESULT RevokeDragDrop(HWND Wnd);

inline constexpr HRESULT DRAGDROP_E_NOTREGISTERED = HRESULT(0x80040100);
inline constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = HRESULT(0x80040101);

// What a display reports during a drag of files over the application.
void FileDragMoved(POINT ScreenPt, const std::vector<std::string>& Files);
void FileDragEnded();
// A drag of files is under way over the application.
bool FileDragInProgress();
// Hands a drop to the registered target under the point (the hit window or its nearest
// registered parent); false when there is none. Ends the drag either way.
bool DeliverFileDrop(POINT ScreenPt, const std::vector<std::string>& Files);

}  // namespace kw
