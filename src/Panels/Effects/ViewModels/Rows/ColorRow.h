// A colour parameter with the space that its numbers are meant in. The editor's picker has sRGB and scRGB; the effect
// holds an optional space, which is always written, and which is scRGB only when it says so.
#pragma once

#include "Foundation/CustomColorPickerColorSpace.h"
#include "Panels/Effects/ViewModels/Rows/NumberRow.h"

namespace Vistaloom {

class ColorRow : public EffectViewModelRow {
public:
    /// The space is the parameter of the colour's name followed by "ColorSpace".
    ColorRow(EffectViewModelBase& owner, std::string_view colorParameter);

    Vector4 Color() const { return color; }
    /// A colour with a part that is not finite is refused.
    void SetColor(Vector4 newColor);
    CustomColorPickerColorSpace ColorSpace() const { return space; }
    void SetColorSpace(CustomColorPickerColorSpace newSpace);

    static CustomColorPickerColorSpace FromEffect(const std::optional<CanvasColorSpace>& space);
    static std::optional<CanvasColorSpace> ToEffect(CustomColorPickerColorSpace space);

    void Load(const IEffectData& effect) override;
    void Write(IEffectData& effect) const override;

private:
    const EffectParameter& colorParameter;
    const EffectParameter& spaceParameter;
    Vector4 color;
    CustomColorPickerColorSpace space = CustomColorPickerColorSpace::Srgb;
};

} // namespace Vistaloom
