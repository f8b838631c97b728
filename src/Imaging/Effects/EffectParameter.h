// One parameter of a kind of effect: its name, type, default, limits and repair rule, and access to it without
// knowing the kind.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"
#include "Platform/EnumNames.h"

#include <limits>
#include <variant>

namespace Vistaloom {

/// The value of any parameter. An enumeration is held as its number, and has Choices.
using EffectValue = std::variant<bool, std::int32_t, std::uint32_t, float, double, Vector2, Vector3, Vector4, Size,
                                 std::optional<CanvasColorSpace>, ColorManagementRelatedEffectColorSpaceWithExtra,
                                 QString, EffectAssetFile, EffectCurve, std::vector<HueSaturationEffectAdjustmentData>>;

struct EffectParameter {
    static constexpr double Unlimited = std::numeric_limits<double>::infinity();

    /// The member's name, which is also its key in saved records.
    std::string_view Name;
    /// Inclusive, for a number and for each part of a vector or a size.
    double Min = -Unlimited;
    double Max = Unlimited;
    /// The members of an enumeration.
    std::vector<std::int32_t> Choices;
    /// The effect must be of the parameter's kind, and the value of its type.
    EffectValue (*Get)(const IEffectData& effect) = nullptr;
    void (*Set)(IEffectData& effect, const EffectValue& value) = nullptr;
    EffectValue (*Default)() = nullptr;
    /// What replaces an undefined member of an enumeration, where that is not the default.
    std::optional<std::int32_t> Fallback;
    /// An earlier parameter that this one may not lie below, part by part.
    std::string_view Floor;
    /// A further lower limit for the second part of a vector.
    double MinY = -Unlimited;
    /// What a file holds.
    EffectAssetKind AssetKind = EffectAssetKind::ColorProfile;

    [[nodiscard]] EffectParameter NotBelow(std::string_view earlier) &&;
    [[nodiscard]] EffectParameter WithMinY(double limit) &&;
    [[nodiscard]] EffectParameter AsTexture() &&;

    /// Brings the effect's value within the limits. Numbers that are not finite and undefined members of
    /// enumerations give way to the default.
    void Repair(IEffectData& effect) const;
};

namespace EffectParameterDetail {

template <class Kind, class Value>
std::pair<Kind*, Value*> Split(Value Kind::*);

} // namespace EffectParameterDetail

/// Describes a public member of a kind: `Parameter<&ExposureEffectData::Amount>("Amount", -5, 5)`.
template <auto Member>
EffectParameter Parameter(std::string_view name, double min = -EffectParameter::Unlimited,
                          double max = EffectParameter::Unlimited) {
    using Types = decltype(EffectParameterDetail::Split(Member));
    using Kind = std::remove_pointer_t<typename Types::first_type>;
    using Value = std::remove_pointer_t<typename Types::second_type>;
    using Held = std::conditional_t<std::is_enum_v<Value>, std::int32_t, Value>;

    EffectParameter parameter{name, min, max};
    parameter.Get = [](const IEffectData& effect) {
        return EffectValue(std::in_place_type<Held>, static_cast<Held>(static_cast<const Kind&>(effect).*Member));
    };
    parameter.Set = [](IEffectData& effect, const EffectValue& value) {
        static_cast<Kind&>(effect).*Member = static_cast<Value>(std::get<Held>(value));
    };
    parameter.Default = [] {
        return EffectValue(std::in_place_type<Held>, static_cast<Held>(Kind::Default().*Member));
    };
    if constexpr (std::is_enum_v<Value>)
        for (const auto& choice : EnumNames(Value{}))
            parameter.Choices.push_back(static_cast<std::int32_t>(choice.Value));
    if constexpr (std::is_same_v<Value, CustomEffectColorSpaceGamma>)
        parameter.Fallback = static_cast<std::int32_t>(CustomEffectColorSpaceGamma::Default);
    return parameter;
}

} // namespace Vistaloom
