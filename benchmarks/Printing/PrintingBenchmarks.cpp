// Printing: paginating 1,000 photos without reading a pixel; ten photos, one to a page, to a PDF file through the
// dialog, against rendering and writing their images alone and against the size of their JPEG files; the first
// preview and the repaint after a new paper.
#include "Platform/Pool.h"
#include "Printing/CustomPrinter.h"
#include "Printing/PrintDialog.h"
#include "Printing/PrintPagination.h"
#include "Support/EventLoopHold.h"
#include "Support/LargePhoto.h"
#include "Support/Printing/TestPrintJobs.h"
#include "Support/Seconds.h"
#include "Support/Workspace/TestWorkspace.h"

#include <QComboBox>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

namespace Vistaloom::Testing {
namespace {

/// Renders the large photo at the size asked for, on the pool, and counts its calls.
class PhotoRenderer : public IPrintImageRenderer {
public:
    // Chooses the output size here and leaves the scaling to the pool, so the caller's thread does
    // only the bookkeeping.
    Task<RenderedPrintImage> Render(std::optional<std::uint32_t> width, std::optional<std::uint32_t> height,
                                    CancellationToken) const override {
        ++Calls;
        const QSize full = LargePhotoPixels().size();
        QSize size = full;
        // Only a width below the photo's own shrinks it; without a width, or with a larger one,
        // the full size is used and the height is ignored. If a 6000 by 4000 photo is asked for at
        // width 1500 without a height, it becomes 1500 by 1000.
        if (width && static_cast<int>(*width) < full.width())
            size = QSize(static_cast<int>(*width),
                         height ? static_cast<int>(*height) : qRound(*width * double(full.height()) / full.width()));
        LastSize = size;
        return RunOnPoolTask(size);
    }

