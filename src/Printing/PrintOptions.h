// The choices of the print dialog, as plain values: those that carry over from one print to the next, the page that
// pagination lays out on, and what Print hands to the sending. Any thread.
#pragma once

#include "Platform/Geometry.h"

#include <QString>

#include <cstdint>
#include <filesystem>

namespace Vistaloom {

enum class PrintOrientation { Portrait = 0, Landscape = 1 };
enum class PrintBordering { Default = 0, Bordered = 1, Borderless = 2 };
/// The spooler's draft, normal and high.
enum class PrintQuality { Default = 0, Draft = 1, Normal = 2, High = 3 };
enum class PrintColorMode { Default = 0, Color = 1, Monochrome = 2 };

struct CustomPrintOptions {
    PrintOrientation Orientation = PrintOrientation::Portrait;
    /// Set once the user chose an orientation other than the proposed one; from then on none is proposed.
    bool UserOrientation = false;
    /// The paper's standard name ("iso_a4_210x297mm"); empty is the destination's default.
    QString MediaSize;
    PrintBordering Bordering = PrintBordering::Default;
    /// The spooler's keyword ("photographic"); empty is the destination's default.
    QString MediaType;
    PrintQuality Quality = PrintQuality::Default;
    PrintColorMode ColorMode = PrintColorMode::Default;

    bool operator==(const CustomPrintOptions&) const = default;
};

/// One page as the destination prints it, in DIPs (96 per inch) in the chosen orientation.
struct PrintPageDescription {
    Size PageSize;
    /// The part of the page that the destination can print on.
    Rect ImageableRect;
    /// The destination's resolution, 0 when it has none.
    std::uint32_t DpiX = 0;
    std::uint32_t DpiY = 0;
};

/// What the user chose when pressing Print.
struct PrintDestinationChoice {
    /// The spooler's queue, or empty for a PDF file.
    QString Printer;
    /// For a PDF file: where it goes.
    std::filesystem::path File;
    CustomPrintOptions Options;
    int Copies = 1;
    /// The page that was laid out for the choice.
    PrintPageDescription Page;
};

} // namespace Vistaloom
