#pragma once
// Skinned popup menus.
//   globals ........ gMenuFontQuality, lCanERASEBKGND, gMenuSPIRefCount, the two rounding rules
//   TMenuWnds ...... per menu window: the composition buffer and the stretched background
//   TKwSkinMenu .... takes over the owner-draw events of the menu items of its form, measures
//                    items and composes every menu window into a per-pixel-alpha layered window
//   hook ........... a call-window-procedure hook catches each menu window at creation and
//                    replaces its window procedure (SkinMenuWndProc), which pushes the
//                    composed picture once per paint pass
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"
#include "platform/win/WinTypes.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

// Anti-aliasing level of item texts: 0 and above anti-aliased, negative plain.
extern std::int32_t gMenuFontQuality;
// False between the measuring of a menu and its first owner-drawn item: the menu window then
// neither erases its background nor paints its frame.
extern bool lCanERASEBKGND;
// Live TKwSkinMenu components outside the designer.
extern std::int32_t gMenuSPIRefCount;

// The two rounding rules of menu geometry. Lengths designed at 96 pixels per inch become
// screen pixels by the integer multiply-divide, halves away from zero (3 at 144 dpi is 5).
int MenuScaledPixels(int Value);
// Positions computed in fractions (centring a glyph) round halves to the even neighbour.
int RoundHalfToEven(double Value);

struct TMenuWndRec {
  TMenuWndRec() = default;
  ~TMenuWndRec();
  TMenuWndRec(const TMenuWndRec&) = delete;
  TMenuWndRec& operator=(const TMenuWndRec&) = delete;
  HWND Handle = nullptr;
  std::unique_ptr<TBitmap32> hBit;     // composition buffer, the window's size
  std::unique_ptr<TBitmap32> BgBmp32;  // stretched background, the window's size less the frame inset
  // The premultiplied copy handed to the window system, kept between pushes.
  HBITMAP PushBitmap = nullptr;
  HDC PushDC = nullptr;
  std::string BgKey;  // the picture, image set, inset and scale the background was made for
};

class TMenuWnds : public TObject {
 public:
  // Stores a new entry: the handle, the buffer and the background, both owned from now on.
  TMenuWndRec* Add(HWND Handle, std::unique_ptr<TBitmap32> Buffer, std::unique_ptr<TBitmap32> Background);
  // The buffer of a window, after dropping every entry whose window is gone or hidden; also
  // dropped (so made again) is the window's own entry when the window's size changed.
  TBitmap32* GetHBITMAP(HWND Handle);
  TBitmap32* GetBgPng(HWND Handle);
  TMenuWndRec* Find(HWND Handle);
  // Drops the entry of one window (it is being destroyed).
  void Remove(HWND Handle);
  void Clear();
  int GetCount() const { return static_cast<int>(FList.size()); }
  TMenuWndRec* GetItem(int Index) const { return FList[Index].get(); }
  // The entry dropped last, when its buffers fit a window of this size and background.
  std::unique_ptr<TMenuWndRec> TakeSpare(int Width, int Height, const std::string& BgKey);
  TMenuWndRec* Reuse(HWND Handle, std::unique_ptr<TMenuWndRec> Rec);

 private:
  void Retire(std::size_t Index);
  std::vector<std::unique_ptr<TMenuWndRec>> FList;
  std::unique_ptr<TMenuWndRec> FSpare;
};

class TKwSkinMenu : public TComponent {
 public:
  explicit TKwSkinMenu(TComponent* AOwner);
  ~TKwSkinMenu() override;

  TKwAboutInfo GetAbout() const { return FAboutInfo; }
  void SetAbout(TKwAboutInfo Value) { FAboutInfo = Value; }
  TFont* GetFont() const { return FFont.get(); }
  void SetFont(TFont* Value);
  TFont* GetHotFont() const { return FHotFont.get(); }
  void SetHotFont(TFont* Value);
  TColor GetLineColor() const { return FLineColor; }
  void SetLineColor(TColor Value) { FLineColor = Value; }
  const TKwResID& GetMenu_bk() const { return Fmenu_bk; }
  void SetMenu_bk(const TKwResID& Value) { Fmenu_bk = Value; }
  const TKwResID& GetMenu_hilight() const { return Fmenu_hilight; }
  void SetMenu_hilight(const TKwResID& Value) { Fmenu_hilight = Value; }
  const TKwResID& GetMenu_Check() const { return FMenu_Check; }
  void SetMenu_Check(const TKwResID& Value);
  const TKwResID& GetMenu_Radio() const { return FMenu_Radio; }
  void SetMenu_Radio(const TKwResID& Value);
  const TKwResID& GetMenu_SubArrow() const { return FMenu_SubArrow; }
  void SetMenu_SubArrow(const TKwResID& Value);
  std::int32_t GetBorderOffset() const { return FBorderOffset; }
  void SetBorderOffset(std::int32_t Value) { FBorderOffset = Value; }
  std::int32_t GetBorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(std::int32_t Value) { FBorderWidth = Value; }
  std::int32_t GetGlyphBarWidth() const { return FGlyphBarWidth; }
  void SetGlyphBarWidth(std::int32_t Value) { FGlyphBarWidth = Value; }

