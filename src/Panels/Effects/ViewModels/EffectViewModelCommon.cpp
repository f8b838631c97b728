/*
 * Supplies the choices that effect editors offer, each as an ordered list of values with their
 * display names. Most lists are written out by hand and pass through Build, which turns a divider
 * mark into an extra entry with an empty name. The color space list is put together by hand,
 * because its entries pair an option with a built-in space, and it follows the same divider
 * convention.
 */
#include "Panels/Effects/ViewModels/EffectViewModelCommon.h"

#include "Imaging/Color/BuiltInColorSpaceItems.h"

namespace Vistaloom::EffectViewModelCommon {

namespace {

/// A divider follows the items marked so.
template <class T>
struct Item {
    T Value;
    const char* Name;
    bool DividerBelow = false;
};

// Callers must name T, since it cannot be deduced from nested braces.
template <class T>
Options<T> Build(std::initializer_list<Item<T>> items) {
    Options<T> options;
    for (const Item<T>& item : items) {
        options.push_back({item.Value, QString::fromUtf8(item.Name)});
        // The divider is an entry of its own, with the value of the item above it and an empty
        // name. A search by value from the front therefore meets the named entry first.
        if (item.DividerBelow)
            options.push_back({item.Value, QString()});
    }
    return options;
}

} // namespace

Options<BlendEffectBlendMode> GetBlendEffectBlendModeItemList() {
    using enum BlendEffectBlendMode;
    // The 30 modes and 6 dividers make 36 entries, so a position in the list is not a mode's
    // number: Darken is the third mode but stands at index 3, behind Normal, Dissolve and a
    // divider. Read the mode from the entry's value.
    return Build<BlendEffectBlendMode>({
        {Normal, "Normal"},
        {Dissolve, "Dissolve", true},
        {Darken, "Darken"},
        {Multiply, "Multiply"},
        {ColorBurn, "Color burn"},
        {LinearBurn, "Linear burn"},
        {DarkerColor, "Darker color", true},
        {Lighten, "Lighten"},
        {Screen, "Screen"},
        {ColorDodge, "Color dodge"},
        {LinearDodge, "Linear dodge"},
        {LighterColor, "Lighter color", true},
        {Overlay, "Overlay"},
        {SoftLight, "Soft light"},
        {HardLight, "Hard light"},
        {VividLight, "Vivid light"},
        {LinearLight, "Linear light"},
        {PinLight, "Pin light"},
        {HardMix, "Hard mix", true},
        {Difference, "Difference"},
        {Exclusion, "Exclusion"},
        {Subtract, "Subtract"},
        {Division, "Divide", true},
        {Hue, "Hue"},
        {Saturation, "Saturation"},
        {Color, "Color"},
        {Luminosity, "Luminosity", true},
        {Intersection, "Intersect"},
        {Clear, "Clear"},
        {Sum, "Sum"},
    });
}

Options<CompositeEffectSizeMode> GetCompositeEffectSizeModeItemList() {
    using enum CompositeEffectSizeMode;
    return Build<CompositeEffectSizeMode>({{Natural, "Natural"},
                                           {SpecifyPixels, "Specify pixels"},
                                           {SpecifyScale, "Specify scale"},
                                           {Fit, "Fit"},
                                           {Fill, "Fill"},
                                           {Stretch, "Stretch"}});
}

// Names such as Center and None occur in several of these enums. Each using enum stays inside its
// function, because the names would clash in a shared scope.
Options<CompositeEffectVerticalAlignMode> GetCompositeEffectVerticalAlignModeItemList() {
    using enum CompositeEffectVerticalAlignMode;
    return Build<CompositeEffectVerticalAlignMode>({{Top, "Top"}, {Center, "Center"}, {Bottom, "Bottom"}});
}

Options<CompositeEffectHorizontalAlignMode> GetCompositeEffectHorizontalAlignModeItemList() {
    using enum CompositeEffectHorizontalAlignMode;
    return Build<CompositeEffectHorizontalAlignMode>({{Left, "Left"}, {Center, "Center"}, {Right, "Right"}});
}

Options<CompositeEffectTileMode> GetCompositeEffectTileModeItemList() {
    using enum CompositeEffectTileMode;
    return Build<CompositeEffectTileMode>({{None, "None"}, {Wrap, "Wrap"}, {Mirror, "Mirror"}, {Clamp, "Clamp"}});
}

Options<CustomEffectColorSpaceGamma> GetCustomEffectColorSpaceGammaItemList() {
    using enum CustomEffectColorSpaceGamma;
    // EffectImageHistogramHelper maps these same four choices to histogram spaces. A choice added
    // here without a case there would count in the image's own space.
    return Build<CustomEffectColorSpaceGamma>({{Default, "Current"},
                                               {DefaultNonLinear, "Current if non-linear (else sRGB gamma)"},
                                               {G22Srgb, "sRGB gamma"},
                                               {G10, "Linear gamma"}});
}

Options<CustomEffectRotation> GetCustomEffectRotationItemList() {
    using enum CustomEffectRotation;
    // Build reads the names as UTF-8, so the degree sign needs literals that are encoded that way.
    return Build<CustomEffectRotation>({{None, "None"},
                                        {Clockwise90Degrees, "90° clockwise"},
                                        {Clockwise180Degrees, "180° clockwise"},
                                        {Clockwise270Degrees, "270° clockwise"}});
}

// The turn without its direction, for places where the list's full name is too long; 90° here
// means clockwise.
QString ShortName(CustomEffectRotation rotation) {
    using enum CustomEffectRotation;
    // There is no default label, so a compiler can warn about an enumerator without a case. A
    // value outside the enum still ends at "None".
    switch (rotation) {
    case Clockwise90Degrees: return QStringLiteral("90°");
    case Clockwise180Degrees: return QStringLiteral("180°");
    case Clockwise270Degrees: return QStringLiteral("270°");
    case None: break;
    }
    return QStringLiteral("None");
}

Options<CustomEffectFlip> GetCustomEffectFlipItemList() {
    using enum CustomEffectFlip;
    // The choices exclude one another, and none of them flips both ways.
    return Build<CustomEffectFlip>({{None, "None"}, {Horizontal, "Horizontal"}, {Vertical, "Vertical"}});
}

QString ShortName(CustomEffectFlip flip) {
    using enum CustomEffectFlip;
    switch (flip) {
    case Horizontal: return QStringLiteral("X");
    case Vertical: return QStringLiteral("Y");
    case None: break;
    }
    return QStringLiteral("None");
}

Options<CustomRenderingIntentOption> GetCustomEffectRenderingIntentItemList() {
    return GetRenderingIntentItems(QStringLiteral("Auto"));
}

// GetColorManagementRelatedEffectColorSpaceItemList appends these entries to its own, so a change
// here shows in both lists.
Options<BuiltInColorSpaceSetting> GetColorManagementRelatedEffectBuiltInColorSpaceItemList() {
    return GetBuiltInColorSpaceSettingItems(true, true);
}

// The option alone does not identify an entry: every built-in space has the option BuiltIn and
// differs only in the setting beside it. Compare both parts when looking for the selected entry.
Options<ColorManagementRelatedEffectColorSpaceWithExtra> GetColorManagementRelatedEffectColorSpaceItemList() {
    using enum ColorManagementRelatedEffectColorSpace;
    Options<ColorManagementRelatedEffectColorSpaceWithExtra> options;
    const auto add = [&](ColorManagementRelatedEffectColorSpace option, const char* name) {
        // These entries give only the option, since a setting beside it has a meaning only with
        // BuiltIn.
        options.push_back({{option}, QString::fromUtf8(name)});
    };
    add(CurrentImageProcessingColorSpace, "Current image processing color space");
    add(InitialImageProcessingColorSpace, "Initial image processing color space");
    add(CorrectedInputImageNonCmyk, "Input image color space (non-CMYK or gray, may be overridden in settings)");
    add(CorrectedInputImage, "Input image color space (may be overridden in settings)");
    add(OriginalInputImageNonCmyk, "Original input image color space (non-CMYK or gray)");
    add(OriginalInputImage, "Original input image color space");
    add(Display, "Display color space");
    add(Custom, "Custom");
    // The divider below the eight fixed options. It repeats Custom because an entry must hold some
    // value, and the empty name marks it, as in Build. It stands at index 8, so the built-in
    // spaces start at index 9.
    options.push_back({{Custom}, QString()});
    // Each name is copied as it is, so an entry with an empty name stays a divider here too.
    for (const auto& space : GetColorManagementRelatedEffectBuiltInColorSpaceItemList())
        options.push_back({{BuiltIn, space.Value}, space.Name});
    return options;
}

Options<HdrToneMappingOption> GetColorManagementRelatedEffectHdrToneMappingItemList() {
    using enum HdrToneMappingOption;
    // Build shows just what is listed, and nothing compares the list with the enum. A new operator
    // stays out of the editor until it gets a line here.
    return Build<HdrToneMappingOption>({{None, "None"},
                                        {ReinhardExtended, "Reinhard extended"},
                                        {AcesInputIndependent, "ACES filmic (input independent)"},
                                        {AcesInputDependent, "ACES filmic (input dependent)"},
                                        {SystemBuiltIn, "System tone-mapper"}});
}

Options<HdrToneMappingPrecision> GetColorManagementRelatedEffectHdrToneMappingPrecisionItemList() {
    using enum HdrToneMappingPrecision;
    // Both entries are plain choices without a divider, so here positions and items match one to
    // one.
    return Build<HdrToneMappingPrecision>({{Approximate, "Approximate"}, {Precise, "Precise"}});
}

} // namespace Vistaloom::EffectViewModelCommon
