// The options of one print job: how each image is rendered, as an export, and how images are sized and laid out on
// the page. The print setup builds one from its components and hands it to the job; print profiles live in memory
// only. Any thread, one at a time.
#pragma once

#include "ExportEngine/Profiles/ExportProfile.h"

#include <qnamespace.h>

namespace Vistaloom {

enum class CustomPrintUnit { Cm = 0, Mm = 1, In = 2 };
enum class PrintImageOutputDimensionsOption { UseWholePage = 0, SpecifySize = 1, SpecifyDpi = 2 };
enum class PrintImageDpiOption { UseImage = 0, SpecifyUniform = 1, SpecifyNonUniform = 2 };
enum class CustomPrintScaleOption { Fit = 0, Fill = 1, Stretch = 2, FitKeepSpace = 3 };
enum class ImagesPerPageOption { One = 0, Max = 1, Specify = 2, MaxDistinct = 3, AllOnOnePage = 4 };
enum class PrintHorizontalAlignment { Left = 0, Center = 1, Right = 2 };
enum class PrintVerticalAlignment { Top = 0, Center = 1, Bottom = 2 };

/// The space kept around an image, in the print setup's unit. A side that is not a number makes the margin unequal to
/// every margin, itself included.
struct CustomPrintMargin {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;

    CustomPrintMargin() = default;
    explicit CustomPrintMargin(double all) : Left(all), Top(all), Right(all), Bottom(all) {}
    CustomPrintMargin(double left, double top, double right, double bottom)
        : Left(left), Top(top), Right(right), Bottom(bottom) {}

    bool operator==(const CustomPrintMargin& other) const {
        return Left == other.Left && Right == other.Right && Top == other.Top && Bottom == other.Bottom;
    }
    /// 17, then for Left, Right, Top and Bottom: times 23 plus the side's hash, wrapping in 32 bits.
    std::int32_t Hash() const;
};

struct PrintSizeProfile {
    CustomPrintUnit Units = CustomPrintUnit::Cm;
    PrintImageOutputDimensionsOption OutputDimensionsOption = PrintImageOutputDimensionsOption::UseWholePage;
    std::optional<double> PrintWidth;
    std::optional<double> PrintHeight;
    PrintImageDpiOption ImageDpiOption = PrintImageDpiOption::UseImage;
    /// X horizontal, Y vertical, in dots per inch.
    std::optional<Point> ImageDpi;
    CustomPrintScaleOption ScaleOption = CustomPrintScaleOption::Fit;
    Vistaloom::ImagesPerPageOption ImagesPerPageOption = Vistaloom::ImagesPerPageOption::One;
    std::int32_t SpecifiedImagesPerPage = 1;
    CustomPrintMargin MinImageMargin;
    PrintHorizontalAlignment HorizontalAlignment = PrintHorizontalAlignment::Center;
    PrintVerticalAlignment VerticalAlignment = PrintVerticalAlignment::Center;
    bool AutoRotateImages = true;
    bool MatchPrinterDpi = false;

    void Load(const PrintSizeProfile& other) { *this = other; }
    /// A margin with a side that is not a number makes a copy unequal; the same record is equal to itself.
    bool IsEqualTo(const PrintSizeProfile& other) const { return &other == this || *this == other; }
    bool operator==(const PrintSizeProfile&) const = default;
};

struct PrintProfile {
    QString Name;
    /// Rendered in the working space, for a page whose luminance is that of paper.
    ExportImageProfile ExportProfile = DefaultExportProfile();
    PrintSizeProfile PrintSize;

    static const PrintProfile& Default();
    static ExportImageProfile DefaultExportProfile();

    void Load(const PrintProfile& other);
    std::shared_ptr<PrintProfile> Clone() const;
    bool IsEqualTo(const PrintProfile& other, bool requireNamesMatch) const;
};

namespace PrintProfileHelper {

Qt::Alignment ToAlignment(PrintHorizontalAlignment alignment);
Qt::Alignment ToAlignment(PrintVerticalAlignment alignment);

} // namespace PrintProfileHelper

/// Lengths of the print setup, which the profile holds in its own unit, and which a job holds in inches.
namespace PrintSetupCoreHelper {

/// Inches per unit; a unit outside the list counts as inches.
double GetScaleFactorToInches(CustomPrintUnit unit);
double ConvertValueToInches(double value, CustomPrintUnit unit);
/// Multiplies a length in `from` to give it in `to`.
double GetScaleFactorForUnits(CustomPrintUnit from, CustomPrintUnit to);

} // namespace PrintSetupCoreHelper

} // namespace Vistaloom
