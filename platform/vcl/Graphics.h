#pragma once
// Drawing objects and pictures.
//   TBrush, TPen        fill and line attributes with change notification
//   TCanvas             drawing on a TBitmap32 or on a device context of the window system
//   TGraphic            a picture that draws itself: TBitmap (BMP), TPngImage, TJPEGImage
//   TPicture            holds one graphic, loads by content, saves by extension
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/rtl/Streams.h"
#include "platform/text/Font.h"
#include "platform/win/WinTypes.h"

namespace kw {

enum TBrushStyle : std::uint8_t { bsSolid, bsClear };
enum TPenStyle : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };

class TBrush : public TPersistent {
 public:
  void Assign(TPersistent* Source) override;
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  TBrushStyle GetStyle() const { return FStyle; }
  void SetStyle(TBrushStyle Value);
  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

 private:
  void Changed();
  TColor FColor = 0xFFFFFF;
  TBrushStyle FStyle = bsSolid;
  TNotifyEvent FOnChange;
};

class TPen : public TPersistent {
 public:
  void Assign(TPersistent* Source) override;
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  int GetWidth() const { return FWidth; }
  void SetWidth(int Value);
  TPenStyle GetStyle() const { return FStyle; }
  void SetStyle(TPenStyle Value);
  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

 private:
  void Changed();
  TColor FColor = 0;
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
  TNotifyEvent FOnChange;
};

class TGraphic;

// A canvas draws either into a TBitmap32 (SetBitmap) or through a device context (SetHandle).
// On a device context whose bitmap is reachable (memory contexts) it draws into that bitmap
// at the context's origin and clip; on other contexts it uses the context's drawing calls.
class TCanvas : public TPersistent {
 public:
  TCanvas();
  ~TCanvas() override;

  void SetBitmap(TBitmap32* Bitmap);
  TBitmap32* GetBitmap() const { return FBitmap; }
  HDC GetHandle() const { return FDC; }
  void SetHandle(HDC DC);
  bool HandleAllocated() const { return FDC != nullptr || FBitmap != nullptr; }

  TFont* GetFont() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TBrush* GetBrush() const { return FBrush.get(); }
  void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
  TPen* GetPen() const { return FPen.get(); }
  void SetPen(TPen* Value) { FPen->Assign(Value); }

  void FillRect(const TRect& R);
  void FrameRect(const TRect& R);
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void RoundRect(int X1, int Y1, int X2, int Y2, int RX, int RY);
  void Ellipse(int X1, int Y1, int X2, int Y2);
  void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
  void Polygon(const std::vector<TPoint>& Points);
  void MoveTo(int X, int Y);
  void LineTo(int X, int Y);
  TPoint GetPenPos() const { return FPenPos; }
  void SetPenPos(const TPoint& P) { FPenPos = P; }

  void TextOut(int X, int Y, const std::string& Text);
  // Draws Text clipped to R at (X, Y), the brush filling R first unless it is clear.
  void TextRect(const TRect& R, int X, int Y, const std::string& Text);
  // DrawText-style output into R with the platform's DT_* flags; returns the text height.
  int TextRect(TRect& R, const std::string& Text, unsigned Format);
  TSize TextExtent(const std::string& Text) const;
  int TextWidth(const std::string& Text) const { return TextExtent(Text).cx; }
  int TextHeight(const std::string& Text) const { return TextExtent(Text).cy; }

  void Draw(int X, int Y, TGraphic* Graphic);
  void StretchDraw(const TRect& R, TGraphic* Graphic);
  // Draws a 32-bit bitmap at (X, Y) by its own draw mode (opaque copies pixels as they are).
  void DrawBitmap32(int X, int Y, const TBitmap32& Src);
  // Copies Source's SourceRect into DestRect of this canvas (stretched when the sizes differ).
  void CopyRect(const TRect& DestRect, TCanvas* Source, const TRect& SourceRect);

