#pragma once
// The skin resource manager: the one broker between a resource identifier and an image.
// It looks in the SVG store, the default image store (picking or synthesising a DPI
// variant), on disk and in a run-time store of decoded files, and lets the application add,
// replace, delete, back up, gray and restore images. Every change bumps gResVersion.
//
//   identifiers ...... "KwSkinButton", "KwSkinButton@DPI150", "KwSkinButton_$Bak$",
//                      path-like ("img\logo.png": a backslash, slash or full stop)
//   lookup ........... GetImageByName: SVG -> default store -> files -> OnGetImage
//   indexes .......... sorted upper-case keys, newest duplicate first, hits verified
//   DPI variants ..... see below
//
// DPI variants. The default store holds only the names identifiers have: the bare one and
// "@DPI150", "@DPI200", "@DPI300", and a variant of a name is always the picture at exactly
// 1.5, 2 or 3 times: supplied art, or made once from the nearest smaller variant (or the bare
// image) and added as "AutoAdd". A screen scale s above 1 picks its variant by bucket
// (KwResDPIScaleForFactor: 1.25 and 1.5 both pick "@DPI150"). A variant made here comes from
// the bare image or a hand-made variant, never from another made one. When s is the bucket's own
// factor the control gets that variant; at any other scale (120 pixels per inch is 1.25, 168
// is 1.75) it gets the variant resized to exactly s, kept beside the stores under
// "<name>@<percent>%" ("KwSkinButton@125%") and made again after the image set changes. So
// controls at 96, 120, 144 and 192 pixels per inch in one process each get the picture size
// for their own scale, and the store's names stay the grammar's. Files loaded by path follow
// the same rule in the run-time store.
//   design time ...... Refresh / ResetDefaultData / Reload through the store's text form
//   SVG .............. items of the SVG store and ".svg" files are rendered at the scale
//                      they are asked for (never a bitmap resized), kept in the run-time
//                      store under the identifier plus the scale's suffix, and rendered
//                      again in place when their source changes
//
// Images handed out belong to the manager's stores and stay the same object while their
// item exists; replacing an image copies into that object.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/rtl/Types.h"
#include "src/engines/uKwSkinSvgImageList.h"
#include "src/resources/uKwSkinImageList.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

enum TKwResDPIScale : std::uint8_t { ds100, ds150, ds200, ds300 };

inline constexpr std::string_view CST_BackupExt = "_$Bak$";
inline constexpr std::string_view CST_DesignTimeResFile = "KwSkinDesignTimeRes.tmp";

// Directory of the project being designed; empty at run time.
extern std::string gKwDesignBasePath;

struct TKwSkinImageNodeRec {
  std::string ID;
  TKwResDPIScale DPIScale = ds100;
  TKwSkinImage* Image = nullptr;
  std::string Description;
};

using TOnGetImageEvent = std::function<void(TObject* Sender, const std::string& ResID, TBitmap32*& Image)>;

// ---- identifier helpers --------------------------------------------------------------------
// The seven characters from the first "@DPI" ("@DPI150"), or empty.
std::string GetDPIScaleTextFromResID(std::string_view ResID);
// Exact, case-sensitive "@DPI100".."@DPI300"; anything else is ds100.
TKwResDPIScale TextToKwResDPIScale(std::string_view Text);
TKwResDPIScale GetDPIScaleFromResID(std::string_view ResID);
// The part before the first "@DPI", or the whole identifier.
std::string TrimDPIScaleText(std::string_view ResID);
// ds100 is the bare identifier: "".
std::string KwResDPIScaleToText(TKwResDPIScale Scale);
std::string IncludeDPIScaleText(std::string_view ResID, TKwResDPIScale Scale);
// The variant bucket for a screen scale s > 1: Round(s x 100) >= 300 -> ds300, >= 200 ->
// ds200, else ds150. ds100 for s <= 1.
TKwResDPIScale KwResDPIScaleForFactor(double S);
// The factor a bucket stands for (1, 1.5, 2, 3).
double KwResDPIScaleFactor(TKwResDPIScale Scale);
// The suffix an identifier takes for scale S > 1: the bucket's ("@DPI150") when S is its
// factor, else the percentage ("@125%"); empty for S <= 1.
std::string KwResScaleSuffix(double S);
// The index key of an identifier: blanks trimmed at both ends, upper case.
std::string KwResKey(std::string_view ResID);
// Whether an identifier also names a file (it holds '\', '/' or '.').
bool IsPathResID(std::string_view ResID);
// Each coordinate truncated toward zero (the slicing unit's FloatRectToRect rounds).
TRect FloatRectToRectTrunc(const TFloatRect& R);
// Bytes of the image in bitmap-file form: 54-byte headers plus 4 bytes a pixel.
std::int64_t GetKwSkinImageBytes(const TBitmap32* Image);
// The install directory from the settings store ("Software\KwSkin", value "Path34"), with a
// trailing delimiter; empty when the key or the value is missing.
std::string GetKwSkinInstallPath();