  // The menu window of the last drawn item.
  HWND GetMenuWindowHandle() const { return FMenuWindowHandle; }
  TMenuWnds* GetMenuWnds() const { return FMenuWnds.get(); }
  int GetMenuItemCount() const { return static_cast<int>(FMenuItemList.size()); }

  void Loaded() override;
  void SetupMenus();
  void SetupMenuItems();
  void SetupMenuItem(TMenuItem* Item);
  void CleanupMenuItems();
  void CleanupMenuItem(TMenuItem* Item);
  void DrawMenuItem(TMenuItem* Item) { SetupMenuItem(Item); }

  void MeasureItemHandler(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height);
  void MeasureMenuItem(TMenuItem* Item, TCanvas* ACanvas, int& Width, int& Height);
  void AdvancedDrawItemHandler(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State);
  // Paints one item into Buffer; Rect is the item's background rectangle in buffer coordinates.
  void PaintMenuItem(TMenuItem* Item, TBitmap32* Buffer, TOwnerDrawState State, const TRect& Rect);
  // Composes the scroll bands of a scrolling window and hands the buffer to the window.
  void PushWindow(HWND Wnd);

  static bool IsFirstMeauItem(const TMenuItem* Item);
  static bool IsLastMenuItem(const TMenuItem* Item);
  static bool MenuIsRightToLeft(const TMenuItem* Item);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // The menu window of the canvas (FMenuWindowHandle); nullptr when there is nothing to
  // compose into. Makes the window layered.
  HWND ResetWnd(TMenuItem* Item, TCanvas* ACanvas, TRect& R);
  void PaintMenuItemBg(TMenuWndRec& Rec, const TRect& ARect);
  // The three frames of a strip (normal, hot, disabled), cut on first use.
  TDynKwSkinImage& GlyphFrames(const TKwResID& ResID, TDynKwSkinImage& Cache, std::uint32_t& Version);
  TMenuWndRec* BufferFor(HWND Wnd, const TRect& R);
  void ReleaseWindows();

  std::vector<TMenuItem*> FMenuItemList;
  TComponent* FOwner;
  std::unique_ptr<TMenuWnds> FMenuWnds;
  TKwResID Fmenu_bk = "KwSkinMenu_bk";
  TKwResID Fmenu_hilight = "KwSkinMenu_hilight";
  HWND FMenuWindowHandle = nullptr;
  TKwAboutInfo FAboutInfo = aiKwSkinComponent;
  std::int32_t FBorderOffset = 6;
  std::unique_ptr<TFont> FFont;
  std::int32_t FGlyphBarWidth = 31;
  TColor FLineColor = 12895428;
  TKwResID FMenu_Check = "KwSkinMenu_icon_check";
  TKwResID FMenu_Radio = "KwSkinMenu_icon_radio";
  TKwResID FMenu_SubArrow = "KwSkinMenu_sub_arrow";
  std::int32_t FBorderWidth = 0;
  std::int32_t FFirstMenuItemIndex = 0, FLastMenuItemIndex = 0;
  std::unique_ptr<TFont> FHotFont;
  TDynKwSkinImage FSubArrowImg, FCheckImg, FRadioImg;
  // What the caches were cut for: the image set's version and the scale.
  std::uint32_t FSubArrowKey = 0, FCheckKey = 0, FRadioKey = 0;
  bool FRunTime = false;
};

// True when the item's parent component is a main menu: a top-level item of a menu bar.
bool IsInTopMainMenu(const TMenuItem* Item);
// The hook procedure and the replacement window procedure of menu windows.
LRESULT WindowsHook(int Code, WPARAM W, LPARAM L);
LRESULT SkinMenuWndProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);
// Installs the hook and switches the selection fade off for the running window system (done
// by the first TKwSkinMenu; undone when the window system ends or by the finalization).
void InitKwSkinMenuUnit();
void FinalizeKwSkinMenuUnit();
bool KwSkinMenuHookInstalled();

}  // namespace kw