  TColor GetPixel(int X, int Y) const;
  void SetPixel(int X, int Y, TColor Color);
  // The keyboard focus rectangle (see DrawFocusCue) on R's outline.
  void DrawFocusRect(const TRect& R);
  // The area drawing reaches, in canvas coordinates.
  TRect GetClipRect() const;

  void Lock() { ++FLockCount; }
  void Unlock() {
    if (FLockCount > 0) --FLockCount;
  }
  bool GetLocked() const { return FLockCount > 0; }

  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

 private:
  // Where drawing lands: a bitmap, the offset of canvas (0,0) in it and the clip (bitmap
  // coordinates). False for contexts without a reachable bitmap.
  struct TTarget {
    TBitmap32* Bitmap = nullptr;
    TPoint Origin;
    TRect Clip;
  };
  bool Target(TTarget& T) const;
  void Changed();
  void DrawPolygonOutline(const std::vector<TPoint>& Points, bool Closed);

  TBitmap32* FBitmap = nullptr;
  HDC FDC = nullptr;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TPen> FPen;
  TPoint FPenPos;
  int FLockCount = 0;
  TNotifyEvent FOnChange;
};

// ---- graphics -----------------------------------------------------------------------------

class TGraphic : public TPersistent {
 public:
  virtual bool Empty() const { return GetWidth() == 0 || GetHeight() == 0; }
  virtual int GetWidth() const { return FImage.GetWidth(); }
  virtual int GetHeight() const { return FImage.GetHeight(); }
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value) { FTransparent = Value; }
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName);
  virtual void LoadFromStream(TStream& Stream) = 0;
  virtual void SaveToStream(TStream& Stream) = 0;
  // The pixels, straight ARGB.
  TBitmap32& Image() { return FImage; }
  const TBitmap32& Image() const { return FImage; }
  void Assign(TPersistent* Source) override;
  // Draws onto a bitmap, blending by alpha when the graphic has any.
  virtual void Draw(TBitmap32& Dst, const TRect& DstRect) const;

 protected:
  TBitmap32 FImage;
  bool FTransparent = false;
};

class TBitmap : public TGraphic {
 public:
  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) override;  // 32-bit BMP
  void SetSize(int W, int H) { FImage.SetSize(W, H); }
};

class TPngImage : public TGraphic {
 public:
  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) override;
};

class TJPEGImage : public TGraphic {
 public:
  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) override;
  int GetCompressionQuality() const { return FQuality; }
  void SetCompressionQuality(int Value) { FQuality = Value; }

 private:
  int FQuality = 90;
};

class TPicture : public TPersistent {
 public:
  TPicture();
  ~TPicture() override;
  TGraphic* GetGraphic() const { return FGraphic.get(); }
  void SetGraphic(TGraphic* Value);  // copies
  int GetWidth() const { return FGraphic ? FGraphic->GetWidth() : 0; }
  int GetHeight() const { return FGraphic ? FGraphic->GetHeight() : 0; }
  // Recognises PNG, JPEG and BMP by content; EInvalidGraphic for anything else.
  void LoadFromFile(const std::string& FileName);
  void LoadFromStream(TStream& Stream);
  // Saves in the format of the held graphic.
  void SaveToFile(const std::string& FileName);
  void SaveToStream(TStream& Stream);
  void Assign(TPersistent* Source) override;
  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

 private:
  void Changed();
  std::unique_ptr<TGraphic> FGraphic;
  TNotifyEvent FOnChange;
};

// A platform colour (system colours resolved) as an opaque pixel.
TColor32 ColorToPixel(TColor Color);

// The keyboard focus rectangle: every other pixel of R's outline in the accent colour, so it
// reads as dotted on light faces and never blurs.
constexpr TColor32 kFocusCueColor = 0xFF2F6FED;
void DrawFocusCue(TBitmap32& B, const TRect& R);

}  // namespace kw
