// Print jobs for tests: images whose renderer scales a picture made in memory, on the pool, as a real one renders,
// and the reading back of a PDF with poppler's tools.
#pragma once

#include "Printing/PrintJob.h"

#include <QStringList>

#include <atomic>
#include <filesystem>

namespace Vistaloom::Testing {

/// Four quadrants, red, green, blue and yellow from the top left clockwise, so that mirroring and turns show.
QImage QuadrantPicture(int width, int height);

class TestRenderer : public IPrintImageRenderer {
public:
    explicit TestRenderer(QImage picture, bool fails = false) : picture(std::move(picture)), fails(fails) {}

    /// A failure gives FailureReason as its reason.
    Task<RenderedPrintImage> Render(std::optional<std::uint32_t> width, std::optional<std::uint32_t> height,
                                    CancellationToken cancellation) const override;

    static inline const QString FailureReason = QStringLiteral("The file is damaged.");

    /// The sizes asked for, in order.
    mutable std::vector<QSize> Requests;

private:
    static Task<RenderedPrintImage> RunPool(QImage source, QSize size, bool fails, CancellationToken cancellation);

    QImage picture;
    bool fails;
};

/// An image of `width` x `height` pixels that renders the quadrant picture, or fails to; `name` is what a failure
/// names.
CustomPrintJobImage QuadrantImage(int width, int height, bool fails = false, QString name = {});
/// Pixels that no encoder can shrink much, the same on every run: a document of them is as large as a photo's.
CustomPrintJobImage NoiseImage(int width, int height);

struct PdfImage {
    int Width = 0;
    int Height = 0;
    QString Encoding;
    int PpiX = 0;
};

struct PdfReading {
    int Pages = 0;
    /// Points, of the first page.
    QSizeF PageSize;
    std::vector<PdfImage> Images;
};

/// pdfinfo and pdfimages -list.
PdfReading ReadPdf(const std::filesystem::path& pdf);
/// One page painted by pdftoppm at `dpi`.
QImage RasterizePdfPage(const std::filesystem::path& pdf, int page, int dpi);

} // namespace Vistaloom::Testing
