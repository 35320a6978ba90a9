#pragma once
// The package's private window messages. The KM_ block lies in the application range
// (WM_USER + 2003 onward); the CM_ menu notifications in the component-message range
// (0xB000 + 7001 onward). Other units compare against these exact numbers.
// CWM_CheckParentBg (3025) and TMID_CtrlsSIZE live with the skin types (uKwSkinIntf).
#include "platform/win/WinTypes.h"

namespace kw {

constexpr UINT KM_NCINVALIDATE = WM_USER + 2003;      // 3027
constexpr UINT KM_HSBCHANGED = WM_USER + 2004;        // 3028
constexpr UINT KM_SKINRESCHANGED = WM_USER + 2005;    // 3029
constexpr UINT KM_INSERTNCCTRL = WM_USER + 2006;      // 3030
constexpr UINT KM_DESTORYNCCTRL = WM_USER + 2007;     // 3031
constexpr UINT KM_INSERTMenuDlg = WM_USER + 2008;     // 3032
constexpr UINT KM_DESTORYMenuDlg = WM_USER + 2009;    // 3033
constexpr UINT KM_SHOWINITBORDER = WM_USER + 2010;    // 3034
constexpr UINT KM_NCEDIT_RECAPTURE = WM_USER + 2011;  // 3035

constexpr UINT CM_KWBASE = 0xB000;
constexpr UINT CM_MENU_CLOSED = CM_KWBASE + 7001;      // 52057
constexpr UINT CM_ENTER_MENU_LOOP = CM_KWBASE + 7002;  // 52058
constexpr UINT CM_EXIT_MENU_LOOP = CM_KWBASE + 7003;   // 52059

}  // namespace kw
