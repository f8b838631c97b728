/*
 * Converts parameter values to JSON and back, and holds the rules that tie parameters to keys,
 * files and legacy documents. SavedEffectValueToJson and ReadSavedEffectValue choose the form by
 * the type the variant holds, so a value must hold the right type before it is read into. The
 * functions in SavedEffectHooks work from a kind's descriptor: they build its keys, tell whether a
 * file is in use and turn legacy keys into present parameters.
 */
#include "Storage/SavedEffects/SavedEffectValues.h"

#include "Imaging/Effects/BuiltInEffects.h"
#include "Imaging/Effects/GroupedEffectData.h"
#include "Platform/Json.h"

namespace Vistaloom {

namespace {

using ColorSpaceWithExtra = ColorManagementRelatedEffectColorSpaceWithExtra;
using Adjustment = HueSaturationEffectAdjustmentData;

// Writing and reading share this table, so a changed name affects both. The array has one element
// type, so each member listed must have the same type.
constexpr std::array adjustmentMembers{
    std::pair{"HueRangeCenterHue", &Adjustment::HueRangeCenterHue},
    std::pair{"HueFeatherStart", &Adjustment::HueFeatherStart},
    std::pair{"HueStart", &Adjustment::HueStart},
    std::pair{"HueEnd", &Adjustment::HueEnd},
    std::pair{"HueFeatherEnd", &Adjustment::HueFeatherEnd},
    std::pair{"HueAmount", &Adjustment::HueAmount},
    std::pair{"SaturationAmount", &Adjustment::SaturationAmount},
    std::pair{"LightnessAmount", &Adjustment::LightnessAmount},
};

Json AdjustmentToJson(const Adjustment& adjustment) {
    Json object = {{"Channel", ToJson(adjustment.Channel)}, {"CustomChannelIndex", adjustment.CustomChannelIndex}};
    for (const auto& [name, member] : adjustmentMembers)
        object[name] = ToJson(adjustment.*member);
    return object;
}

Adjustment AdjustmentFromJson(const Json& value) {
    Adjustment adjustment;
    // RequireObject checks the value once, and the reads after it rely on that.
    ReadMember(RequireObject(value), "Channel", adjustment.Channel);
    ReadMember(value, "CustomChannelIndex", adjustment.CustomChannelIndex);
    for (const auto& [name, member] : adjustmentMembers)
        ReadMember(value, name, adjustment.*member);
    return adjustment;
}

// A file is written as its path alone; the file in memory and its time stamp do not reach the
// document.
template <class T>
Json WriteValue(const T& value) {
    if constexpr (std::is_same_v<T, EffectAssetFile>)
        return ToJson(value.Path());
    else if constexpr (std::is_same_v<T, ColorSpaceWithExtra>)
        return {{"Option", ToJson(value.Option)}, {"BuiltInColorSpace", ToJson(value.BuiltInColorSpace)}};
    else if constexpr (std::is_same_v<T, std::vector<Adjustment>>) {
        Json array = Json::array();
        for (const auto& adjustment : value)
            array.push_back(AdjustmentToJson(adjustment));
        return array;
    } else
        return ToJson(value);
}

template <class T>
void ReadValue(const Json& json, T& value) {
    // The whole reference is replaced, so a file held before does not stay beside the new path.
    if constexpr (std::is_same_v<T, EffectAssetFile>)
        value = {.FilePath = FromJson<std::filesystem::path>(json)};
    else if constexpr (std::is_same_v<T, ColorSpaceWithExtra>) {
        ReadMember(RequireObject(json), "Option", value.Option);
        ReadMember(json, "BuiltInColorSpace", value.BuiltInColorSpace);
    } else if constexpr (std::is_same_v<T, std::vector<Adjustment>>) {
        // Cleared first, so the list read replaces the one held. Null gives an empty list, and
        // null items are skipped: three items with one null give two adjustments.
        value.clear();
        if (!json.is_null())
            for (const Json& item : RequireArray(json))
                if (!item.is_null())
                    value.push_back(AdjustmentFromJson(item));
    } else if constexpr (std::is_same_v<T, EffectCurve>) {
        // The same rules as for adjustments: null is an empty curve, and null points are left out.
        value.clear();
        if (!json.is_null())
            for (const Json& item : RequireArray(json))
                if (!item.is_null())
                    value.push_back(FromJson<Vector2>(item));
    } else
        value = FromJson<T>(json);
}

/// Sets a number of the kind, whatever its type.
void SetNumber(IEffectData& values, std::string_view name, double number) {
    // The kind must have a parameter of this name.
    const EffectParameter* parameter = values.Descriptor().FindParameter(name);
    EffectValue value = parameter->Get(values);
    std::visit(
        [number](auto& held) {
            // Converts to the type held, so 2.5 becomes 2 in an integer. A value that is not a
            // number stays as it is.
            if constexpr (std::is_arithmetic_v<std::remove_reference_t<decltype(held)>>)
                held = static_cast<std::remove_reference_t<decltype(held)>>(number);
        },
        value);
    parameter->Set(values, value);
}

constexpr auto gammaKey = "EffectColorSpaceGamma";

// The old number goes into the gamma parameter as it is, with no mapping.
void ReadOldGamma(IEffectData& values, const Json& value) {
    SetNumber(values, gammaKey, FromJson<std::int32_t>(value));
}

/// Absolute luminance, 80 to the reference white, where the kind now keeps multiples of it.
void ReadOldLuminance(IEffectData& values, std::string_view parameter, const Json& value) {
    const double luminance = FromJson<double>(value);
    // Zero or less sets neither the luminance nor the gamma.
    if (luminance <= 0)
        return;
    // 200 becomes 2.5, and 80 becomes 1.
    SetNumber(values, parameter, luminance / 80);
    // The old "EffectColorSpace" key sets the same parameter, so whichever of the two is read last
    // decides.
    SetNumber(values, gammaKey, static_cast<int>(CustomEffectColorSpaceGamma::Default));
}

// Read is a plain function pointer, so a lambda in the table cannot capture and must name its
// parameter itself.
struct LegacyKey {
    std::string_view Key;
    void (*Read)(IEffectData& values, const Json& value);
};

struct KindHooks {
    std::string_view Kind;
    std::vector<LegacyKey> LegacyKeys;
};

// Built on the first call and only read afterwards. A kind without an entry has no legacy keys.
const std::vector<KindHooks>& Hooks() {
    static const LegacyKey oldGamma{"EffectColorSpace", ReadOldGamma};
    static const std::vector<KindHooks> hooks{
        {"HdrToneMapExtra",
         {oldGamma,
          {"InputMaxLuminance", [](IEffectData& v, const Json& j) { ReadOldLuminance(v, "InputMaxPcsLuminance", j); }},
          {"OutputMaxLuminance",
           [](IEffectData& v, const Json& j) { ReadOldLuminance(v, "OutputMaxPcsLuminance", j); }}}},
        {"Levels", {oldGamma}},
        {"Curves", {oldGamma}},
        {"WhiteLevelScale", {oldGamma}},
        {"Posterize", {oldGamma}},
    };
    return hooks;
}

/// "SourceColorProfileFile" goes with "SourceColorSpace".
const EffectParameter* ColorSpaceOf(const IEffectData& values, const EffectParameter& file) {
    constexpr std::string_view suffix = "ColorProfileFile";
    if (!file.Name.ends_with(suffix))
        return nullptr;
    // Cuts the suffix off and keeps what precedes it, here "Source". The result is null if the
    // kind has no such colour space.
    const std::string name = std::string(file.Name.substr(0, file.Name.size() - suffix.size())) + "ColorSpace";
    return values.Descriptor().FindParameter(name);
}

} // namespace

Json SavedEffectValueToJson(const EffectValue& value) {
    return std::visit([](const auto& held) { return WriteValue(held); }, value);
}

void ReadSavedEffectValue(const Json& json, EffectValue& value) {
    std::visit([&json](auto& held) { ReadValue(json, held); }, value);
}

namespace SavedEffectHooks {

// The key is the parameter's name, with "Path" added for a file: "SourceColorProfileFile" is
// stored as "SourceColorProfileFilePath". The order is that of the parameters, which callers rely
// on to match the two by index.
const std::vector<std::string>& KeysOf(const EffectDescriptor& kind) {
    // Made once for every kind, and then only read.
    static const auto all = [] {
        std::map<const EffectDescriptor*, std::vector<std::string>> keys;
        std::vector<const EffectDescriptor*> kinds(BuiltInEffects().begin(), BuiltInEffects().end());
        kinds.push_back(&GroupedEffectData::Describe());
        for (const EffectDescriptor* each : kinds)
            for (const auto& parameter : each->Parameters)
                keys[each].push_back(std::string(parameter.Name) +
                                     (std::holds_alternative<EffectAssetFile>(parameter.Default()) ? "Path" : ""));
        return keys;
    }();
    // Looked up by address; a descriptor without an entry throws std::out_of_range.
    return all.at(&kind);
}

// A profile counts only while its colour space is Custom. Any other file counts unless a built-in
// texture key takes its place.
bool IsFileInUse(const IEffectData& values, const EffectParameter& file) {
    if (const EffectParameter* space = ColorSpaceOf(values, file))
        return std::get<ColorSpaceWithExtra>(space->Get(values)).Option ==
               ColorManagementRelatedEffectColorSpace::Custom;
    return BuiltInKeyOf(values, file).isEmpty();
}

// Empty for anything but a texture, so a profile in the same kind is not affected by the key.
QString BuiltInKeyOf(const IEffectData& values, const EffectParameter& file) {
    if (file.AssetKind != EffectAssetKind::Texture)
        return {};
    const EffectParameter* key = values.Descriptor().FindParameter("BuiltInTextureKey");
    return key ? std::get<QString>(key->Get(values)) : QString();
}

// False means that the kind has no legacy keys or that this is not one of them; the values are
// then unchanged.
bool ReadLegacyKey(IEffectData& values, std::string_view key, const Json& value) {
    const auto& hooks = Hooks();
    const auto kind = std::ranges::find(hooks, values.Descriptor().Kind, &KindHooks::Kind);
    if (kind == hooks.end())
        return false;
    const auto* legacy = FindByJsonName(kind->LegacyKeys, key, &LegacyKey::Key);
    if (!legacy)
        return false;
    legacy->Read(values, value);
    return true;
}

} // namespace SavedEffectHooks

} // namespace Vistaloom
