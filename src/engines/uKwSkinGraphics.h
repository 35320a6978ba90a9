#pragma once
// A second, stand-alone renderer for one string of SVG path data, drawn onto a bitmap with one
// fill and one stroke. Strict where the engine's path reader is tolerant: text it does not
// understand raises an error naming the offending character.
#include <string>

#include "platform/classes/Classes.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Polygons.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Graphics.h"

namespace kw {

enum TKwSVGPathColor : std::uint8_t { pcFill, pcStroke };
using TKwSVGPathColors = TSet<TKwSVGPathColor>;

class TKwSVGPathRenderer : public TPersistent {
 public:
  // Draws onto Bitmap, which must outlive the renderer.
  explicit TKwSVGPathRenderer(TBitmap32* Bitmap);

  TKwSVGPathColors GetColors() const { return FColors; }
  void SetColors(TKwSVGPathColors Value) { FColors = Value; }
  TColor GetFillColor() const { return FFillColor; }
  void SetFillColor(TColor Value) { FFillColor = Value; }
  TColor GetStrokeColor() const { return FStrokeColor; }
  void SetStrokeColor(TColor Value) { FStrokeColor = Value; }
  std::int32_t GetStrokeWidth() const { return FStrokeWidth; }
  void SetStrokeWidth(std::int32_t Value) { FStrokeWidth = Value; }
  std::uint8_t GetAlpha() const { return FAlpha; }
  void SetAlpha(std::uint8_t Value) { FAlpha = Value; }
  const std::string& GetPath() const { return FPath; }
  // A changed path is drawn at once.
  void SetPath(const std::string& Value);

  // Draws the current path with the fill and stroke the colours select.
  void Refresh();
  // Draws Path; raises "Unknown first command (%s)", "Unknown command (%s)" or "No Data".
  virtual void RenderPath(const std::string& Path);

 private:
  void EndPath();
  TBitmap32* FBitmap;
  TColor FFillColor = 0xFFFFFF;
  std::int32_t FStrokeWidth = 1;
  TColor FStrokeColor = 0xFF0000;
  std::uint8_t FAlpha = 255;
  std::string FPath;
  TKwSVGPathColors FColors = TKwSVGPathColors{pcFill, pcStroke};
  TFlattenedPath FFlat;
};

}  // namespace kw
