/*
 * Makes the images that print tests hand to a job, and reads back the PDF that comes out of it. A
 * picture is painted in memory and wrapped in a TestRenderer; Render settles the size on the
 * caller's thread and leaves the scaling to the pool. The reading half starts poppler's programs
 * through Run and turns their text or PNG into values that a test can compare.
 */
#include "Support/Printing/TestPrintJobs.h"

#include "Platform/Pool.h"
#include "Support/TemporaryFolder.h"

#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

#include <random>

namespace Vistaloom::Testing {

namespace {

// Gives only the standard output. The exit code is not looked at, so a program that cannot start
// gives an empty string, and the readers below then keep their defaults.
QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// The right and bottom quadrants take the odd pixel: a width of 5 is split into 2 and 3. Together
// the four cover the whole picture, which matters because a new QImage holds undefined pixels.
QImage QuadrantPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    const int halfWidth = width / 2, halfHeight = height / 2;
    painter.fillRect(0, 0, halfWidth, halfHeight, Qt::red);
    painter.fillRect(halfWidth, 0, width - halfWidth, halfHeight, Qt::green);
    painter.fillRect(halfWidth, halfHeight, width - halfWidth, height - halfHeight, Qt::blue);
    painter.fillRect(0, halfHeight, halfWidth, height - halfHeight, Qt::yellow);
    return picture;
}

// No coroutine itself, so the size is settled and recorded at the call, whatever becomes of the
// task.
Task<RenderedPrintImage> TestRenderer::Render(std::optional<std::uint32_t> width, std::optional<std::uint32_t> height,
                                              CancellationToken cancellation) const {
    const QSize full = picture.size();
    // A side longer than the picture's counts as not given, so nothing is scaled up by it. For a
    // picture of 400 x 300, a request of 800 x 150 keeps only the height and gives 200 x 150.
    const auto within = [](std::optional<std::uint32_t> side, int limit) {
        return side && static_cast<int>(*side) <= limit ? side : std::nullopt;
    };
    width = within(width, full.width());
    height = within(height, full.height());
    QSize size = full;
    // A missing side follows from the picture's proportions and is at least 1: 1000 x 2 at a width
    // of 100 would round to a height of 0.
    if (width && height)
        size = QSize(static_cast<int>(*width), static_cast<int>(*height));
    else if (width)
        size = QSize(static_cast<int>(*width), std::max(1, qRound(*width * double(full.height()) / full.width())));
    else if (height)
        size = QSize(std::max(1, qRound(*height * double(full.width()) / full.height())), static_cast<int>(*height));
    Requests.push_back(size);
    return RunPool(picture, size, fails, std::move(cancellation));
}

// Static and with its parameters by value, so the coroutine holds all it needs and does not reach
// back into the renderer.
Task<RenderedPrintImage> TestRenderer::RunPool(QImage source, QSize size, bool fails, CancellationToken cancellation) {
    co_return co_await RunOnPool([source, size, fails, cancellation]() -> RenderedPrintImage {
        // Looked at once, before the work. A cancelled render has neither picture nor reason,
        // which tells it from a failed one.
        if (cancellation.IsCancellationRequested())
            return {};
        if (fails)
            return {nullptr, FailureReason};
        // The fast transformation takes the nearest pixel without blending, so the quadrants keep
        // their pure colours at their edges.
        return {std::make_shared<const QImage>(source.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation)), {}};
    });
}

CustomPrintJobImage QuadrantImage(int width, int height, bool fails, QString name) {
    CustomPrintJobImage image;
    image.Name = std::move(name);
    image.Renderer = std::make_shared<TestRenderer>(QuadrantPicture(width, height), fails);
    image.ImageSize = Size(width, height);
    return image;
}

CustomPrintJobImage NoiseImage(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    // The fixed seed makes the pixels repeatable, as the standard lays down the numbers of
    // mt19937.
    std::mt19937 random(1);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xFF000000U | (random() & 0xFFFFFFU);
    }
    CustomPrintJobImage image;
    image.Renderer = std::make_shared<TestRenderer>(std::move(picture));
    image.ImageSize = Size(width, height);
    return image;
}

PdfReading ReadPdf(const std::filesystem::path& pdf) {
    PdfReading reading;
    const QString path = QString::fromStdString(pdf.string());
    const QString info = Run(QStringLiteral("pdfinfo"), {path});
    if (const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info); pages.hasMatch())
        reading.Pages = pages.captured(1).toInt();
    if (const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
        size.hasMatch())
        reading.PageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    const QStringList lines = Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}).split(u'\n');
    // The first two lines are the table's heading and its rule. Rows of other types, such as soft
    // masks, are passed over.
    for (const QString& line : lines.mid(2)) {
        const QStringList fields = line.simplified().split(u' ');
        if (fields.size() < 14 || fields[2] != u"image")
            continue;
        reading.Images.push_back({fields[3].toInt(), fields[4].toInt(), fields[8], fields[12].toInt()});
    }
    return reading;
}

QImage RasterizePdfPage(const std::filesystem::path& pdf, int page, int dpi) {
    TemporaryFolder folder;
    const QString stem = QString::fromStdString((folder / "page").string());
    // With -singlefile the output is the stem plus ".png", with no page number to work out. If no
    // file is written, the image returned is null.
    Run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
         QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"),
         QString::fromStdString(pdf.string()), stem});
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

} // namespace Vistaloom::Testing
