#pragma once
// Where a transparent control finds the picture behind it, declared below the controls and
// forms that provide it so that the capture code needs neither.
#include "platform/gfx/Bitmap32.h"
#include "src/resources/uKwSkinIntf.h"

namespace kw {

class TCustomForm;

// What a control behind which a skinned form lies needs from the form's skin object: the
// picture covering the whole window and where the client area sits in it.
class IKwSkinFormBackground {
 public:
  virtual ~IKwSkinFormBackground() = default;
  virtual TBitmap32* GetFormBackgroundPicture() = 0;
  virtual int GetFramWidth() const = 0;
  virtual int GetTitleHeight() const = 0;
  virtual TKwSkinStyle GetSkinStyle() const = 0;
};

// A painted control whose buffer its children copy as their background; the buffer is
// brought up to date before it is handed out.
class IKwBufferedBackground {
 public:
  virtual ~IKwBufferedBackground() = default;
  virtual TBitmap32* GetBufferedBackground() = 0;
};

// How the capture finds the skin object of a form; the form registry installs it when it is
// first used (nullptr: no skinned forms).
using TKwFormBackgroundLookup = IKwSkinFormBackground* (*)(const TCustomForm* Form);
void SetFormBackgroundLookup(TKwFormBackgroundLookup Lookup);

}  // namespace kw
