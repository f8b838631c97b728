/*
 * Keeps two constant tables, one of effect kinds and one of menu categories, and hands out spans
 * over them. Each effect row names its kind by a string, which is resolved to a descriptor pointer
 * once, while the table is built on first use. From then on that pointer is the identity of a
 * kind: Create follows it from an entry to a new effect, and Find follows it from an effect back
 * to its entry.
 */
#include "Panels/Effects/BuiltInEffectCatalogue.h"

#include "Imaging/Effects/BuiltInEffects.h"
#include "Imaging/Effects/EffectDescriptor.h"

#include <stdexcept>

namespace Vistaloom {

// Needs a set Descriptor, which a default-constructed entry lacks. Entries taken from Effects()
// have one, because DescriptorOf throws instead of returning null.
EffectDataPtr BuiltInEffectDataInfo::Create() const {
    return Descriptor->Create();
}

namespace BuiltInEffectDisplayDataLists {

namespace {

// Matches the whole string, case included. Throwing makes a misspelt kind fail the first call of
// Effects(), rather than leave a null pointer for Create to follow later.
const EffectDescriptor* DescriptorOf(std::string_view kind) {
    for (const EffectDescriptor* descriptor : BuiltInEffects())
        if (descriptor->Kind == kind)
            return descriptor;
    throw std::logic_error("No effect kind is called " + std::string(kind));
}

} // namespace

std::span<const BuiltInEffectDataInfo> Effects() {
    using enum BuiltInEffectCategory;
    // A function-local static is initialised once even when threads race for it, and the vector is
    // not changed afterwards, so spans and entry pointers stay valid until the program ends.
    static const auto entries = [] {
        const struct {
            const char* Name;
            BuiltInEffectCategory Category;
            std::string_view Kind;
            /// When the card says it shorter than the menu.
            const char* Title = nullptr;
        } rows[] = {
            {"Contrast", BrightnessAndContrast, "Contrast"},
            {"Exposure", BrightnessAndContrast, "Exposure"},
            {"White level scale", BrightnessAndContrast, "WhiteLevelScale"},
            {"Highlights, shadows, clarity", BrightnessAndContrast, "HighlightsAndShadows"},
            {"Tone mapping", BrightnessAndContrast, "HdrToneMapExtra"},
            {"Saturation and color balance", Color, "Saturation"},
            {"Vibrance", Color, "Vibrance"},
            {"Grayscale", Color, "Grayscale"},
            {"Sepia", Color, "Sepia"},
            {"Invert", Color, "Invert"},
            {"Temperature and tint", Color, "TemperatureAndTint"},
            {"Tint", Color, "Tint"},
            {"Colorize", Color, "Colorize"},
            {"Hue rotation", Color, "HueRotation"},
            {"Hue-saturation", Color, "HueSaturation"},
            {"Posterize", Color, "Posterize"},
            {"Color space sRGB to/from linear", Color, "SrgbToScRgb"},
            {"Color management", Color, "GeneralColorManagement"},
            {"Soft proofing", Color, "SoftProofing"},
            {"Levels", LevelsAndCurves, "Levels"},
            {"Curves", LevelsAndCurves, "Curves"},
            {"Clamp pixel values", LevelsAndCurves, "Clamp"},
            {"Sharpen", SharpenAndBlur, "Sharpen"},
            {"Gaussian blur", SharpenAndBlur, "GaussianBlur"},
            {"Directional blur", SharpenAndBlur, "DirectionalBlur"},
            {"Vignette", Scene, "Vignette"},
            {"Opacity", CompositionAndBlending, "Opacity"},
            {"Blend with texture/image", CompositionAndBlending, "BlendWithTexture"},
            {"Blend with color", CompositionAndBlending, "BlendWithColor"},
            {"Add background color", CompositionAndBlending, "AddBackgroundColor"},
            {"Add noise/grain", CompositionAndBlending, "AddNoise", "Add noise"},
            {"Chroma key (color to transparent)", CompositionAndBlending, "ChromaKey", "Chroma key"},
            {"Morphology", OtherFilters, "Morphology"},
            {"Edge detection", OtherFilters, "EdgeDetection"},
            {"Emboss", OtherFilters, "Emboss"},
        };
        std::vector<BuiltInEffectDataInfo> list;
        // A row without a Title uses its Name for both: "Contrast" reads the same in menu and
        // card, while "Add noise/grain" gets the card title "Add noise".
        for (const auto& row : rows)
            list.push_back({row.Name, row.Title ? row.Title : row.Name, row.Category, DescriptorOf(row.Kind)});
        return list;
    }();
    return entries;
}

std::span<const BuiltInEffectCategoryInfo> EffectCategories() {
    using enum BuiltInEffectCategory;
    static const std::vector<BuiltInEffectCategoryInfo> categories{
        {"Brightness and contrast", BrightnessAndContrast},
        {"Color", Color},
        {"Levels, curves and clamp", LevelsAndCurves},
        {"Sharpen and blur", SharpenAndBlur},
        {"Scene", Scene},
        {"Blending, texture, noise", CompositionAndBlending},
        {"Other filters", OtherFilters},
    };
    return categories;
}

// Compares descriptor addresses, not names, so it relies on a kind having one descriptor object.
// The result points into the static table: callers may keep it but must not delete it.
const BuiltInEffectDataInfo* Find(const IEffectData& effect) {
    const EffectDescriptor* descriptor = &effect.Descriptor();
    for (const BuiltInEffectDataInfo& entry : Effects())
        if (entry.Descriptor == descriptor)
            return &entry;
    return nullptr;
}

} // namespace BuiltInEffectDisplayDataLists

} // namespace Vistaloom
