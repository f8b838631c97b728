/*
 * Converts lengths by way of physical pixels: PhysicalPixelsPerUnit gives the size of one unit,
 * and dividing by the view pixel size leads on to view pixels. Values given in the metrics come
 * first, and the primary screen or a fixed default fills the gaps. Percentages stand apart, as
 * they depend on a parent length and not on the screen.
 */
#include "Settings/Formats/ScreenUnits.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace Vistaloom::ScreenUnitsHelper {

namespace {

constexpr double StandardDpi = 96;
// Keeps ConvertPhysicalPixelsToUnits from dividing by zero when the virtual pixel size is set to
// 0.
constexpr double MinVirtualPixelSize = 0.001;
constexpr double DefaultParentDipSize = 1000;

double PhysicalPixelsPerUnit(CustomScreenUnits units, const ScreenMetrics& metrics) {
    switch (units) {
    case CustomScreenUnits::PhysicalPixels: return 1;
    case CustomScreenUnits::Cm: return GetScreenDpi(metrics) / 2.54;
    case CustomScreenUnits::Mm: return GetScreenDpi(metrics) / 25.4;
    case CustomScreenUnits::In: return GetScreenDpi(metrics);
    default: return GetVirtualPixelSize(metrics);
    }
}

} // namespace

double GetScreenDpi(const ScreenMetrics& metrics) {
    // An absent optional compares less than any number, so this one test also covers a missing
    // value.
    if (metrics.ScreenDpi > 0)
        return *metrics.ScreenDpi;
    // The physical density is tried before the logical one. A density of 96 at a device pixel
    // ratio of 2 comes to 192.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Qt counts view pixels, and divides by zero for a monitor that does not tell its size.
        for (const double dpi : {screen->physicalDotsPerInchX(), screen->logicalDotsPerInchX()})
            if (std::isfinite(dpi) && dpi > 0.001)
                return dpi * screen->devicePixelRatio();
    }
    return StandardDpi;
}

double GetDipPixelSize(const ScreenMetrics& metrics) {
    if (metrics.DipPixelSize > 0)
        return *metrics.DipPixelSize;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1;
}

double GetVirtualPixelSize(const ScreenMetrics& metrics) {
    return metrics.VirtualPixelSize ? std::max(*metrics.VirtualPixelSize, MinVirtualPixelSize)
                                    : GetDipPixelSize(metrics);
}

double ConvertPhysicalPixelsToUnits(double pixels, CustomScreenUnits units, const ScreenMetrics& metrics) {
    return pixels / PhysicalPixelsPerUnit(units, metrics);
}

double ConvertUnitsToPhysicalPixels(double length, CustomScreenUnits units, const ScreenMetrics& metrics) {
    return length * PhysicalPixelsPerUnit(units, metrics);
}

double ConvertUnitsToDipPixels(double length, CustomScreenUnits units, const ScreenMetrics& metrics) {
    // With a virtual pixel size of 1.5 and a view pixel size of 2, 2 virtual pixels are 3 physical
    // pixels and 1.5 view pixels.
    return ConvertPhysicalPixelsToDipPixels(ConvertUnitsToPhysicalPixels(length, units, metrics), metrics);
}

double ConvertPhysicalPixelsToDipPixels(double pixels, const ScreenMetrics& metrics) {
    return pixels / GetDipPixelSize(metrics);
}

double ConvertDipPixelsToPhysicalPixels(double dipPixels, const ScreenMetrics& metrics) {
    return dipPixels * GetDipPixelSize(metrics);
}

CustomScreenUnits CustomScreenUnitsExtraToScreenUnits(CustomScreenUnitsExtra units) {
    // The cast goes by number, so both enums must keep their first five values in the same order.
    const bool isScreenUnit = units >= CustomScreenUnitsExtra::PhysicalPixels && units <= CustomScreenUnitsExtra::In;
    return isScreenUnit ? static_cast<CustomScreenUnits>(units) : CustomScreenUnits::VirtualPixels;
}

double ConvertUnitsExtraToDipPixels(double length, CustomScreenUnitsExtra units, const ScreenMetrics& metrics,
                                    std::optional<double> parentDipSize) {
    if (units == CustomScreenUnitsExtra::Percent)
        return parentDipSize.value_or(DefaultParentDipSize) * length / 100;
    return ConvertUnitsToDipPixels(length, CustomScreenUnitsExtraToScreenUnits(units), metrics);
}

double ConvertDipPixelsToUnitsExtra(double dipPixels, CustomScreenUnitsExtra units, const ScreenMetrics& metrics,
                                    std::optional<double> parentDipSize) {
    // Each conversion is a plain factor, so the length of one unit is enough to invert it: with a
    // parent of 800, 1 percent is 8, and 200 view pixels are 25 percent. A parent of zero returns
    // the input unchanged instead of dividing by zero.
    const double dipPixelsPerUnit = ConvertUnitsExtraToDipPixels(1, units, metrics, parentDipSize);
    return dipPixelsPerUnit > 0 ? dipPixels / dipPixelsPerUnit : dipPixels;
}

} // namespace Vistaloom::ScreenUnitsHelper
