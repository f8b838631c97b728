/*
 * Requests a colour from the provider according to the public options, then adapts the answer to
 * them before passing it on. StartPick sends the request; TakePick receives the result, conforms
 * it, keeps it in ColorHdr and emits ColorPicked.
 */
#include "ColorPickers/EyeDropperControl.h"

#include "Foundation/ColorHelperCore.h"

namespace Vistaloom {

EyeDropperControl::EyeDropperControl(QWidget* parent)
    : ImagePickButton("eyedropper"_icon, "Pick a color from the image", parent) {}

void EyeDropperControl::SetEyeDropperProvider(IColorPickerEyeDropperProvider* provider) {
    if (ChangeProvider(provider))
        connect(provider, &IColorPickerEyeDropperProvider::EyeDropperColorPicked, this, &EyeDropperControl::TakePick);
}

void EyeDropperControl::StartPick(IImagePickProvider& provider) {
    const EyeDropperRequest request{
        .ColorSpace = ColorSpace,
        .AlphaMode = CanPickAlpha ? ColorPickerEyeDropperAlphaMode::Straight
                                  : ColorPickerEyeDropperAlphaMode::BlendWithBackground,
        .IsHdrDisabled = !CanPickHdr,
        .IncludeVersionForDisplay = IncludeVersionForDisplay,
        .ShowCoordinates = ShowCoordinates,
    };
    static_cast<IColorPickerEyeDropperProvider&>(provider).ShowEyeDropper(request, Key());
}

Vector4 EyeDropperControl::Conform(Vector4 color, ColorPickerEyeDropperAlphaMode alphaMode) const {
    // Colours not marked straight are divided by their alpha here: 0.2 at alpha 0.5 becomes 0.4.
    // At 0 there is nothing to divide by, and at 1 nothing would change.
    if (alphaMode != ColorPickerEyeDropperAlphaMode::Straight && color.W > 0 && color.W < 1)
        color = ColorHelperCore::UnpremultiplyColor(color);
    if (!CanPickAlpha)
        color.W = ColorHdr.W;
    return CanPickHdr ? color : ColorHelperCore::ClampColor(color);
}

void EyeDropperControl::TakePick(EyeDropperPick pick) {
    if (!OwnsPick())
        return;
    pick.Color = Conform(pick.Color, pick.AlphaMode);
    if (pick.ColorForDisplay)
        pick.ColorForDisplay = Conform(*pick.ColorForDisplay, pick.AlphaMode);
    // Set only after both calls of Conform, which need the mode the pick arrived with.
    pick.AlphaMode = ColorPickerEyeDropperAlphaMode::Straight;
    pick.ColorSpace = ColorSpace;
    ColorHdr = pick.Color;
    Q_EMIT ColorPicked(pick);
}

} // namespace Vistaloom