    // Static and free of the counters, so that RenderAndWriteAlone can do the same pixel work
    // without changing Calls or LastSize.
    static std::shared_ptr<const QImage> Scaled(QSize size) {
        const QImage& full = LargePhotoPixels();
        // At full size the pixels are copied in full. A plain QImage assignment would share them
        // and make that render look almost free.
        return std::make_shared<const QImage>(
            size == full.size() ? full.copy() : full.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }

    // Mutable because Render is const; PaginateThousandPhotos reads it to show whether paginating
    // rendered anything.
    mutable std::atomic<int> Calls = 0;
    /// The size of the latest render.
    mutable QSize LastSize;

private:
    // Takes the size by value and uses no member, so the work waiting on the pool doesn't depend
    // on the renderer staying alive.
    static Task<RenderedPrintImage> RunOnPoolTask(QSize size) {
        co_return RenderedPrintImage{co_await RunOnPool([size] { return Scaled(size); }), {}};
    }
};

// Gives the job the photo's size up front, so that a layout can be worked out without calling the
// renderer. The images made with one renderer share its counters.
CustomPrintJobImage PhotoImage(const std::shared_ptr<PhotoRenderer>& renderer) {
    CustomPrintJobImage image;
    image.Renderer = renderer;
    const QSize size = LargePhotoPixels().size();
    image.ImageSize = Size(size.width(), size.height());
    return image;
}

void PaginateThousandPhotos(benchmark::State& state) {
    const auto renderer = std::make_shared<PhotoRenderer>();
    CustomPrintJob job;
    for (int i = 0; i < 1000; ++i)
        job.Images.push_back(PhotoImage(renderer));
    // Leaves the number of images per page unset, so the job itself asks for no fixed count.
    job.DesiredImagesPerPage.reset();
    // At 96 units to the inch, 816 by 1056 is 8.5 by 11 inches. The second rectangle covers the
    // whole page, so no margin is taken off.
    const PrintPageDescription letter{Size(816, 1056), Rect(0, 0, 816, 1056), 600, 600};
    for (auto _ : state) {
        double seconds = 0;
        std::size_t pages = 0;
        seconds = Seconds([&] { pages = PrintPagination::UpdatePrintPages(job, {letter, false, {}}).size(); });
        benchmark::DoNotOptimize(pages);
        state.counters["ms"] = seconds * 1000;
        // The count runs on over all iterations, as they share one renderer. It stays 0 only if no
        // pagination has rendered an image.
        state.counters["pixels_read"] = renderer->Calls.load();
    }
}
BENCHMARK(PaginateThousandPhotos)->Iterations(3)->Unit(benchmark::kMillisecond);

/// Each image rendered at `size` and written alone, as one page of its own PDF.
double RenderAndWriteAlone(const TemporaryFolder& folder, int count, QSize size) {
    // Works through the images one after another on the calling thread, which gives TenPhotosToPdf
    // a baseline without the dialog, the job or the pool.
    return Seconds([&] {
        for (int i = 0; i < count; ++i) {
            const auto pixels = PhotoRenderer::Scaled(size);
            // Declared before the painter, so it is destroyed after it: the painter ends its page
            // while the writer still exists. Both go at the end of each pass, so finishing the
            // file is timed too.
            QPdfWriter writer(QString::fromStdString((folder / ("alone" + std::to_string(i) + ".pdf")).string()));
            writer.setResolution(96);
            // Compressed as the print compresses a photograph.
            QPainter painter(&writer);
            // At 96 dots to the inch, this area is 6.25 by about 4.17 inches, whatever number of
            // pixels the image has.
            painter.drawImage(QRectF(0, 0, 600, 400), *pixels);
        }
    });
}

void TenPhotosToPdf(benchmark::State& state) {
    for (auto _ : state) {
        TestWorkspace app;
        CustomPrinter& printer = CustomPrinter::Of(app.Workspace);
        const auto renderer = std::make_shared<PhotoRenderer>();
        auto job = std::make_shared<CustomPrintJob>();
        job->Name = "10 images";
        for (int i = 0; i < 10; ++i)
            job->Images.push_back(PhotoImage(renderer));
        bool isDone = false;
        // Progress can be reported several times. The "or" keeps the flag set once a final state
        // has been seen, whatever is reported afterwards.
        QObject::connect(
            &printer, &CustomPrinter::PrintProgressChanged, &app.Workspace,
            [&](auto, CustomPrintProgress progress, int, int) { isDone = isDone || IsFinalPrintProgress(progress); });
        printer.Print(job);
        // The dialog may not exist yet when Print returns, so the pointer is tested before the
        // dialog is asked whether it is shown.
        if (!WaitUntil([&] { return printer.CurrentDialog() && printer.CurrentDialog()->IsShown(); }))
            state.SkipWithError("The dialog did not open.");
        PrintDialog& dialog = *printer.CurrentDialog();
        (void)WaitUntil([&] { return dialog.ShownPageLayout() && dialog.ShownPageLayout()->Images.at(0).Pixels; });
        Click(dialog, "Print");
        // The clock starts after the click and before the file picker is answered, so opening the
        // dialog and its preview are left out.
        const auto start = std::chrono::steady_clock::now();
        AnswerFilePicker(app.Folder / "10 images.pdf");
        // Runs the event loop until the print reports its end, and notes how long the interface
        // was held in the meantime.
        const EventLoopHolds holds = RunUntilMeasured([&] { return isDone; });
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // At the size that the print rendered them.
        const double alone = RenderAndWriteAlone(app.Folder, 10, renderer->LastSize);
        state.counters["pixels_per_page"] = renderer->LastSize.width() * double(renderer->LastSize.height());
        state.counters["ms"] = seconds * 1000;
        state.counters["alone_ms"] = alone * 1000;
        // 3 seconds for the print against 2 for the images alone gives 1.5.
        state.counters["times_alone"] = seconds / alone;
        // Against the photos as a camera stores them.
        state.counters["times_files"] = double(std::filesystem::file_size(app.Folder / "10 images.pdf")) /
                                        (10.0 * double(std::filesystem::file_size(LargePhoto())));
        // The thread's own time is reported, as it leaves out the waits for a core on a busy
        // machine.
        state.counters["longest_hold_thread_ms"] = holds.ThreadMilliseconds;
    }
}
BENCHMARK(TenPhotosToPdf)->Iterations(1)->Unit(benchmark::kMillisecond);

void PreviewAndNewPaper(benchmark::State& state) {
    for (auto _ : state) {
        TestWorkspace app({1600, 1000});
        CustomPrinter& printer = CustomPrinter::Of(app.Workspace);
        auto job = std::make_shared<CustomPrintJob>();
        job->Name = "beach.jpg";
        job->Images.push_back(PhotoImage(std::make_shared<PhotoRenderer>()));
        // Counts the previews, so that the first one and the one after the new paper can be told
        // apart.
        int rendered = 0;
        const auto start = std::chrono::steady_clock::now();
        printer.Print(job);
        (void)WaitUntil([&] { return printer.CurrentDialog() != nullptr; });
        PrintDialog& dialog = *printer.CurrentDialog();
        // Connected as soon as the dialog exists, because a signal sent earlier is not repeated
        // and the wait for the first preview would miss it.
        QObject::connect(&dialog, &PrintDialog::PreviewRendered, &app.Workspace, [&] { ++rendered; });
        (void)WaitUntil([&] { return rendered == 1; });
        // Runs from the call of Print, so it includes opening the dialog.
        const double first = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Times the choice of the paper together with the wait for the second preview; the count
        // stands at 1 when it starts.
        const double paper = Seconds([&] {
            Choose(Find<QComboBox>(dialog, "Paper size"), "A3");
            (void)WaitUntil([&] { return rendered == 2; });
        });
        state.counters["first_page_ms"] = first * 1000;
        state.counters["new_paper_ms"] = paper * 1000;
    }
}
BENCHMARK(PreviewAndNewPaper)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom::Testing
