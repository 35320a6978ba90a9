#include "src/resources/uKwSkinResManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/classes/FormStreams.h"
#include "platform/codecs/Pictures.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/SysUtils.h"
#include "src/engines/uKwSkinSvgLib.h"
#include "src/resources/uGR32_PNG.h"
#include "src/resources/uKwComm.h"
#include "src/resources/uKwGR32Lib.h"
#include "src/resources/uKwImageSource.h"
#include "src/resources/uKwSkinLinkResDM.h"

namespace kw {

std::string gKwDesignBasePath;

// ---- identifier helpers --------------------------------------------------------------------

namespace {
constexpr std::string_view kDPIMark = "@DPI";
constexpr std::string_view kScaleTexts[] = {"@DPI100", "@DPI150", "@DPI200", "@DPI300"};
}  // namespace

std::string GetDPIScaleTextFromResID(std::string_view ResID) {
  const auto P = ResID.find(kDPIMark);
  if (P == std::string_view::npos) return {};
  return std::string(ResID.substr(P, 7));
}

TKwResDPIScale TextToKwResDPIScale(std::string_view Text) {
  for (int I = 0; I < 4; ++I)
    if (Text == kScaleTexts[I]) return static_cast<TKwResDPIScale>(I);
  return ds100;
}

TKwResDPIScale GetDPIScaleFromResID(std::string_view ResID) {
  return TextToKwResDPIScale(GetDPIScaleTextFromResID(ResID));
}

std::string TrimDPIScaleText(std::string_view ResID) {
  return std::string(ResID.substr(0, std::min(ResID.find(kDPIMark), ResID.size())));
}

std::string KwResDPIScaleToText(TKwResDPIScale Scale) {
  return Scale == ds100 || Scale > ds300 ? std::string() : std::string(kScaleTexts[Scale]);
}

std::string IncludeDPIScaleText(std::string_view ResID, TKwResDPIScale Scale) {
  return TrimDPIScaleText(ResID) + KwResDPIScaleToText(Scale);
}

TKwResDPIScale KwResDPIScaleForFactor(double S) {
  if (!(S > 1)) return ds100;
  const std::int64_t P = Round(S * 100);
  if (P >= 300) return ds300;
  if (P >= 200) return ds200;
  return ds150;
}

double KwResDPIScaleFactor(TKwResDPIScale Scale) {
  switch (Scale) {
    case ds150: return 1.5;
    case ds200: return 2.0;
    case ds300: return 3.0;
    default: return 1.0;
  }
}

std::string KwResScaleSuffix(double S) {
  if (!(S > 1)) return {};
  const TKwResDPIScale B = KwResDPIScaleForFactor(S);
  const std::int64_t P = Round(S * 100);
  if (P == Round(KwResDPIScaleFactor(B) * 100)) return KwResDPIScaleToText(B);
  return "@" + std::to_string(P) + "%";
}

namespace {
// Blanks as Trim sees them: every character up to the space.
std::string_view TrimView(std::string_view S) {
  auto Blank = [](char C) { return static_cast<unsigned char>(C) <= ' '; };
  while (!S.empty() && Blank(S.front())) S.remove_prefix(1);
  while (!S.empty() && Blank(S.back())) S.remove_suffix(1);
  return S;
}

char Upper(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

bool IsBlankResID(std::string_view ResID) { return TrimView(ResID).empty(); }

// Whether ResID's key is Key, without building the key.
bool HasKey(std::string_view ResID, std::string_view Key) {
  const std::string_view T = TrimView(ResID);
  if (T.size() != Key.size()) return false;
  for (std::size_t I = 0; I < T.size(); ++I)
    if (Upper(T[I]) != Key[I]) return false;
  return true;
}
}  // namespace

std::string KwResKey(std::string_view ResID) {
  std::string Key(TrimView(ResID));
  for (char& C : Key) C = Upper(C);
  return Key;
}

bool IsPathResID(std::string_view ResID) { return ResID.find_first_of("\\/.") != std::string_view::npos; }

TRect FloatRectToRectTrunc(const TFloatRect& R) {
  return {static_cast<int>(std::trunc(R.Left)), static_cast<int>(std::trunc(R.Top)),
          static_cast<int>(std::trunc(R.Right)), static_cast<int>(std::trunc(R.Bottom))};
}

std::int64_t GetKwSkinImageBytes(const TBitmap32* Image) {
  if (!Image) return 0;
  return 54 + std::int64_t{Image->GetWidth()} * Image->GetHeight() * 4;
}

std::string GetKwSkinInstallPath() {
  try {
    TRegistry Reg;
    Reg.SetRootKey(HKEY_CURRENT_USER);
    if (!Reg.OpenKeyReadOnly("Software\\KwSkin")) return {};
    if (!Reg.ValueExists("Path34")) return {};
    const std::string Path = Reg.ReadString("Path34");
    // An empty value must not turn into the root directory.
    return Path.empty() ? std::string() : IncludeTrailingPathDelimiter(NormalizeDelimiters(Path));
  } catch (const ERegistryException&) {
    return {};
  }
}

// ---- index -----------------------------------------------------------------------------------

bool TKwResIndex::IsCurrent(TKwSkinBitmapCollection* Items) const {
  if (Items != FItems || Items->GetCount() != FCount) return false;
  if (FCount == 0) return true;
  return Items->GetItems(0)->GetID() == FFirstID && Items->GetItems(FCount - 1)->GetID() == FLastID;
}

void TKwResIndex::Rebuild(TKwSkinBitmapCollection* Items) {
  FEntries.clear();
  FCount = Items->GetCount();
  FEntries.reserve(FCount);
  for (int I = 0; I < FCount; ++I) FEntries.push_back({KwResKey(Items->GetItems(I)->GetResID()), I});
  // Equal keys: the highest index first, as if each had been inserted ahead of its equals.
  std::sort(FEntries.begin(), FEntries.end(), [](const TEntry& A, const TEntry& B) {
    const int C = A.Key.compare(B.Key);
    return C != 0 ? C < 0 : A.Index > B.Index;
  });
  FItems = Items;
  FFirstID = FCount ? Items->GetItems(0)->GetID() : -1;
  FLastID = FCount ? Items->GetItems(FCount - 1)->GetID() : -1;
}

int TKwResIndex::Find(std::string_view Key) const {
  auto It = std::lower_bound(FEntries.begin(), FEntries.end(), Key,
                             [](const TEntry& E, std::string_view K) { return E.Key < K; });
  if (It == FEntries.end() || It->Key != Key) return -1;
  return static_cast<int>(It - FEntries.begin());
}

int TKwResIndex::IndexOf(TKwSkinBitmapCollection* Items, std::string_view ResID) {
  if (!Items) return -1;
  const std::string Key = KwResKey(ResID);
  if (!IsCurrent(Items)) Rebuild(Items);
  int E = Find(Key);
  if (E < 0) return -1;
  const int Index = FEntries[E].Index;
  if (Index < Items->GetCount() && HasKey(Items->GetItems(Index)->GetResID(), Key)) return Index;
  // An item was renamed behind our back: look again in a fresh index.
  Rebuild(Items);
  E = Find(Key);
  return E < 0 ? -1 : FEntries[E].Index;
}

// ---- DPI variants ----------------------------------------------------------------------------

namespace {
// The picture Factor times as large (sides rounded), as a blended image. A variant is made
// once and then drawn on every paint, so it gets the cubic resampler: linear interpolation
// leaves 1-pixel lines and glyph-like arrows visibly soft at 150 %. Edge pixels extend
// outwards instead of fading into transparency, so a frame's outer line stays as strong as
// at 100 %.
void ScaleSkinImageTo(const TBitmap32& Source, int W, int H, TBitmap32& Dest) {
  Dest.SetDrawMode(dmBlend);
  Dest.SetSize(std::max(W, 0), std::max(H, 0));
  Dest.Clear(0);
  if (Source.Empty() || Dest.Empty()) return;
  TBitmap32 Src;  // a scratch copy: the resampler and draw mode are set on it
  Src.Assign(const_cast<TBitmap32*>(&Source));
  Src.SetResampler(std::make_unique<TKernelResampler>());
  Src.SetDrawMode(dmOpaque);
  Dest.Draw(Dest.GetBoundsRect(), Src.GetBoundsRect(), Src);
}

void ScaleSkinImage(const TBitmap32& Source, double Factor, TBitmap32& Dest) {
  ScaleSkinImageTo(Source, static_cast<int>(Round(Source.GetWidth() * Factor)),
                   static_cast<int>(Round(Source.GetHeight() * Factor)), Dest);
}
}  // namespace

// ---- manager ---------------------------------------------------------------------------------

TKwSkinResManager::TKwSkinResManager(TKwSkinImageList* ImageList, TKwSkinSvgImageList* SvgImageList)
    : FImageList(ImageList),
      FRunTimeImageList(std::make_unique<TKwSkinImageList>(nullptr)),
      FSvgImageList(SvgImageList) {
  // Run-time images stay live: their objects are handed out and must not be freed by caching.
  FRunTimeImageList->SetAutoCacheMode(false);
}

TKwSkinResManager::TKwSkinResManager()
    : TKwSkinResManager(GetKwSkinResDM_KwSkinImageListMain(),
                        dynamic_cast<TKwSkinSvgImageList*>(GetKwSkinResDM_KwSkinSvgImageListMain())) {
  FBoundToModule = true;
  if (FImageList) FImageList->EnableCacheMode();
}

TKwSkinResManager::~TKwSkinResManager() = default;

void TKwSkinResManager::DoImageChanged() { ++gResVersion; }

TBitmap32* TKwSkinResManager::ItemImage(int Index) const {
  if (!FImageList || Index < 0 || Index >= FImageList->GetCount()) return nullptr;
  return FImageList->GetBitmap(Index);
}

int TKwSkinResManager::IndexOfRes(std::string_view ResID) {
  return FImageList ? FResIdx.IndexOf(FImageList->GetBitmaps(), ResID) : -1;
}

int TKwSkinResManager::IndexOfFileName_RunTime(std::string_view FileName) {
  return FRunIdx.IndexOf(FRunTimeImageList->GetBitmaps(), FileName);
}

int TKwSkinResManager::IndexOfSvgRes(std::string_view ResID) {
  return FSvgImageList && !IsBlankResID(ResID) ? FSvgImageList->FindByResID(TrimView(ResID)) : -1;
}

int TKwSkinResManager::FindRunTime(const std::string& Key) { return IndexOfFileName_RunTime(Key); }

void TKwSkinResManager::RenderSvgResource(const std::string& Source, bool IsFile, double Scale, TBitmap32& Dst) {
  TKwSkinImage Image;
  if (IsFile) {
    SvgFileToKwSkinImage(NormalizeDelimiters(Source), Image, Scale);
  } else if (const int I = IndexOfSvgRes(Source); I >= 0) {
    SvgBrushToKwSkinImage(FSvgImageList->GetImages()->GetItem(I)->GetSVGData(), Image, 1, Scale);
  }
  Image.SetDrawMode(dmBlend);
  Dst.Assign(&Image);
}

void TKwSkinResManager::RerenderSvg(std::string_view ResID) {
  for (const auto& [Key, R] : FSvgRenderings) {
    if (R.IsFile || (!ResID.empty() && KwResKey(R.Source) != KwResKey(ResID))) continue;
    const int I = FindRunTime(Key);
    if (I < 0) continue;
    // In place: holders of the picture keep a valid object and see the new one.
    TBitmap32* Target = FRunTimeImageList->GetBitmap(I);
    if (IndexOfSvgRes(R.Source) >= 0) RenderSvgResource(R.Source, false, R.Scale, *Target);
  }
}

std::string TKwSkinResManager::GetDPIScaleResID(const TKwResID& ResID) {
  if (!AppIsHighDPIMode()) return ResID;
  return IncludeDPIScaleText(ResID, KwResDPIScaleForFactor(GetDPIScaleValue()));
}

int TKwSkinResManager::GetResIDByDPIScale(const TKwResID& SourceResID) {
  const std::string Base = TrimDPIScaleText(SourceResID);
  const double S = GetDPIScaleValue();
  if (!(S > 1)) return -1;
  const TKwResDPIScale Chosen = KwResDPIScaleForFactor(S);
  const std::string Target = Base + KwResDPIScaleToText(Chosen);
  if (const int I = IndexOfRes(Target); I >= 0) return I;
  // A variant holds its bucket's own factor whatever the scale that asked for it, so the one
  // name serves every scale of the bucket. It is made from the base of the identifier (a
  // suffixed identifier is not scaled twice), from the nearest smaller hand-made variant
  // first; variants made here are not sources again, so sizes are rounded once.
  for (int J = Chosen; J >= ds100; --J) {
    const auto Scale = static_cast<TKwResDPIScale>(J);
    const int C = IndexOfRes(Base + KwResDPIScaleToText(Scale));
    if (C < 0 || (Scale != ds100 && IsAutoAdded(C))) continue;
    TKwSkinImage Image;
    ScaleSkinImage(*ItemImage(C), KwResDPIScaleFactor(Chosen) / KwResDPIScaleFactor(Scale), Image);
    return AddRes(&Image, Target, "AutoAdd");
  }
  return -1;
}

bool TKwSkinResManager::IsAutoAdded(int Index) const {
  return FImageList && Index >= 0 && Index < FImageList->GetCount() &&
         FImageList->GetBitmaps()->GetItems(Index)->GetDescription() == "AutoAdd";
}

TBitmap32* TKwSkinResManager::ExactScaleImage(const std::string& Base, int Index, double S) {
  TBitmap32* Variant = ItemImage(Index);
  if (!Variant) return nullptr;
  const std::string Suffix = KwResScaleSuffix(S);
  if (Suffix.empty() || Suffix.rfind("@DPI", 0) == 0) return Variant;
  // Kept as the same object while the identifier lives, so holders of the picture never see
  // it freed; a change of the image set remakes it in place. Its size is the bare image's at
  // s, rounded once; it is drawn from the bucket's variant when that is hand-made, else from
  // the bare image.
  TExactScale& E = FExactScale[KwResKey(Base) + Suffix];
  if (!E.Image || E.Source != Index || E.ResVersion != gResVersion) {
    if (!E.Image) E.Image = std::make_unique<TKwSkinImage>();
    const double F = KwResDPIScaleFactor(KwResDPIScaleForFactor(S));
    const TBitmap32* Bare = ItemImage(IndexOfRes(Base));
    const TBitmap32* From = (IsAutoAdded(Index) && Bare) ? Bare : Variant;
    const double Factor = From == Variant ? S / F : S;
    if (Bare)
      ScaleSkinImageTo(*From, static_cast<int>(Round(Bare->GetWidth() * S)),
                       static_cast<int>(Round(Bare->GetHeight() * S)), *E.Image);
    else
      ScaleSkinImage(*From, Factor, *E.Image);
    E.Source = Index;
    E.ResVersion = gResVersion;
  }
  return E.Image.get();
}

void TKwSkinResManager::LoadImageFile(const std::string& FileName, TBitmap32& Dst) {
  const std::string Path = NormalizeDelimiters(FileName);
  if (SameText(ExtractFileExt(Path), ".PNG")) {
    bool AlphaChannelUsed = false;
    LoadPNGintoBitmap32(&Dst, Path, AlphaChannelUsed);
    Dst.SetDrawMode(AlphaChannelUsed ? dmBlend : dmOpaque);
  } else {
    LoadPicture(Path, Dst);
  }
}

int TKwSkinResManager::AppendRunTime(const std::string& ResID, TBitmap32* Image) {
  TKwSkinBitmapItem* Item = FRunTimeImageList->GetBitmaps()->Add();
  Item->SetResID(ResID);
  Item->GetBitmap()->Assign(Image);
  return Item->GetIndex();
}

TBitmap32* TKwSkinResManager::GetImageByFileName(const std::string& FileName) {
  const bool HighDPI = AppIsHighDPIMode();
  const double S = HighDPI ? GetDPIScaleValue() : 1.0;
  // The item is always stored under the key it is looked up by, or a file named with a
  // "@DPI" part would be decoded again on every request.
  const std::string Key = HighDPI ? TrimDPIScaleText(FileName) + KwResScaleSuffix(S) : FileName;
  int Index = IndexOfFileName_RunTime(Key);
  if (Index < 0) {
    if (SameText(ExtractFileExt(NormalizeDelimiters(FileName)), ".SVG")) {
      // Drawn at the scale it is shown at, so it stays sharp.
      const double Scale = HighDPI && S > 1 ? S : 1.0;
      TKwSkinImage Rendered;
      RenderSvgResource(FileName, true, Scale, Rendered);
      Rendered.SetIsFromSVG(true);
      Index = AppendRunTime(Key, &Rendered);
      FSvgRenderings[KwResKey(Key)] = {FileName, true, Scale};
    }
  }
  if (Index < 0) {
    TKwSkinImage Loaded;
    LoadImageFile(FileName, Loaded);
    if (HighDPI && S > 1) {
      TKwSkinImage Scaled;
      ScaleSkinImage(Loaded, S, Scaled);
      Index = AppendRunTime(Key, &Scaled);
    } else {
      Index = AppendRunTime(Key, &Loaded);
    }
  }
  TKwSkinBitmapItem* Item = FRunTimeImageList->GetBitmaps()->GetItems(Index);
  TBitmap32* Result = Item->GetBitmap();
  if (FOnGetImage) FOnGetImage(this, Item->GetResID(), Result);
  return Result;
}

TBitmap32* TKwSkinResManager::GetImageByNameSvg(const TKwResID& ResID, bool) {
  if (IsBlankResID(ResID) || !FSvgImageList) return nullptr;
  const int Svg = IndexOfSvgRes(ResID);
  // An item without source has no picture; the default store may still have one.
  if (Svg < 0 || Trim(FSvgImageList->GetImages()->GetItem(Svg)->GetSVGData()->GetSource()).empty()) return nullptr;
  // Keyed by the exact scale ("icon@125%" beside "icon@DPI150"), each rendered at its own
  // scale: SVG pictures always follow the scale of the control that asks.
  const bool HighDPI = AppIsHighDPIMode();
  const double S = HighDPI ? GetDPIScaleValue() : 1.0;
  const std::string Base(TrimView(TrimDPIScaleText(ResID)));
  const std::string Key = HighDPI && S > 1 ? Base + KwResScaleSuffix(S) : Base;
  int I = FindRunTime(Key);
  if (I < 0) {
    const double Scale = HighDPI && S > 1 ? S : 1.0;
    TKwSkinImage Rendered;
    RenderSvgResource(Base, false, Scale, Rendered);
    Rendered.SetIsFromSVG(true);
    I = AppendRunTime(Key, &Rendered);
    FSvgRenderings[KwResKey(Key)] = {Base, false, Scale};
  }
  return FRunTimeImageList->GetBitmap(I);
}

TBitmap32* TKwSkinResManager::FileImageIfExists(const std::string& Path) {
  return FileExists(NormalizeDelimiters(Path)) ? GetImageByFileName(Path) : nullptr;
}

TBitmap32* TKwSkinResManager::GetImageByName(const TKwResID& ResID, bool UseDPIImage) {
  if (IsBlankResID(ResID)) return nullptr;
  const bool IsPath = IsPathResID(ResID);
  TBitmap32* Result = nullptr;
  if (IsPath) Result = FileImageIfExists(ResID);
  if (!Result) Result = GetImageByNameSvg(ResID, UseDPIImage);
  if (!Result) {
    int Index = -1;
    if (AppIsHighDPIMode() && UseDPIImage) {
      Index = GetResIDByDPIScale(ResID);
      if (Index >= 0) Result = ExactScaleImage(TrimDPIScaleText(ResID), Index, GetDPIScaleValue());
    }
    if (!Result) Result = ItemImage(IndexOfRes(ResID));
  }
  if (!Result && IsPath) Result = FileImageIfExists(CombinePath(GetAppDir(), NormalizeDelimiters(ResID)));
  if (!Result && IsPath && !gKwDesignBasePath.empty())
    Result = FileImageIfExists(CombinePath(NormalizeDelimiters(gKwDesignBasePath), NormalizeDelimiters(ResID)));
  if (FOnGetImage) FOnGetImage(this, ResID, Result);
  return Result;
}

// ---- changes ---------------------------------------------------------------------------------

namespace {
std::string ReadUtf8File(const std::string& FileName) {
  const std::string Path = NormalizeDelimiters(FileName);
  if (!FileExists(Path)) throw EFOpenError(Format("File does not exist: %s", FileName));
  return ReadFileText(Path);
}
}  // namespace

int TKwSkinResManager::AddRes(TBitmap32* Image, const TKwResID& ResID, const std::string& Description) {
  if (!FImageList) return -1;
  TKwSkinBitmapItem* Item = FImageList->GetBitmaps()->Add();
  Item->SetResID(ResID);
  Item->SetDescription(Description);
  Item->SetBitmap(Image);
  DoImageChanged();
  return Item->GetIndex();
}

int TKwSkinResManager::AddRes(const std::string& FileName, const TKwResID& ResID, const std::string& Description) {
  std::string ID = ResID;
  if (ID.empty()) {
    const std::string Name = ExtractFileName(NormalizeDelimiters(FileName));
    const std::string Ext = ExtractFileExt(Name);
    ID = Name;
    if (!Ext.empty()) ID.erase(ID.find(Ext), Ext.size());
  }
  if (SameText(ExtractFileExt(NormalizeDelimiters(FileName)), ".SVG"))
    return AddSvgRes(ReadUtf8File(FileName), ID, Description);
  TKwSkinImage Image;
  LoadImageFile(FileName, Image);
  return AddRes(&Image, ID, Description);
}

int TKwSkinResManager::AddRes(const void* Instance, const std::string& ResourceName, const TKwResID& ResID,
                              const std::string& Description) {
  (void)Instance;
  const TResourceData Res = FindResource(ResourceName);
  if (!Res) throw EResNotFound(Format("Resource %s not found", ResourceName));
  TKwSkinImage Image;
  if (DetectImageFormat(Res.Data, Res.Size) == ifPNG) {
    TReadOnlyMemoryStream S(Res.Data, static_cast<std::int64_t>(Res.Size));
    bool AlphaChannelUsed = false;
    LoadPNGintoBitmap32(&Image, S, AlphaChannelUsed);
    Image.SetDrawMode(AlphaChannelUsed ? dmBlend : dmOpaque);
  } else {
    LoadPicture(Res.Data, Res.Size, Image, ResourceName);
  }
  return AddRes(&Image, ResID.empty() ? TKwResID(ResourceName) : ResID, Description);
}

// Copies into the item's existing image object, so that holders of it keep a valid object.
void TKwSkinResManager::CopyIntoItem(int Index, TBitmap32* Image) {
  TKwSkinBitmapItem* Item = FImageList->GetBitmaps()->GetItems(Index);
  Item->DisableCacheMode();
  TBitmap32* Target = Item->GetBitmap();
  if (Target != Image) Target->Assign(Image);
}

int TKwSkinResManager::ReplaceRes(const TKwResID& DestResID, TBitmap32* Image) {
  const int Index = IndexOfRes(DestResID);
  if (Index >= 0 && Image) {
    CopyIntoItem(Index, Image);
    DoImageChanged();
  }
  return 0;
}

int TKwSkinResManager::ReplaceRes(const TKwResID& DestResID, const std::string& FileName, const TKwResID&,
                                  const std::string&) {
  const int Index = IndexOfRes(DestResID);
  if (Index < 0) return -1;
  TKwSkinImage Image;
  LoadImageFile(FileName, Image);
  CopyIntoItem(Index, &Image);
  DoImageChanged();
  return Index;
}

void TKwSkinResManager::Delete(const TKwResID& ResID) {
  if (const int I = IndexOfRes(ResID); I >= 0) {
    FImageList->GetBitmaps()->Delete(I);
    DoImageChanged();
    return;
  }
  RemoveResID_RunTime(ResID);
}

// The removed image may be held by a strip: it must re-fetch.
void TKwSkinResManager::RemoveResID_RunTime(const TKwResID& ResID) {
  if (const int I = IndexOfFileName_RunTime(ResID); I >= 0) {
    FRunTimeImageList->GetBitmaps()->Delete(I);
    DoImageChanged();
  }
}

int TKwSkinResManager::AddSvgRes(const std::string& SvgData, const TKwResID& ResID, const std::string& Description) {
  if (!FSvgImageList) return -1;
  TKwSvgBrush Brush;
  Brush.SetSource(SvgData);
  const int Index = FSvgImageList->AddSvg(ResID, &Brush, Description);
  // An item added under a name already rendered replaces what that name shows only when it
  // is the first of the name; the rendering follows the item lookups find.
  RerenderSvg(ResID);
  DoImageChanged();
  return Index;
}

int TKwSkinResManager::ReplaceSvgRes(const TKwResID& DestResID, const std::string& SvgFileName, const TKwResID&,
                                     const std::string&) {
  const int Index = IndexOfSvgRes(DestResID);
  if (Index < 0) return -1;
  FSvgImageList->GetImages()->GetItem(Index)->GetSVGData()->SetSource(ReadUtf8File(SvgFileName));
  RerenderSvg(DestResID);
  DoImageChanged();
  return Index;
}

void TKwSkinResManager::DeleteSvg(const TKwResID& ResID) {
  if (const int I = IndexOfSvgRes(ResID); I >= 0) {
    FSvgImageList->GetImages()->Delete(I);
    // A second item of that name may now be the one found.
    RerenderSvg(ResID);
    DoImageChanged();
    return;
  }
  RemoveResID_RunTime(ResID);
}

void TKwSkinResManager::BackupImageByID(const TKwResID& ResID) {
  TBitmap32* Image = GetImageByName(ResID, false);
  if (!Image) return;
  const std::string Backup = ResID + std::string(CST_BackupExt);
  if (IndexOfRes(Backup) < 0)
    AddRes(Image, Backup, "");
  else
    ReplaceRes(Backup, Image);
}

void TKwSkinResManager::RestoreImageByID(const TKwResID& ResID, bool UseDPIImage) {
  TBitmap32* Current = GetImageByName(ResID, UseDPIImage);
  const std::string Backup = ResID + std::string(CST_BackupExt);
  const int B = IndexOfRes(Backup);
  if (!Current || B < 0) return;
  // The 100% item gets the 100% backup; a DPI variant or run-time image gets the backup at
  // its own scale. Replacing copies in place, so Current stays a valid object.
  ReplaceRes(ResID, ItemImage(B));
  TBitmap32* Scaled = UseDPIImage ? GetImageByName(Backup, true) : ItemImage(IndexOfRes(Backup));
  if (Scaled && Current != ItemImage(IndexOfRes(ResID))) {
    Current->Assign(Scaled);
    DoImageChanged();
  }
}

TBitmap32* TKwSkinResManager::MakeGrayscaleImageByID(const TKwResID& ResID, bool UseDPIImage) {
  TBitmap32* Current = GetImageByName(ResID, UseDPIImage);
  if (!Current) return nullptr;
  const std::string Backup = ResID + std::string(CST_BackupExt);
  if (IndexOfRes(Backup) < 0) {
    BackupImageByID(ResID);
  } else {
    // Start again from the colours, so graying twice gives the same picture.
    RestoreImageByID(ResID, UseDPIImage);
  }
  TColor32* P = Current->GetBits();
  const std::size_t N = static_cast<std::size_t>(Current->GetWidth()) * static_cast<std::size_t>(Current->GetHeight());
  for (std::size_t I = 0; I < N; ++I) {
    const TColor32 C = P[I];
    const std::uint32_t L = (((C >> 16) & 0xFF) * 61 + ((C >> 8) & 0xFF) * 174 + (C & 0xFF) * 21) >> 8;
    P[I] = (C & 0xFF000000u) | (L << 16) | (L << 8) | L;
  }
  Current->Changed();
  DoImageChanged();
  return Current;
}

void TKwSkinResManager::BeginUpdate() {
  if (FImageList) FImageList->GetBitmaps()->BeginUpdate();
}

void TKwSkinResManager::EndUpdate() {
  if (FImageList) FImageList->GetBitmaps()->EndUpdate();
}

// ---- store replacement -------------------------------------------------------------------------

void TKwSkinResManager::SetImageList(TKwSkinImageList* Value) {
  if (!FImageList || !Value || Value == FImageList) return;
  FImageList->SetBitmaps(Value->GetBitmaps());
  FResIdx.Invalidate();
  DoImageChanged();
}

void TKwSkinResManager::SetSvgImageList(TKwSkinSvgImageList* Value) {
  if (!FSvgImageList || !Value || Value == FSvgImageList) return;
  FSvgImageList->SetImages(Value->GetImages());
  RerenderSvg("");
  DoImageChanged();
}

// ---- design time -----------------------------------------------------------------------------

namespace {

std::string StoresText() {
  std::string Text;
  if (TKwSkinImageList* Main = GetKwSkinResDM_KwSkinImageListMain()) Text = Main->SaveToText();
  if (TComponent* Svg = GetKwSkinResDM_KwSkinSvgImageListMain()) Text += ComponentToText(Svg);
  return Text;
}

std::vector<std::string> SplitLines(const std::string& Text) {
  std::vector<std::string> Lines;
  std::size_t Start = 0;
  while (Start < Text.size()) {
    std::size_t End = Text.find('\n', Start);
    if (End == std::string::npos) End = Text.size();
    std::string L = Text.substr(Start, End - Start);
    if (!L.empty() && L.back() == '\r') L.pop_back();
    Lines.push_back(std::move(L));
    Start = End + 1;
  }
  return Lines;
}

// The lines from Header through the first following "end>", or empty when either is missing.
std::string CutBlock(const std::vector<std::string>& Lines, std::string_view Header) {
  std::size_t First = Lines.size();
  for (std::size_t I = 0; I < Lines.size(); ++I)
    if (Trim(Lines[I]) == Header) {
      First = I;
      break;
    }
  for (std::size_t I = First + 1; I < Lines.size(); ++I)
    if (Trim(Lines[I]) == "end>") {
      std::string Block;
      for (std::size_t J = First; J <= I; ++J) Block += Lines[J] + "\n";
      return Block;
    }
  return {};
}

}  // namespace

void TKwSkinResManager::Refresh(const std::string& RunTimeResFileName) {
  const std::string File = NormalizeDelimiters(
      RunTimeResFileName.empty() ? GetKwSkinInstallPath() + std::string(CST_DesignTimeResFile) : RunTimeResFileName);
  if (!FileExists(File)) {
    try {
      WriteFileText(File, StoresText());
    } catch (const Exception&) {
      // Reported below as the missing file.
    }
  }
  if (!FileExists(File)) throw Exception("Not found KwSkinDesignTimeRes.tmp file!");
  const std::vector<std::string> Lines = SplitLines(ReadFileText(File));
  const std::string Main = CutBlock(Lines, "object KwSkinImageListMain: TKwSkinImageList");
  if (!Main.empty() && FImageList) {
    FImageList->LoadFromText(Main + "    Left = 151\n    Top = 39\n  end\n");
    FResIdx.Invalidate();
  }
  const std::string Svg = CutBlock(Lines, "object KwSkinImageListSvg: TKwSkinSvgImageList");
  if (!Svg.empty() && FSvgImageList) {
    const std::string Text = Svg + "    Left = 351\n    Top = 39\n  end\n";
    TReadOnlyMemoryStream S(reinterpret_cast<const std::uint8_t*>(Text.data()), static_cast<std::int64_t>(Text.size()));
    // Read completely into a carrier first: a bad block raises and leaves the store as it was.
    TKwSkinSvgImageList Scratch(nullptr);
    Scratch.SetDesigning(true);
    ReadComponentAuto(S, &Scratch);
    FSvgImageList->SetImages(Scratch.GetImages());
    RerenderSvg("");
  }
  DoImageChanged();
}

void TKwSkinResManager::ResetDefaultData() {
  if (!GetKwSkinResDM_KwSkinImageListMain()) throw Exception("KwSkinResDM is not assigned");
  WriteFileText(NormalizeDelimiters(GetKwSkinInstallPath() + std::string(CST_DesignTimeResFile)), StoresText());
}

void TKwSkinResManager::Reload() {
  ReloadKwSkinResDM();
  FBoundToModule = true;
  RebindModule();
}

void TKwSkinResManager::RebindModule() {
  if (!FBoundToModule) return;
  FImageList = GetKwSkinResDM_KwSkinImageListMain();
  if (FImageList) FImageList->EnableCacheMode();
  FSvgImageList = dynamic_cast<TKwSkinSvgImageList*>(GetKwSkinResDM_KwSkinSvgImageListMain());
  RerenderSvg("");
  FResIdx.Invalidate();
  DoImageChanged();
}

// ---- singleton -------------------------------------------------------------------------------

namespace {
std::unique_ptr<TKwSkinResManager>& Manager() {
  static std::unique_ptr<TKwSkinResManager> M;
  return M;
}
}  // namespace

TKwSkinResManager* TKwSkinResManagerObj() {
  auto& M = Manager();
  if (!M) {
    M = std::make_unique<TKwSkinResManager>();
    // The module can be reloaded behind the manager's back; its cached stores would dangle.
    SetKwSkinResDMReplacedHook([] {
      if (Manager()) Manager()->RebindModule();
    });
  }
  return M.get();
}

namespace {
// Pictures and strips find their images by identifier through this, created on first use.
TBitmap32* ImageByName(const TKwResID& ResID) { return TKwSkinResManagerObj()->GetImageByName(ResID, true); }
[[maybe_unused]] const bool kImageLookupInstalled = (SetSkinImageLookup(&ImageByName), true);
}  // namespace

void FreeKwSkinResManager() {
  Manager().reset();
  gKwDesignBasePath.clear();
}

}  // namespace kw
