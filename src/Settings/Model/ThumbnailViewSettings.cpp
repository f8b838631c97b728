/*
 * Turns the thumbnail height setting into view pixels, from a clamped custom size or a table of
 * presets.
 */
#include "Settings/Model/ThumbnailViewSettings.h"

#include <algorithm>
#include <array>

namespace Vistaloom {

double ThumbnailViewSettings::GetThumbnailHeightInDipPixels(const ScreenMetrics& metrics) const {
    if (HeightOption == ThumbnailHeightOption::Custom && CustomHeight) {
        const double height = ScreenUnitsHelper::ConvertUnitsToDipPixels(*CustomHeight, CustomSizeUnits, metrics);
        return std::clamp(height, MinImageHeight, MaxImageHeight);
    }
    // Indexed by ThumbnailHeightOption, ExtraSmall to ExtraLarge. Custom without a height falls
    // back to Medium, index 3, hence 150; a number outside the enum gives MinImageHeight.
    constexpr std::array<double, 7> presetHeights{50, 74, 100, 150, 210, 300, 420};
    const auto preset = static_cast<std::size_t>(
        HeightOption == ThumbnailHeightOption::Custom ? ThumbnailHeightOption::Medium : HeightOption);
    return preset < presetHeights.size() ? presetHeights[preset] : MinImageHeight;
}

} // namespace Vistaloom
