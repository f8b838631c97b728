/*
 * Brings one parameter of an effect within its limits without knowing the kind of effect. Repair
 * fetches a copy of the value, corrects it according to the type it holds, and writes it back. A
 * floor is read from the effect as it stands, so the parameter that serves as floor has to be
 * repaired first.
 */
#include "Imaging/Effects/EffectParameter.h"

#include "Imaging/Effects/EffectDescriptor.h"

namespace Vistaloom {

namespace {

/// The numbers that make up a value.
template <class T>
    requires std::is_arithmetic_v<T>
auto Parts(T& value) {
    // Pointers rather than copies, so that RepairNumbers writes straight into the value.
    return std::array{&value};
}
auto Parts(Vector2& v) {
    return std::array{&v.X, &v.Y};
}
auto Parts(Vector3& v) {
    return std::array{&v.X, &v.Y, &v.Z};
}
auto Parts(Vector4& v) {
    return std::array{&v.X, &v.Y, &v.Z, &v.W};
}
auto Parts(Size& v) {
    return std::array{&v.Width, &v.Height};
}

template <class T>
void RepairNumbers(const EffectParameter& parameter, T& value, T defaults, std::optional<T> floor) {
    const auto parts = Parts(value);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        double number = *parts[i];
        // Tested before the clamp, so an infinity becomes the default and not the nearest limit.
        if (!std::isfinite(number))
            number = *Parts(defaults)[i];
        // Index 1 is Y, or the height of a size. With Min 0 and MinY 1, the pair (0, 0) becomes
        // (0, 1).
        number = std::clamp(number, i == 1 ? std::max(parameter.Min, parameter.MinY) : parameter.Min, parameter.Max);
        if (floor)
            number = std::max<double>(number, *Parts(*floor)[i]);
        *parts[i] = static_cast<std::remove_reference_t<decltype(*parts[i])>>(number);
    }
}

template <class T>
void RepairValue(const EffectParameter& parameter, const IEffectData& effect, T& value) {
    [[maybe_unused]] const T defaults = std::get<T>(parameter.Default());
    if constexpr (std::is_same_v<T, std::int32_t>) {
        // Enumerations arrive here as their numbers. A plain integer has no Choices and is left to
        // the numeric branch below.
        if (!parameter.Choices.empty() && std::ranges::find(parameter.Choices, value) == parameter.Choices.end())
            value = parameter.Fallback.value_or(defaults);
    }
    if constexpr (std::is_same_v<T, std::optional<CanvasColorSpace>>) {
        // An empty optional is a valid value and stays empty.
        if (value && !IsEnumDefined(*value))
            value = defaults;
    } else if constexpr (std::is_same_v<T, ColorManagementRelatedEffectColorSpaceWithExtra>) {
        if (!IsEnumDefined(value.Option))
            value.Option = defaults.Option;
        if (!IsEnumDefined(value.BuiltInColorSpace))
            value.BuiltInColorSpace = BuiltInColorSpaceSetting::Srgb;
    } else if constexpr (std::is_same_v<T, std::vector<HueSaturationEffectAdjustmentData>>) {
        for (auto& adjustment : value)
            adjustment.EnsureValidValues();
    } else if constexpr (requires { Parts(value); }) {
        // Strings, files and curves have no Parts and pass through unchanged.
        std::optional<T> floor;
        // The floor must hold the same type as this parameter, or std::get throws.
        if (const auto* earlier = effect.Descriptor().FindParameter(parameter.Floor))
            floor = std::get<T>(earlier->Get(effect));
        RepairNumbers(parameter, value, defaults, floor);
    }
}

} // namespace

// Works on a temporary, so that it can be chained onto Parameter. The name is kept as a view, so
// its text must outlive the parameter.
EffectParameter EffectParameter::NotBelow(std::string_view earlier) && {
    Floor = earlier;
    return std::move(*this);
}

EffectParameter EffectParameter::AsTexture() && {
    AssetKind = EffectAssetKind::Texture;
    return std::move(*this);
}

EffectParameter EffectParameter::WithMinY(double limit) && {
    MinY = limit;
    return std::move(*this);
}

void EffectParameter::Repair(IEffectData& effect) const {
    EffectValue value = Get(effect);
    std::visit([&](auto& held) { RepairValue(*this, effect, held); }, value);
    Set(effect, value);
}

} // namespace Vistaloom