// ---- index -----------------------------------------------------------------------------------
// Sorted keys of a store's items with their item indexes. It remembers which collection and
// which items (count, first and last item id) it was built from, so a rebuild follows any
// change of the items, not only of their count.
class TKwResIndex {
 public:
  int IndexOf(TKwSkinBitmapCollection* Items, std::string_view ResID);
  void Invalidate() { FItems = nullptr; }

 private:
  struct TEntry {
    std::string Key;
    int Index;
  };
  bool IsCurrent(TKwSkinBitmapCollection* Items) const;
  void Rebuild(TKwSkinBitmapCollection* Items);
  int Find(std::string_view Key) const;

  std::vector<TEntry> FEntries;
  TKwSkinBitmapCollection* FItems = nullptr;
  int FCount = -1;
  int FFirstID = -1;
  int FLastID = -1;
};

// ---- manager ---------------------------------------------------------------------------------
class TKwSkinResManager : public TPersistent {
 public:
  // Binds the default-skin module's stores and caches the image store.
  TKwSkinResManager();
  // Works on the given stores instead (not owned; the image store is not switched to cache
  // mode).
  explicit TKwSkinResManager(TKwSkinImageList* ImageList, TKwSkinSvgImageList* SvgImageList = nullptr);
  ~TKwSkinResManager() override;

  // Lookup. Missing images give null (or -1); loader errors of path identifiers propagate.
  TBitmap32* GetImageByName(const TKwResID& ResID, bool UseDPIImage = false);
  int IndexOfRes(std::string_view ResID);
  int IndexOfFileName_RunTime(std::string_view FileName);
  // The first SVG item of that name (blanks trimmed, case ignored), or -1.
  int IndexOfSvgRes(std::string_view ResID);
  // The default-store item for the current DPI scale, synthesised ("AutoAdd") when missing;
  // -1 when the scale is not above 1 or there is no source.
  virtual int GetResIDByDPIScale(const TKwResID& SourceResID);
  std::string GetDPIScaleResID(const TKwResID& ResID);
  TBitmap32* GetImageByFileName(const std::string& FileName);
  TBitmap32* GetImageByNameSvg(const TKwResID& ResID, bool UseDPIImage);

  // Changes.
  int AddRes(TBitmap32* Image, const TKwResID& ResID, const std::string& Description);
  // ".PNG" (dmBlend when transparent), anything else through the picture loader. An empty
  // ResID becomes the file name without directory and extension.
  int AddRes(const std::string& FileName, const TKwResID& ResID, const std::string& Description);
  // A picture resource linked into the program (PNG, JPEG or BMP data), added as a file of
  // that format would be. Every module's resources are in one table, so Instance only names
  // the caller's module. EResNotFound "Resource %s not found" when there is none.
  int AddRes(const void* Instance, const std::string& ResourceName, const TKwResID& ResID,
             const std::string& Description);
  // Copies Image into the item of DestResID when found; 0 in every case.
  int ReplaceRes(const TKwResID& DestResID, TBitmap32* Image);
  // Reloads the found item from the file; its index, or -1. The item keeps its ResID and
  // Description.
  int ReplaceRes(const TKwResID& DestResID, const std::string& FileName, const TKwResID& NewResID,
                 const std::string& NewDescription);
  void Delete(const TKwResID& ResID);
  void RemoveResID_RunTime(const TKwResID& ResID);
  // SVG items; -1 without an SVG store. ReplaceSvgRes reads the file as UTF-8 ("File does
  // not exist: %s") and keeps the item's identifier and description. DeleteSvg removes the
  // run-time item of that name when the store has none.
  int AddSvgRes(const std::string& SvgData, const TKwResID& ResID, const std::string& Description);
  int ReplaceSvgRes(const TKwResID& DestResID, const std::string& SvgFileName, const TKwResID& NewResID,
                    const std::string& NewDescription);
  void DeleteSvg(const TKwResID& ResID);

