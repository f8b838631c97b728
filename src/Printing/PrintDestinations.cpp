/*
 * Asks the CUPS spooler which printers there are and what each can do, works out the page that a
 * set of options gives, and sends a finished PDF as a print job. Printing to a PDF file needs no
 * spooler, so its papers and colour modes come from a fixed table in the same form as a printer's.
 * DescribePage turns either kind of capabilities into a page size and a printable area, in units
 * of 1/96 inch. The functions that talk to the spooler reset the calling thread's connection first
 * and keep no state here between calls.
 */
#include "Printing/PrintDestinations.h"

#include <QFile>
#include <QLocale>

#include <algorithm>
#include <cmath>

#include <cups/cups.h>
#include <cups/pwg.h>

namespace Vistaloom::PrintDestinations {

namespace {

// CUPS gives lengths in hundredths of a millimetre, 2540 to the inch: an A4 width of 21000 becomes
// about 793.7.
constexpr double DipsPerHundredthMm = 96.0 / 2540.0;

/// One destination of the spooler, and what it says about itself; freed with the object.
class CupsDestination {
public:
    // An unknown printer leaves both pointers null, and a known one that does not answer leaves
    // only the info null. Callers check IsValid before they use either.
    explicit CupsDestination(const QString& printer)
        : dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(), nullptr)) {
        if (dest)
            info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    }
    ~CupsDestination() {
        if (info)
            cupsFreeDestInfo(info);
        if (dest)
            cupsFreeDests(1, dest);
    }
    // A copy would free the same two CUPS objects a second time.
    CupsDestination(const CupsDestination&) = delete;
    CupsDestination& operator=(const CupsDestination&) = delete;

    bool IsValid() const { return dest && info; }
    cups_dest_t* Dest() const { return dest; }
    cups_dinfo_t* Info() const { return info; }
    // Needs a valid destination. The attribute belongs to the destination's info, so it is not
    // freed by the caller and must not be used after this object is gone. Null means that the
    // printer does not report the option.
    ipp_attribute_t* Supported(const char* option) const {
        return cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, option);
    }

private:
    cups_dest_t* dest = nullptr;
    cups_dinfo_t* info = nullptr;
};

/// Each pool thread keeps its own connection to the spooler: this one is to reach the spooler that the environment
/// names now, not the one that the thread met first.
void ConnectAsTheEnvironmentSays() {
    cupsSetServer(nullptr);
}

// Takes millimetres and gives units of 1/96 inch: Letter's 215.9 by 279.4 becomes 816 by 1056. A
// file has no unprintable edge, so the border is left empty.
PrintPaper PdfPaper(const char* name, const char* label, double widthMm, double heightMm) {
    return {QString::fromLatin1(name),
            QString::fromUtf8(label),
            Size(widthMm * 96 / 25.4, heightMm * 96 / 25.4),
            {},
            false};
}

/// The paper's common name ("A4", "4x6"), else the spooler's text for it, else its standard name.
QString PaperLabel(cups_dest_t* dest, cups_dinfo_t* info, cups_size_t& size) {
    // The table entry may exist without a short name, so both are checked before the spooler is
    // asked.
    if (const pwg_media_t* media = pwgMediaForPWG(size.media); media && media->ppd)
        return QString::fromUtf8(media->ppd);
    if (const char* text = cupsLocalizeDestMedia(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size))
        return QString::fromUtf8(text);
    return QString::fromUtf8(size.media);
}

} // namespace

PrintDestination PdfFile() {
    return {QString(), QStringLiteral("Print to a PDF file"), false};
}

PrintDestinationCapabilities PdfFileCapabilities() {
    PrintDestinationCapabilities result;
    result.Papers = {
        PdfPaper("iso_a4_210x297mm", "A4", 210, 297),
        PdfPaper("na_letter_8.5x11in", "Letter", 215.9, 279.4),
        PdfPaper("iso_a3_297x420mm", "A3", 297, 420),
        PdfPaper("iso_a5_148x210mm", "A5", 148, 210),
        PdfPaper("na_legal_8.5x14in", "Legal", 215.9, 355.6),
        PdfPaper("na_ledger_11x17in", "Tabloid", 279.4, 431.8),
        PdfPaper("na_index-4x6_4x6in", "4 × 6 in", 101.6, 152.4),
        PdfPaper("na_5x7_5x7in", "5 × 7 in", 127, 177.8),
        PdfPaper("om_small-photo_100x150mm", "10 × 15 cm", 100, 150),
    };
    // The index relies on the order of the table above: A4 is first and Letter second.
    const bool usesLetter = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
    result.DefaultPaper = result.Papers[usesLetter ? 1 : 0].Name;
    result.ColorModes = {PrintColorMode::Color, PrintColorMode::Monochrome};
    return result;
}

