// The window's eye dropper, as the colour controls see it.
#pragma once

#include "ColorPickers/IImagePickProvider.h"
#include "Imaging/Render/RenderedColor.h"

#include <optional>

namespace Vistaloom {

using ColorPickerEyeDropperColorSpace = RenderedColorColorSpace;
enum class ColorPickerEyeDropperAlphaMode { Premultiplied = 0, Straight = 1, BlendWithBackground = 2 };

struct EyeDropperRequest {
    ColorPickerEyeDropperColorSpace ColorSpace = ColorPickerEyeDropperColorSpace::Srgb;
    ColorPickerEyeDropperAlphaMode AlphaMode = ColorPickerEyeDropperAlphaMode::BlendWithBackground;
    bool IsHdrDisabled = true;
    /// Also deliver the colour as it is displayed.
    bool IncludeVersionForDisplay = false;
    /// When present, the tool shows the pointer's coordinates in this space.
    std::optional<CoordinatePickerCoordinateSpace> ShowCoordinates;
};

struct EyeDropperPick {
    Vector4 Color;
    std::optional<Vector4> ColorForDisplay;
    /// Where it was picked.
    std::optional<Point> Offset;
    ColorPickerEyeDropperColorSpace ColorSpace = ColorPickerEyeDropperColorSpace::Srgb;
    ColorPickerEyeDropperAlphaMode AlphaMode = ColorPickerEyeDropperAlphaMode::Straight;
};

class IColorPickerEyeDropperProvider : public IImagePickProvider {
    Q_OBJECT

public:
    using IImagePickProvider::IImagePickProvider;

    virtual void ShowEyeDropper(const EyeDropperRequest& request, PickOwnerKey ownerKey) = 0;

Q_SIGNALS:
    /// While the owner's key is still the current one.
    void EyeDropperColorPicked(const Vistaloom::EyeDropperPick& pick);
};

} // namespace Vistaloom