  void BackupImageByID(const TKwResID& ResID);
  void RestoreImageByID(const TKwResID& ResID, bool UseDPIImage);
  TBitmap32* MakeGrayscaleImageByID(const TKwResID& ResID, bool UseDPIImage);

  void BeginUpdate();
  void EndUpdate();

  // Design time: reload the default stores from the text file the resource editor keeps
  // (written first from the current stores when missing).
  void Refresh(const std::string& RunTimeResFileName = "");
  void ResetDefaultData();
  void Reload();
  // Fetches the default-skin module's stores again after the module was replaced; nothing for
  // a manager made on other stores.
  void RebindModule();

  TKwSkinImageList* GetImageList() const { return FImageList; }
  // Takes over the items of Value (copies).
  void SetImageList(TKwSkinImageList* Value);
  TKwSkinImageList* GetRunTimeImageList() const { return FRunTimeImageList.get(); }
  TKwSkinSvgImageList* GetSvgImageList() const { return FSvgImageList; }
  // Takes over the items of Value (copies).
  void SetSvgImageList(TKwSkinSvgImageList* Value);
  bool GetDesigning() const { return FDesigning; }
  void SetDesigning(bool Value) { FDesigning = Value; }
  const TOnGetImageEvent& GetOnGetImage() const { return FOnGetImage; }
  void SetOnGetImage(TOnGetImageEvent Value) { FOnGetImage = std::move(Value); }

 protected:
  virtual void DoImageChanged();

 private:
  TBitmap32* ItemImage(int Index) const;
  TBitmap32* FileImageIfExists(const std::string& Path);
  int AppendRunTime(const std::string& ResID, TBitmap32* Image);
  void CopyIntoItem(int Index, TBitmap32* Image);
  void LoadImageFile(const std::string& FileName, TBitmap32& Dst);
  // The picture for scale S from the variant at Index (its bucket's factor); see above.
  TBitmap32* ExactScaleImage(const std::string& Base, int Index, double S);
  // Whether the default-store item was made here from another ("AutoAdd").
  bool IsAutoAdded(int Index) const;
  struct TExactScale {
    std::unique_ptr<TKwSkinImage> Image;
    int Source = -1;
    std::int32_t ResVersion = 0;
  };
  std::map<std::string, TExactScale> FExactScale;
  // Renders SVG item or file Source at Scale into Dst.
  void RenderSvgResource(const std::string& Source, bool IsFile, double Scale, TBitmap32& Dst);
  // Renderings kept in the run-time store: key -> what they were made from.
  struct TSvgRendering {
    std::string Source;  // SVG item identifier, or the file name
    bool IsFile = false;
    double Scale = 1;
  };
  std::map<std::string, TSvgRendering> FSvgRenderings;
  // Renders again, in place, what was made from SVG item ResID (every item when empty).
  void RerenderSvg(std::string_view ResID);
  int FindRunTime(const std::string& Key);

  TKwSkinImageList* FImageList = nullptr;
  bool FBoundToModule = false;
  std::unique_ptr<TKwSkinImageList> FRunTimeImageList;
  TKwSkinSvgImageList* FSvgImageList = nullptr;
  bool FDesigning = false;
  TOnGetImageEvent FOnGetImage;
  TKwResIndex FResIdx;
  TKwResIndex FRunIdx;
};

// The process-wide manager, created on first call.
TKwSkinResManager* TKwSkinResManagerObj();
// Frees the manager (library unload); the next TKwSkinResManagerObj creates a new one.
void FreeKwSkinResManager();

}  // namespace kw