std::vector<PrintDestination> ListPrinters() {
    ConnectAsTheEnvironmentSays();
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<PrintDestination> result;
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& dest = dests[i];
        // An instance is a saved set of options for a queue that is also listed without one, so
        // listing it would show the same printer twice.
        if (dest.instance)
            continue;
        const char* info = cupsGetOption("printer-info", dest.num_options, dest.options);
        const QString name = QString::fromUtf8(dest.name);
        // The description is what the user reads, and the queue name stands in when it is missing
        // or empty. The name itself is kept as the key for QueryPrinter and SendPdf.
        result.push_back({name, info && *info ? QString::fromUtf8(info) : name, dest.is_default != 0});
    }
    cupsFreeDests(count, dests);
    return result;
}

// Gives nothing when the printer is unknown or does not answer. An attribute that the printer
// leaves out is no failure: the matching part of the result keeps its initial value.
std::optional<PrintDestinationCapabilities> QueryPrinter(const QString& printer) {
    ConnectAsTheEnvironmentSays();
    const CupsDestination destination(printer);
    if (!destination.IsValid())
        return std::nullopt;
    cups_dest_t* dest = destination.Dest();
    cups_dinfo_t* info = destination.Info();
    PrintDestinationCapabilities result;

    const int mediaCount = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
    for (int i = 0; i < mediaCount; ++i) {
        cups_size_t size{};
        if (!cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size))
            continue;
        const QString name = QString::fromUtf8(size.media);
        // CUPS has no flag for this in the size itself: a borderless size is one whose four
        // margins are all zero.
        const bool borderless = size.left == 0 && size.right == 0 && size.top == 0 && size.bottom == 0;
        // The spooler may list one paper several times with different margins. They are merged by
        // name into one entry, which gathers the border from the listings with margins and the
        // borderless ability from any of them.
        auto paper = std::ranges::find(result.Papers, name, &PrintPaper::Name);
        if (paper == result.Papers.end()) {
            result.Papers.push_back({name,
                                     PaperLabel(dest, info, size),
                                     Size(size.width * DipsPerHundredthMm, size.length * DipsPerHundredthMm),
                                     {},
                                     false});
            paper = result.Papers.end() - 1;
        }
        if (borderless) {
            paper->CanBeBorderless = true;
        } else {
            // A listing with margins does not say whether the paper can also go without, so the
            // borderless variant is asked for by name. The margins of the answer are checked as
            // well, because the match may still have some. The query is skipped once the paper is
            // known to be borderless.
            cups_size_t edgeless{};
            paper->CanBeBorderless =
                paper->CanBeBorderless ||
                (cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, dest, info, size.media, CUPS_MEDIA_FLAGS_BORDERLESS,
                                        &edgeless) &&
                 edgeless.left == 0 && edgeless.right == 0 && edgeless.top == 0 && edgeless.bottom == 0);
            paper->Border = {size.left * DipsPerHundredthMm, size.top * DipsPerHundredthMm,
                             size.right * DipsPerHundredthMm, size.bottom * DipsPerHundredthMm};
        }
    }
    // Without a default the name stays as it was, and DescribePage falls back to the first paper.
    if (cups_size_t size{}; cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size))
        result.DefaultPaper = QString::fromUtf8(size.media);

    if (ipp_attribute_t* types = destination.Supported("media-type")) {
        for (int i = 0; i < ippGetCount(types); ++i) {
            const char* keyword = ippGetString(types, i, nullptr);
            if (!keyword)
                continue;
            const char* label = cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, dest, info, "media-type", keyword);
            result.MediaTypes.push_back({QString::fromUtf8(keyword), QString::fromUtf8(label ? label : keyword)});
        }
    }
    if (ipp_attribute_t* qualities = destination.Supported("print-quality")) {
        for (int i = 0; i < ippGetCount(qualities); ++i) {
            const int value = ippGetInteger(qualities, i);
            // Moves the IPP values, which run from draft to high, to a scale that starts at 1:
            // draft becomes 1, normal 2 and high 3. SendPdf does the reverse, so the two must
            // change together. Values outside the range are skipped.
            if (value >= IPP_QUALITY_DRAFT && value <= IPP_QUALITY_HIGH)
                result.Qualities.push_back(static_cast<PrintQuality>(value - IPP_QUALITY_DRAFT + 1));
        }
    }
    if (ipp_attribute_t* modes = destination.Supported("print-color-mode")) {
        for (int i = 0; i < ippGetCount(modes); ++i) {
            const QString mode = QString::fromUtf8(ippGetString(modes, i, nullptr));
            // Other keywords, such as an automatic mode, have no counterpart here and are left
            // out.
            if (mode == u"color")
                result.ColorModes.push_back(PrintColorMode::Color);
            else if (mode == u"monochrome")
                result.ColorModes.push_back(PrintColorMode::Monochrome);
        }
    }
    if (ipp_attribute_t* copies = destination.Supported("copies")) {
        int upper = 1;
        ippGetRange(copies, 0, &upper);
        // At least one copy is possible, even if the reported range is empty or cannot be read.
        result.MaxCopies = std::max(1, upper);
    }
    // The default resolution is the one a job gets when it asks for none, as SendPdf's jobs do.
    // The first supported one is only a substitute.
    ipp_attribute_t* resolution = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution");
    if (!resolution)
        resolution = destination.Supported("printer-resolution");
    if (resolution && ippGetValueTag(resolution) == IPP_TAG_RESOLUTION) {
        int y = 0;
        ipp_res_t units = IPP_RES_PER_INCH;
        const int x = ippGetResolution(resolution, 0, &y, &units);
        // A resolution per centimetre is turned into one per inch: 118 per centimetre gives
        // 299.72, rounded to 300.
        const double perInch = units == IPP_RES_PER_CM ? 2.54 : 1.0;
        result.DpiX = static_cast<std::uint32_t>(std::max(0.0, std::nearbyint(x * perInch)));
        result.DpiY = static_cast<std::uint32_t>(std::max(0.0, std::nearbyint(y * perInch)));
    }
    return result;
}

