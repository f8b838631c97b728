#include "Panels/Effects/ViewModels/Rows/ColorRow.h"

namespace Vistaloom {

namespace {

bool IsFinite(Vector4 color) {
    return std::isfinite(color.X) && std::isfinite(color.Y) && std::isfinite(color.Z) && std::isfinite(color.W);
}

} // namespace

ColorRow::ColorRow(EffectViewModelBase& owner, std::string_view colorParameter)
    : EffectViewModelRow(owner),
      colorParameter(RequireParameter(owner.Descriptor(), colorParameter)),
      spaceParameter(RequireParameter(owner.Descriptor(), std::string(colorParameter) + "ColorSpace")) {}

CustomColorPickerColorSpace ColorRow::FromEffect(const std::optional<CanvasColorSpace>& space) {
    return space == CanvasColorSpace::ScRgb ? CustomColorPickerColorSpace::ScRgb : CustomColorPickerColorSpace::Srgb;
}

std::optional<CanvasColorSpace> ColorRow::ToEffect(CustomColorPickerColorSpace space) {
    return space == CustomColorPickerColorSpace::ScRgb ? CanvasColorSpace::ScRgb : CanvasColorSpace::Srgb;
}

void ColorRow::SetColor(Vector4 newColor) {
    if (!IsFinite(newColor) || newColor == color)
        return;
    color = newColor;
    NotifyChanged();
    NotifyEffectUpdated();
}

void ColorRow::SetColorSpace(CustomColorPickerColorSpace newSpace) {
    if (newSpace == space)
        return;
    space = newSpace;
    NotifyChanged();
    NotifyEffectUpdated();
}

void ColorRow::Load(const IEffectData& effect) {
    const auto loaded = std::get<Vector4>(colorParameter.Get(effect));
    color = IsFinite(loaded) ? loaded : std::get<Vector4>(colorParameter.Default());
    space = FromEffect(std::get<std::optional<CanvasColorSpace>>(spaceParameter.Get(effect)));
    NotifyChanged();
}

void ColorRow::Write(IEffectData& effect) const {
    colorParameter.Set(effect, color);
    spaceParameter.Set(effect, ToEffect(space));
}

} // namespace Vistaloom
