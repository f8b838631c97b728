// The Base64 panel: from opening it to the preview of a 24-megapixel photo, and a 200 MB file saved as text on a
// memory file system, with the memory that the save adds.
#include "Commands/FeatureRegistry.h"
#include "Panels/ExportAsBase64/Base64FileText.h"
#include "Panels/ExportAsBase64/ExportAsBase64Panel.h"
#include "Platform/SystemMemory.h"
#include "Support/LargePhoto.h"
#include "Support/Seconds.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Navigation/WorkspaceMediaNavigationManager.h"

#include <fstream>

#include <benchmark/benchmark.h>

namespace Vistaloom {
namespace {

using namespace Testing;

/// From opening a new panel to the preview on screen, the wait for a newly shown file included.
void Base64Preview(benchmark::State& state) {
    // Built once for all ten rounds, so creating the workspace and opening the folder stay out of
    // the figures. Only the panel is new each time.
    TestWorkspace app({1920, 1080});
    std::filesystem::copy_file(LargePhoto(), app.Folder / "photo.jpg");
    app.OpenFolder();
    // The photo's own decode and preloading are over.
    (void)WaitUntil([] { return false; }, std::chrono::milliseconds(1500));
    FeatureRegistry features;
    double total = 0;
    for (auto _ : state) {
        // A panel made inside the loop starts without the text of the round before, so the wait
        // below can't end on an old preview.
        ExportAsBase64Panel panel({app.Workspace, features});
        panel.setParent(&app.Window);
        panel.setGeometry(1000, 0, 840, 1080);
        const auto start = Clock::now();
        panel.Open();
        if (!WaitUntil([&] { return !panel.PreviewText().isEmpty(); }))
            state.SkipWithError("No preview.");
        // Delivers the pending repaints now, so that painting the preview counts in the measured
        // time.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        total += MillisecondsSince(start);
        // Manual time is given in seconds: 250 ms is passed as 0.25.
        state.SetIterationTime(MillisecondsSince(start) / 1000);
    }
    state.counters["ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
}
BENCHMARK(Base64Preview)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

/// With the panel open, from a step to the next photo to its preview.
void Base64PreviewOfNextFile(benchmark::State& state) {
    TestWorkspace app({1920, 1080});
    for (const char* name : {"a.jpg", "b.jpg"})
        std::filesystem::copy_file(LargePhoto(), app.Folder / name);
    // Both files are copies of one photo. Without a different start they could give the same
    // preview text, and the wait below would see no change.
    app.Folder.Write("b.jpg", "a different start" + app.Folder.Read("b.jpg"));
    app.OpenFolder();
    FeatureRegistry features;
    ExportAsBase64Panel panel({app.Workspace, features});
    panel.setParent(&app.Window);
    panel.setGeometry(1000, 0, 840, 1080);
    panel.Open();
    Await(panel.WhenPreviewIdle());
    double total = 0;
    for (auto _ : state) {
        const QString before = panel.PreviewText();
        const auto start = Clock::now();
        // With two photos, a step in either direction lands on the other one, so the rounds swap
        // between them.
        if (app.Workspace.Navigation().CanShowNextPicture())
            app.Workspace.Navigation().ShowNextPicture();
        else
            app.Workspace.Navigation().ShowPreviousPicture();
        // An empty text also differs from the old one, so it is ruled out separately: only a
        // finished preview of the new file ends the wait.
        if (!WaitUntil([&] { return !panel.PreviewText().isEmpty() && panel.PreviewText() != before; }))
            state.SkipWithError("No preview.");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        total += MillisecondsSince(start);
        state.SetIterationTime(MillisecondsSince(start) / 1000);
        // Outside the measured time, this lets the remaining preview work end before the next
        // round starts.
        Await(panel.WhenPreviewIdle());
    }
    state.counters["ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
}
BENCHMARK(Base64PreviewOfNextFile)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void Base64Save200MB(benchmark::State& state) {
    // The process id in the name keeps two runs at the same time out of each other's files.
    const std::filesystem::path folder =
        std::filesystem::path("/dev/shm") / ("vistaloom-base64-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        // The enclosing block closes the stream, so that all the bytes are written before the
        // first save reads them.
        std::ofstream file(folder / "large.bin", std::ios::binary);
        std::string block(1 << 20, '\0');
        // The multiplication alone would repeat every 256 bytes. Adding i / 977 shifts the
        // sequence by one after each 977 bytes.
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>(i * 131 + i / 977);
        // 200 blocks of 1,048,576 bytes make 209,715,200 bytes, which Base64 turns into about 280
        // million characters, four for every three bytes.
        for (int i = 0; i < 200; ++i)
            file << block;
    }
    double total = 0, addedMemory = 0;
    for (auto _ : state) {
        // Comes before the baseline is read, so that memory left over from an earlier round
        // doesn't hide what this save adds.
        SystemMemory::ReleaseFreed();
        const double before = static_cast<double>(SystemMemory::Usage());
        const auto start = Clock::now();
        Base64FileText::SaveText(folder / "large.bin", "data:image/jpeg;base64,", folder / "large.txt");
        total += MillisecondsSince(start);
        state.SetIterationTime(MillisecondsSince(start) / 1000);
        // Keeps the largest growth of the rounds. As it starts at 0, a round that ends with less
        // memory than it began with changes nothing.
        addedMemory = std::max(addedMemory, (static_cast<double>(SystemMemory::Usage()) - before) / 1e6);
    }
    std::filesystem::remove_all(folder);
    state.counters["ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    state.counters["memory_mb"] = addedMemory;
}
BENCHMARK(Base64Save200MB)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom
