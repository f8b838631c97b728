/*
 * Builds the lists of choices that pair each stored enum value with the English name shown for it.
 * Both functions make a fresh list on each call and share no state. The rows are written out by
 * hand, so a value added to either enum is not offered until it gets a row here.
 */
#include "Imaging/Color/BuiltInColorSpaceItems.h"

namespace Vistaloom {

Options<BuiltInColorSpaceSetting> GetBuiltInColorSpaceSettingItems(bool includeCmyk, bool includeHdrOnly) {
    using enum BuiltInColorSpaceSetting;
    const struct {
        BuiltInColorSpaceSetting Value;
        const char* Name;
        // Rows without a third entry are offered unconditionally. With both flags false 8 of the
        // 14 rows remain; `includeHdrOnly` adds five and `includeCmyk` one.
        bool IsIncluded = true;
    } spaces[] = {
        {Srgb, "sRGB"},
        {ScRgb, "scRGB (sRGB primaries, linear curve)"},
        {SrgbWithHdr, "sRGB with HDR support", includeHdrOnly},
        {AdobeRgb, "Adobe RGB"},
        {AdobeRgbG10, "Adobe RGB primaries, linear curve"},
        {DisplayP3G22, "Display P3"},
        {DisplayP3G10, "Display P3 primaries, linear curve"},
        {DisplayP3G2084, "Display P3 primaries, ST 2084 curve", includeHdrOnly},
        {DisplayP3G22WithHdr, "Display P3 with HDR support", includeHdrOnly},
        {Bt2020G22, "BT.2020 primaries, sRGB curve"},
        {Bt2020G10, "BT.2020 primaries, linear curve"},
        {Bt2020G2084, "BT.2020 primaries, ST 2084 curve", includeHdrOnly},
        {Bt2020G22WithHdr, "BT.2020 primaries, sRGB curve with HDR support", includeHdrOnly},
        {AgfaSwopStandard, "Agfa Swop Standard (CMYK)", includeCmyk},
    };
    Options<BuiltInColorSpaceSetting> options;
    for (const auto& space : spaces)
        if (space.IsIncluded)
            options.push_back({space.Value, space.Name});
    return options;
}

Options<CustomRenderingIntentOption> GetRenderingIntentItems(const QString& autoName) {
    using enum CustomRenderingIntentOption;
    // Position is not the stored number: `RelativeColorimetricWithBpc` is 6 but stands fourth, so
    // a choice must be read from its value, not its row.
    return {
        {Auto, autoName},
        {Perceptual, "Perceptual"},
        {RelativeColorimetric, "Relative colorimetric"},
        {RelativeColorimetricWithBpc, "Relative colorimetric with black point compensation"},
        {Saturation, "Saturation"},
        {AbsoluteColorimetricCorrected, "Absolute colorimetric (corrected)"},
        {AbsoluteColorimetricUncorrected, "Absolute colorimetric (uncorrected)"},
    };
}

} // namespace Vistaloom
