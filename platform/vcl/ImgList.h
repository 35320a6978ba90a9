#pragma once
// Image lists: equally sized 32-bit images with alpha, drawn enabled or greyed.
//   TChangeLink        a user's subscription to changes of a list (it repaints)
//   TCustomImageList   the list; TImageList the published form
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/gfx/Bitmap32.h"

namespace kw {

class TCanvas;
class TGraphic;
class TCustomImageList;

class TChangeLink : public TObject {
 public:
  ~TChangeLink() override;
  TCustomImageList* GetSender() const { return FSender; }
  void SetSender(TCustomImageList* Value) { FSender = Value; }
  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
  virtual void Change();

 private:
  TCustomImageList* FSender = nullptr;
  TNotifyEvent FOnChange;
};

enum TColorDepth : std::uint8_t { cdDeviceDependent, cd4Bit, cd8Bit, cd16Bit, cd24Bit, cd32Bit };

class TCustomImageList : public TComponent {
 public:
  explicit TCustomImageList(TComponent* AOwner);
  ~TCustomImageList() override;

  int GetWidth() const { return FWidth; }
  // Changing the size empties the list: stored images no longer fit.
  void SetWidth(int Value);
  int GetHeight() const { return FHeight; }
  void SetHeight(int Value);
  TColorDepth GetColorDepth() const { return FColorDepth; }
  void SetColorDepth(TColorDepth Value) { FColorDepth = Value; }
  int GetCount() const { return static_cast<int>(FImages.size()); }

  // Adds an image; a bitmap wider than Width adds one image per Width-wide column. Returns
  // the index of the first image added. Opaque pixels of a bitmap without alpha stay opaque.
  int Add(const TBitmap32& Image);
  int Add(TGraphic* Image);
  void Delete(int Index);
  void Replace(int Index, const TBitmap32& Image);
  void Clear();
  // Copies image Index into Image (sized to the list); raises EListError for a bad index.
  void GetBitmap(int Index, TBitmap32& Image) const;
  const TBitmap32& GetImage(int Index) const;

  // Draws image Index at (X, Y); a disabled draw shows it greyed and faded.
  void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true) const;
  void Draw(TBitmap32& Dst, int X, int Y, int Index, bool Enabled = true) const;

  void RegisterChanges(TChangeLink* Value);
  void UnRegisterChanges(TChangeLink* Value);
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

 protected:
  virtual void Change();

 private:
  void CheckIndex(int Index) const;
  const TBitmap32& Greyed(int Index) const;
  int FWidth = 16, FHeight = 16;
  TColorDepth FColorDepth = cd32Bit;
  std::vector<std::unique_ptr<TBitmap32>> FImages;
  mutable std::vector<std::unique_ptr<TBitmap32>> FGreyed;  // made on first greyed draw
  std::vector<TChangeLink*> FLinks;
  int FUpdateCount = 0;
  bool FChangePending = false;
  TNotifyEvent FOnChange;
};

class TImageList : public TCustomImageList {
 public:
  explicit TImageList(TComponent* AOwner) : TCustomImageList(AOwner) {}
};

// The greyed look of a disabled image: luminance, lightened, at half its alpha.
TColor32 GreyedPixel(TColor32 C);

}  // namespace kw