// Looks for the chosen paper, then the printer's default, then takes the first, so a paper
// remembered from another printer does no harm. Margins and resolution are then turned along with
// the page for landscape.
PrintPageDescription DescribePage(const PrintDestinationCapabilities& capabilities, const CustomPrintOptions& options) {
    if (capabilities.Papers.empty()) {
        // A printer that names no paper, or could not be asked, still gets a page to print on: the locale's.
        PrintDestinationCapabilities common = PdfFileCapabilities();
        common.DpiX = capabilities.DpiX;
        common.DpiY = capabilities.DpiY;
        // The call goes only one level deep, because the PDF papers are never empty. The printer's
        // own resolution is kept.
        return DescribePage(common, options);
    }
    const auto& papers = capabilities.Papers;
    auto paper = std::ranges::find(papers, options.MediaSize.isEmpty() ? capabilities.DefaultPaper : options.MediaSize,
                                   &PrintPaper::Name);
    if (paper == papers.end())
        paper = std::ranges::find(papers, capabilities.DefaultPaper, &PrintPaper::Name);
    if (paper == papers.end() && !papers.empty())
        paper = papers.begin();
    PrintPageDescription page;
    page.DpiX = capabilities.DpiX;
    page.DpiY = capabilities.DpiY;
    if (paper == papers.end())
        return page;
    // Borderless is a wish: a paper that cannot do it keeps its normal margins.
    PrintPageMargin border =
        options.Bordering == PrintBordering::Borderless && paper->CanBeBorderless ? PrintPageMargin{} : paper->Border;
    Size size = paper->PageSize;
    if (options.Orientation == PrintOrientation::Landscape) {
        // The paper turned a quarter clockwise: its left edge goes to the top.
        size = Size(size.Height, size.Width);
        // The order is left, top, right, bottom. Portrait margins of 1, 2, 3, 4 become 4, 1, 2, 3:
        // the old bottom is now on the left and the old left on top.
        border = {border.Bottom, border.Left, border.Top, border.Right};
        std::swap(page.DpiX, page.DpiY);
    }
    page.PageSize = size;
    // Margins wider than the paper give an empty area, not a negative one.
    page.ImageableRect = Rect(border.Left, border.Top, std::max(0.0, size.Width - border.Left - border.Right),
                              std::max(0.0, size.Height - border.Top - border.Bottom));
    return page;
}

