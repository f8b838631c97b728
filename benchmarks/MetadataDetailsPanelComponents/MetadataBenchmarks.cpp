// Reading a photo's metadata through a warm worker, one page of a long TIFF, the catalogue's first use and the row of a
// large maker note.
#include "Imaging/Metadata/Reader/ImageMetadataReaderExtra.h"
#include "MetadataDetailsPanelComponents/ImageMetadataBlockTree.h"
#include "Support/LargePhoto.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/Media/MetadataFixtures.h"
#include "Support/Media/TiffBuilder.h"
#include "Support/TemporaryFolder.h"

#include <QFile>

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Vistaloom::Testing {
namespace {

using Clock = std::chrono::steady_clock;

void ReadBothParts(const std::filesystem::path& file, std::uint32_t frame) {
    const auto reader = ImageMetadataReaderExtra::Create(MediaInput::Open(file));
    reader->InitializeReader();
    benchmark::DoNotOptimize(reader->GetFrameMetadataBlockCount(frame));
}

/// The 24-megapixel photo with a camera's EXIF, Photoshop and XMP blocks, from the request to both parts.
void CameraJpegMetadata(benchmark::State& state) {
    QFile photo(QString::fromStdString(LargePhoto(1).string()));
    photo.open(QIODevice::ReadOnly);
    const TemporaryFolder folder;
    const auto file = folder.Write("camera.jpg", photo.readAll().toStdString().insert(2, CameraMetadataSegments()));
    ReadBothParts(file, 0);
    for ([[maybe_unused]] auto _ : state)
        ReadBothParts(file, 0);
}
BENCHMARK(CameraJpegMetadata)->UseRealTime()->Unit(benchmark::kMillisecond);

/// The last page of a TIFF of 1,000 small pages.
void TiffPageMetadata(benchmark::State& state) {
    using B = TiffBuilder;
    B builder;
    std::uint32_t next = 0;
    const std::uint32_t pixels = builder.AddData("x");
    for (int page = 0; page < 1000; ++page)
        next = builder.AddDirectory({{256, B::Longs({1})},
                                     {257, B::Longs({1})},
                                     {258, B::Shorts({8})},
                                     {262, B::Shorts({1})},
                                     {273, B::Longs({pixels})},
                                     {279, B::Longs({1})},
                                     {305, B::Text("Scanner")}},
                                    next);
    const TemporaryFolder folder;
    const auto file = folder.Write("pages.tif", builder.Finish(next));
    ReadBothParts(file, 999);
    for ([[maybe_unused]] auto _ : state)
        ReadBothParts(file, 999);
}
BENCHMARK(TiffPageMetadata)->UseRealTime()->Unit(benchmark::kMillisecond);

/// In a fresh process each time, since the tables are built once per process.
void CatalogueFirstUse(benchmark::State& state) {
    for ([[maybe_unused]] auto _ : state) {
        int ends[2];
        if (pipe(ends) != 0)
            state.SkipWithError("No pipe.");
        const pid_t child = fork();
        if (child == 0) {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(
                MetadataDisplayHelper::GetMetadataItemInfo(CustomMetadataSubBlockFormat::Exif, 274U));
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            [[maybe_unused]] const auto written = write(ends[1], &seconds, sizeof(seconds));
            _exit(0);
        }
        double seconds = 0;
        [[maybe_unused]] const auto read = ::read(ends[0], &seconds, sizeof(seconds));
        waitpid(child, nullptr, 0);
        close(ends[0]);
        close(ends[1]);
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(CatalogueFirstUse)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

/// A maker note of 1 MB, written out within the panel's limits.
void MakerNoteRow(benchmark::State& state) {
    const QByteArray note(1 << 20, '\x5A');
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(MetadataDetailsControllerSharedHelper::CreateMetadataItemViewModelFromData(
            CustomMetadataSubBlockFormat::Exif, 37500U, {}, note));
}
BENCHMARK(MakerNoteRow)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom::Testing
