// Writing metadata into large files on a memory file system, with a warm worker: a title and a turn on a camera JPEG,
// a title on page 50 of a 100-page TIFF of 500 MB and on an MP4 of 1 GB, each of the last two against one copy of the
// file.
#include "ExportEngine/ModifyImageMetadataHelper.h"
#include "ExportEngine/ModifyVideoMetadataHelper.h"
#include "Support/LargePhoto.h"
#include "Support/Media/FormatFixtures.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/Media/MetadataFixtures.h"
#include "Support/Seconds.h"

#include <QFile>

#include <cmath>
#include <fstream>

#include <benchmark/benchmark.h>

namespace Vistaloom::Testing {
namespace {

/// On a memory file system, as the targets are stated; removed at the end.
class MemoryFolder {
public:
    MemoryFolder() : path(std::filesystem::path("/dev/shm") / ("vistaloom-metadata-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~MemoryFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path operator/(const std::string& name) const { return path / name; }

private:
    std::filesystem::path path;
};

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

/// The photo with a camera's metadata, and a camera's larger preview in APP2 segments after it: 10 MB in all.
std::string CameraPhoto() {
    QFile photo(QString::fromStdString(LargePhoto().string()));
    photo.open(QIODevice::ReadOnly);
    std::string bytes = photo.readAll().toStdString();
    std::string segments = CameraMetadataSegments();
    for (std::size_t total = bytes.size() + segments.size(); total < std::size_t{10} << 20; total += 65'000)
        segments += JpegSegment('\xE2', "MPF" + std::string(64'990, '\x33'));
    return bytes.insert(2, segments);
}

double CopySeconds(const std::filesystem::path& file, const std::filesystem::path& copy) {
    return Seconds([&] { std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing); });
}

void TitleOnCameraJpeg(benchmark::State& state) {
    const MemoryFolder folder;
    const auto file = folder / "photo.jpg";
    WriteFile(file, CameraPhoto());
    int count = 0;
    ModifyImageMetadataHelper::ModifyImageMetadata(file, file, {.ToSet = {{"System.Title", QString("Warm")}}}, true);
    for ([[maybe_unused]] auto _ : state) {
        const MetadataChanges changes{.ToSet = {{"System.Title", QString("Harbour %1").arg(++count)}}};
        const double time = Seconds([&] { ModifyImageMetadataHelper::ModifyImageMetadata(file, file, changes, true); });
        state.SetIterationTime(time);
    }
    state.counters["megabytes"] = static_cast<double>(std::filesystem::file_size(file)) / (1 << 20);
}

void OrientationInPlace(benchmark::State& state) {
    const MemoryFolder folder;
    const auto file = folder / "photo.jpg";
    WriteFile(file, CameraPhoto());
    for ([[maybe_unused]] auto _ : state) {
        const double time =
            Seconds([&] { ModifyImageMetadataHelper::ModifyImageMetadataRotationInPlace(file, {.Rotation = 90}); });
        state.SetIterationTime(time);
    }
}

void TitleOnTiffPage(benchmark::State& state) {
    const MemoryFolder folder;
    const auto file = folder / "pages.tif";
    {
        // 100 pages of 5 MB each.
        const TiffPage page{.Size = {1292, 1292}, .Blocks = {std::string(std::size_t{1292} * 1292 * 3, '\x5A')}};
        WriteFile(file, MakeTiff(std::vector<TiffPage>(100, page)));
    }
    double best = INFINITY, copy = INFINITY;
    int count = 0;
    for ([[maybe_unused]] auto _ : state) {
        const MetadataChanges changes{.ToSet = {{"System.Title", QString("Page %1").arg(++count)}}, .FrameIndex = 49};
        const double time = Seconds([&] { ModifyImageMetadataHelper::ModifyImageMetadata(file, file, changes, true); });
        state.SetIterationTime(time);
        best = std::min(best, time);
        copy = std::min(copy, CopySeconds(file, folder / "copy.tif"));
    }
    state.counters["megabytes"] = static_cast<double>(std::filesystem::file_size(file)) / (1 << 20);
    state.counters["times_copy"] = best / copy;
}

void TitleOnLargeMp4(benchmark::State& state) {
    const MemoryFolder folder;
    const auto clip = MakeVideo(folder / "clip.mp4", {.Size = {1920, 1080}, .Seconds = 2, .FramesPerSecond = 30});
    const auto file = folder / "large.mp4";
    // Copies of the clip one after another, with the index at the front, so that a grown tag block moves all the
    // media data.
    const double clipBytes = static_cast<double>(std::filesystem::file_size(clip));
    const int loops = static_cast<int>(std::ceil((1 << 30) / std::max(clipBytes, 1.0)));
    RunTool("ffmpeg", {"-v", "error", "-y", "-stream_loop", QString::number(loops - 1), "-i",
                       QString::fromStdString(clip.string()), "-c", "copy", "-movflags", "+faststart",
                       QString::fromStdString(file.string())});
    std::filesystem::remove(clip);
    double best = INFINITY, copy = INFINITY;
    int count = 0;
    for ([[maybe_unused]] auto _ : state) {
        const PropertyMap changes{{"System.Title", QString("Tide %1").arg(++count)}};
        const double time = Seconds([&] { ModifyVideoMetadataHelper::ModifyVideoMetadata(file, changes, {}); });
        state.SetIterationTime(time);
        best = std::min(best, time);
        copy = std::min(copy, CopySeconds(file, folder / "copy.mp4"));
        std::filesystem::remove(folder / "copy.mp4");
    }
    state.counters["megabytes"] = static_cast<double>(std::filesystem::file_size(file)) / (1 << 20);
    state.counters["times_copy"] = best / copy;
}

BENCHMARK(TitleOnCameraJpeg)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(OrientationInPlace)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(TitleOnTiffPage)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(TitleOnLargeMp4)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom::Testing
