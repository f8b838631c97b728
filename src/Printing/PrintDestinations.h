// Where a print can go: a PDF file, always, and the printers of the spooler, with what each offers (papers with their
// printable areas, media types, qualities, colour modes, copies and resolution), and the sending of a finished PDF to
// a printer. The spooler's calls block: they belong on the pool. Any thread.
#pragma once

#include "Printing/PrintOptions.h"
#include "Printing/PrintPage.h"

#include <atomic>
#include <vector>

namespace Vistaloom {

struct PrintPaper {
    /// The standard name, "iso_a4_210x297mm".
    QString Name;
    QString Label;
    /// Portrait, in DIPs.
    Size PageSize;
    /// The unprintable border of the portrait page, in DIPs.
    PrintPageMargin Border;
    bool CanBeBorderless = false;
};

/// A media type: the spooler's keyword, and its text for people.
struct PrintMediaTypeChoice {
    QString Keyword;
    QString Label;
};

struct PrintDestination {
    /// The spooler's queue; empty for a PDF file.
    QString Printer;
    QString Label;
    bool IsDefault = false;
};

/// What a destination offers. A list with one entry fixes the value; an empty list offers only "Default".
struct PrintDestinationCapabilities {
    std::vector<PrintPaper> Papers;
    QString DefaultPaper;
    std::vector<PrintMediaTypeChoice> MediaTypes;
    std::vector<PrintQuality> Qualities;
    std::vector<PrintColorMode> ColorModes;
    int MaxCopies = 1;
    std::uint32_t DpiX = 0;
    std::uint32_t DpiY = 0;
};

namespace PrintDestinations {

/// "Print to a PDF file".
PrintDestination PdfFile();
/// Common papers, the locale's first and by default, without a border, without a resolution.
PrintDestinationCapabilities PdfFileCapabilities();

/// The spooler's printers; none when it cannot be reached.
std::vector<PrintDestination> ListPrinters();
/// Nothing when the printer cannot be asked.
std::optional<PrintDestinationCapabilities> QueryPrinter(const QString& printer);

/// The page that `options` choose, in their orientation.
PrintPageDescription DescribePage(const PrintDestinationCapabilities& capabilities, const CustomPrintOptions& options);

/// Hands the PDF at `pdf` to the printer, with print scaling off. Nothing when the spooler accepted it, else why not.
/// Setting `cancel` stops the sending and withdraws the job.
std::optional<QString> SendPdf(const PrintDestinationChoice& choice, const QString& title,
                               const std::filesystem::path& pdf, const std::atomic<bool>& cancel);

} // namespace PrintDestinations
} // namespace Vistaloom
