#pragma once

#include <optional>

namespace Vistaloom {

enum class CustomScreenUnits { PhysicalPixels, VirtualPixels, Cm, Mm, In };

/// The screen units, and a percentage of a parent length.
enum class CustomScreenUnitsExtra { PhysicalPixels, VirtualPixels, Cm, Mm, In, Percent };

/// What a conversion needs to know of a window. A display value that is absent or not positive is taken from the
/// primary screen, which may be asked on the interface thread only.
struct ScreenMetrics {
    /// Physical pixels per virtual pixel (the session setting); absent means one view pixel.
    std::optional<double> VirtualPixelSize = {};
    /// Physical pixels per view pixel.
    std::optional<double> DipPixelSize = {};
    /// Physical pixels per inch.
    std::optional<double> ScreenDpi = {};
};

/// Converts lengths between the user's units, physical pixels and view ("dip") pixels.
namespace ScreenUnitsHelper {

double GetScreenDpi(const ScreenMetrics& metrics);
double GetDipPixelSize(const ScreenMetrics& metrics);
double GetVirtualPixelSize(const ScreenMetrics& metrics);

double ConvertPhysicalPixelsToUnits(double pixels, CustomScreenUnits units, const ScreenMetrics& metrics);
double ConvertUnitsToPhysicalPixels(double length, CustomScreenUnits units, const ScreenMetrics& metrics);
double ConvertUnitsToDipPixels(double length, CustomScreenUnits units, const ScreenMetrics& metrics);
double ConvertPhysicalPixelsToDipPixels(double pixels, const ScreenMetrics& metrics);
double ConvertDipPixelsToPhysicalPixels(double dipPixels, const ScreenMetrics& metrics);

/// Percent becomes virtual pixels.
CustomScreenUnits CustomScreenUnitsExtraToScreenUnits(CustomScreenUnitsExtra units);

/// A percentage is of `parentDipSize`, or of 1000 view pixels without one.
double ConvertUnitsExtraToDipPixels(double length, CustomScreenUnitsExtra units, const ScreenMetrics& metrics,
                                    std::optional<double> parentDipSize = {});
double ConvertDipPixelsToUnitsExtra(double dipPixels, CustomScreenUnitsExtra units, const ScreenMetrics& metrics,
                                    std::optional<double> parentDipSize = {});

} // namespace ScreenUnitsHelper

} // namespace Vistaloom