// Returns nothing on success, else the reason for the user. The steps depend on each other:
// options, job, document, data, finish. The call blocks until the spooler has answered, so it
// belongs on a pool thread.
std::optional<QString> SendPdf(const PrintDestinationChoice& choice, const QString& title,
                               const std::filesystem::path& pdf, const std::atomic<bool>& cancel) {
    ConnectAsTheEnvironmentSays();
    const CupsDestination destination(choice.Printer);
    if (!destination.IsValid())
        return QString::fromUtf8(cupsLastErrorString());
    cups_dest_t* dest = destination.Dest();
    cups_dinfo_t* info = destination.Info();

    int count = 0;
    cups_option_t* options = nullptr;
    const auto add = [&](const char* name, const QByteArray& value) {
        // CUPS copies the name and value, so temporaries may be passed. Adding may move the array,
        // so both the count and the pointer are updated each time.
        count = cupsAddOption(name, value.constData(), count, &options);
    };
    // The pages are already laid out for the paper, and scaling by the spooler would shift sizes
    // and margins.
    add("print-scaling", "none");
    if (choice.Copies > 1)
        add("copies", QByteArray::number(choice.Copies));
    const CustomPrintOptions& chosen = choice.Options;
    if (!chosen.MediaSize.isEmpty()) {
        // The paper by its name, which a queue with a PPD maps onto its page size; borderless adds the margins of
        // zero that only a media collection can say.
        add("media", chosen.MediaSize.toUtf8());
        cups_size_t size{};
        if (chosen.Bordering == PrintBordering::Borderless &&
            cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, dest, info, chosen.MediaSize.toUtf8().constData(),
                                   CUPS_MEDIA_FLAGS_BORDERLESS, &size))
            count = cupsAddDestMediaOptions(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_BORDERLESS, &size, count,
                                            &options);
    }
    if (!chosen.MediaType.isEmpty())
        add("media-type", chosen.MediaType.toUtf8());
    if (chosen.Quality != PrintQuality::Default)
        add("print-quality", QByteArray::number(static_cast<int>(chosen.Quality) - 1 + IPP_QUALITY_DRAFT));
    if (chosen.ColorMode != PrintColorMode::Default)
        add("print-color-mode", chosen.ColorMode == PrintColorMode::Color ? "color" : "monochrome");

    const QByteArray name = title.toUtf8();
    int job = 0;
    const ipp_status_t created =
        cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest, info, &job, name.constData(), count, options);
    cupsFreeOptions(count, options);
    // Statuses up to this one are successes, including those where the printer ignored or replaced
    // some options. A job number is needed as well, since the document is sent to it.
    if (created > IPP_STATUS_OK_CONFLICTING || job <= 0)
        return QString::fromUtf8(cupsLastErrorString());

    // For a failure after the job exists: without the cancel, an incomplete job would stay in the
    // queue. The reason is read first, because the two calls after it replace CUPS's last error.
    const auto withdraw = [&] {
        const QString reason = QString::fromUtf8(cupsLastErrorString());
        cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, info);
        cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, job);
        return reason;
    };
    QFile file(QString::fromStdString(pdf.string()));
    if (!file.open(QIODevice::ReadOnly))
        return withdraw();
    if (cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest, info, job, name.constData(), CUPS_FORMAT_PDF, 0, nullptr, 1) !=
        HTTP_STATUS_CONTINUE)
        return withdraw();
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1 << 16);
        // The cancel flag is read before each block of at most 64 KiB, so a stop takes effect
        // between blocks. An empty read before the end of the file is a read error and withdraws
        // the job too.
        if (cancel.load() || chunk.isEmpty() ||
            cupsWriteRequestData(CUPS_HTTP_DEFAULT, chunk.constData(), static_cast<std::size_t>(chunk.size())) !=
                HTTP_STATUS_CONTINUE)
            return withdraw();
    }
    // The spooler gives its verdict on the document only here, so data that was written without
    // error can still be refused.
    if (cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, info) > IPP_STATUS_OK_CONFLICTING)
        return QString::fromUtf8(cupsLastErrorString());
    return std::nullopt;
}

} // namespace Vistaloom::PrintDestinations
