#pragma once
// TColorDialog: a modal colour picker drawn by the platform. The dialog holds 48 basic
// colours, 16 custom colours (CustomColors, "ColorA=RRGGBB" .. "ColorP=RRGGBB" as form files
// keep them), a hue and saturation field with a lightness bar, red/green/blue fields, a
// preview, OK and Cancel. Execute returns true and sets Color when the user confirms.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/classes/Classes.h"
#include "platform/classes/StringList.h"
#include "platform/vcl/Forms.h"

namespace kw {

enum TColorDialogOption : std::uint8_t { cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor };
using TColorDialogOptions = TSet<TColorDialogOption>;

class TColorDialog : public TComponent {
 public:
  explicit TColorDialog(TComponent* AOwner);
  ~TColorDialog() override;

  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TStrings* GetCustomColors() const { return FCustomColors.get(); }
  void SetCustomColors(TStrings* Value);
  TColorDialogOptions GetOptions() const { return FOptions; }
  void SetOptions(TColorDialogOptions Value) { FOptions = Value; }
  const TNotifyEvent& GetOnShow() const { return FOnShow; }
  void SetOnShow(TNotifyEvent Value) { FOnShow = std::move(Value); }
  const TNotifyEvent& GetOnClose() const { return FOnClose; }
  void SetOnClose(TNotifyEvent Value) { FOnClose = std::move(Value); }

  // Runs the dialog modally; true when the user chose a colour (then Color holds it and
  // the custom colours the user added are in CustomColors).
  bool Execute();
  // The dialog's form while Execute runs (nullptr otherwise): OnShow may reach it.
  TCustomForm* GetDialogForm() const { return FForm; }

 private:
  TColor FColor = 0;
  std::unique_ptr<TStringList> FCustomColors;
  TColorDialogOptions FOptions;
  TNotifyEvent FOnShow, FOnClose;
  TCustomForm* FForm = nullptr;
};

// Hue (0..359), saturation and lightness (0..240 each, as colour pickers count them) of a
// platform colour and back.
void ColorToHLS240(TColor Color, int& H, int& L, int& S);
TColor HLS240ToColor(int H, int L, int S);

}  // namespace kw
