/*
 * Builds effects that differ from their defaults, compares effects parameter by parameter, and
 * counts a view model's update signals. A changed effect starts as the kind's default; each
 * parameter in its descriptor is read as a variant, shifted according to its type and limits, and
 * set again. The comparison walks the same descriptor, so a parameter has to be listed there to be
 * shifted or compared.
 */
#include "ViewModelFixtures.h"

#include "Platform/StorageItem.h"

namespace Vistaloom::Testing {

namespace {

// Between two finite limits the result is a quarter of the way up, or three quarters if the value
// is already there: in 0 to 100, 0 becomes 25 and 25 becomes 75. This needs max above min. With an
// open side the value moves by 0.375, which binary floating point holds exactly, and it moves down
// only where going up would pass max.
double Shifted(double value, double min, double max) {
    if (std::isfinite(min) && std::isfinite(max)) {
        const double quarter = min + (max - min) / 4;
        return value != quarter ? quarter : min + (max - min) * 3 / 4;
    }
    return value + 0.375 <= max ? value + 0.375 : value - 0.375;
}

// Changes the value in place by the type it holds. A type without a branch here passes through
// unchanged, so a new alternative in EffectValue needs a branch of its own.
void Shift(const EffectParameter& parameter, EffectValue& value) {
    std::visit(
        [&](auto& held) {
            using T = std::remove_reference_t<decltype(held)>;
            // The exact types come before the general arithmetic branch, which would also accept
            // bool and both integer types.
            if constexpr (std::is_same_v<T, bool>) {
                held = !held;
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                if (!parameter.Choices.empty()) {
                    // The second other choice, since the first is often one that an editor does not offer.
                    std::vector<std::int32_t> others;
                    std::ranges::copy_if(parameter.Choices, std::back_inserter(others),
                                         [&](std::int32_t c) { return c != held; });
                    // With the choices 0, 1, 2 and 0 held, the others are 1 and 2, and 2 is taken.
                    // If the held value is the sole choice, at() throws.
                    held = others.at(others.size() > 1 ? 1 : 0);
                } else
                    held = held + 1 <= parameter.Max ? held + 1 : held - 1;
            } else if constexpr (std::is_same_v<T, std::uint32_t>) {
                // The limits are not consulted. Unsigned addition wraps around, so the result
                // differs from the old value in any case.
                held += 7;
            } else if constexpr (std::is_arithmetic_v<T>) {
                held = static_cast<T>(Shifted(held, parameter.Min, parameter.Max));
            } else if constexpr (std::is_same_v<T, Vector2>) {
                // Y can have a lower limit of its own, and the stricter of the two applies.
                held = {Shifted(held.X, parameter.Min, parameter.Max),
                        Shifted(held.Y, std::max(parameter.Min, parameter.MinY), parameter.Max)};
            } else if constexpr (std::is_same_v<T, Vector3>) {
                held = {float(Shifted(held.X, parameter.Min, parameter.Max)),
                        float(Shifted(held.Y, parameter.Min, parameter.Max)),
                        float(Shifted(held.Z, parameter.Min, parameter.Max))};
            } else if constexpr (std::is_same_v<T, Vector4>) {
                held = {0.25F, 0.5F, 0.75F, 0.5F};
            } else if constexpr (std::is_same_v<T, Size>) {
                held = {Shifted(held.Width, parameter.Min, parameter.Max),
                        Shifted(held.Height, parameter.Min, parameter.Max)};
            } else if constexpr (std::is_same_v<T, std::optional<CanvasColorSpace>>) {
                held = CanvasColorSpace::ScRgb;
            } else if constexpr (std::is_same_v<T, ColorManagementRelatedEffectColorSpaceWithExtra>) {
                held = {ColorManagementRelatedEffectColorSpace::BuiltIn,
                        held.BuiltInColorSpace == BuiltInColorSpaceSetting::AdobeRgb
                            ? BuiltInColorSpaceSetting::DisplayP3G22
                            : BuiltInColorSpaceSetting::AdobeRgb};
            } else if constexpr (std::is_same_v<T, QString>) {
                held = QStringLiteral("Paper");
            } else if constexpr (std::is_same_v<T, EffectAssetFile>) {
                held.FilePath = "/nowhere/texture.png";
            } else if constexpr (std::is_same_v<T, EffectCurve>) {
                held = {{0, 0.1F}, {0.5F, 0.6F}, {1, 0.9F}};
            } else if constexpr (std::is_same_v<T, std::vector<HueSaturationEffectAdjustmentData>>) {
                HueSaturationEffectAdjustmentData reds{.Channel = HueSaturationEffectChannel::Reds, .HueAmount = 0.25};
                held = {reds};
            }
        },
        value);
}

} // namespace

EffectDataPtr ChangedEffect(const EffectDescriptor& kind) {
    EffectDataPtr effect = kind.Create();
    for (const EffectParameter& parameter : kind.Parameters) {
        EffectValue value = parameter.Get(*effect);
        Shift(parameter, value);
        parameter.Set(*effect, value);
    }
    // The parameters were shifted one at a time without regard to each other, so the effect
    // validates itself once all of them are set.
    effect->EnsureValidValues();
    return effect;
}

// Both effects must be of one kind, since the parameters of the first are used to read the second.
// The names are views into the descriptor, not copies.
std::vector<std::string_view> DifferingParameters(const IEffectData& a, const IEffectData& b) {
    std::vector<std::string_view> names;
    for (const EffectParameter& parameter : a.Descriptor().Parameters)
        if (parameter.Get(a) != parameter.Get(b))
            names.push_back(parameter.Name);
    return names;
}

// The connection belongs to the view model and writes through this, so a counter has to stay where
// it was built and outlive the last signal.
UpdateCounter::UpdateCounter(EffectViewModelBase& viewModel) {
    QObject::connect(&viewModel, &EffectViewModelBase::EffectUpdated, &viewModel, [this](bool assetsChanged) {
        ++Count;
        LastAssetsChanged = assetsChanged;
    });
}

} // namespace Vistaloom::Testing
