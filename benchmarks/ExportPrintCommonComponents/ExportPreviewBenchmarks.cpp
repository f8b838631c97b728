// The export preview of the 24-megapixel photo against the same export to a file, the longest hold of the interface
// while it is made, and the number of previews that a run of edits costs.
#include "ExportEngine/ExportImageHelper.h"
#include "ExportJobs/ExportImageOptionsFromProfileHelper.h"
#include "ExportPrintCommonComponents/ExportPreviewComponent.h"
#include "ExportPrintCommonComponents/OutputFileSelectionOptionComponent.h"
#include "Support/EventLoopHold.h"
#include "Support/LargePhoto.h"
#include "Support/Seconds.h"
#include "Support/Workspace/TestWorkspace.h"

#include <QSignalSpy>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace Vistaloom {
namespace {

using namespace Testing;

// Holds a workspace with the photo and a preview wired to it. The constructor neither shows the
// preview nor gives it the profile: each benchmark does that once its signal spy is listening, so
// the first preview is counted.
struct PreviewOfPhoto {
    PreviewOfPhoto() {
        // The photo has to be in the folder before it is opened, so that opening lists it.
        std::filesystem::copy_file(LargePhoto(), app.Folder.Path() / "photo.jpg");
        app.OpenFolder();
        selection.SetSession(&app.Session);
        preview.SetWorkspace(&app.Workspace);
        preview.SetOutputFileStore(&selection.OutputFileStore());
        profile.ExportFormat = CustomExportImageFormat::Jpeg;
    }

    // Comes first because the initialisers of the next two members add their components to its
    // window.
    TestWorkspace app{{1920, 1080}};
    OutputFileSelectionOptionComponent& selection = app.Window.Add(new OutputFileSelectionOptionComponent);
    ExportPreviewComponent& preview = app.Window.Add(new ExportPreviewComponent);
    ExportProfile profile;
};

/// From the end of the wait to the preview on screen, against the export of the same options to a file.
void PreviewOfPhotoAgainstFile(benchmark::State& state) {
    PreviewOfPhoto setup;
    auto& preview = setup.preview;
    QSignalSpy made(&preview, &ExportPreviewComponent::PreviewUpdated);
    preview.SetExportProfile(&setup.profile);
    preview.SetIsVisible(true);
    // The first preview is waited for here, so that whatever only a first pass costs stays out of
    // the figures.
    if (!WaitUntil([&] { return made.count() == 1; }, std::chrono::minutes(1)))
        state.SkipWithError("No preview.");
    const CustomFilePtr file = setup.app.File("photo.jpg");
    // Worked out once, from the profile that the preview uses, so that the file's time below is
    // the export alone.
    const auto options = Await(ExportImageOptionsFromProfileHelper::GetExportImageOptions(
                                   &setup.app.Workspace, &setup.profile, file, std::nullopt, 0, false, false, nullptr))
                             .ExportOptions;
    double previewTotal = 0, fileTotal = 0, longest = 0;
    for (auto _ : state) {
        // The spy counts from its creation, so a new preview shows only as a rise above this
        // number.
        const int before = made.count();
        preview.UpdatePreview(true);
        // The clock starts once the pass is under way, which leaves the delay before it out of the
        // time.
        if (!WaitUntil([&] { return preview.IsMakingPreview(); }))
            state.SkipWithError("No pass.");
        const auto start = Clock::now();
        // The largest hold over all iterations is kept, not an average, since one long hold is
        // what a user would notice.
        longest = std::max(longest, RunUntilMeasured([&] { return made.count() > before; }).ThreadMilliseconds);
        previewTotal += MillisecondsSince(start);

        const auto fileStart = Clock::now();
        const auto output = setup.app.Folder.Path() / "exported.jpg";
        // Without this, exports after the first would find the previous output in place.
        std::filesystem::remove(output);
        if (Await(ExportImageHelper::ExportImage(file->File()->Path(), output, options, true)) !=
            CustomExportResult::Success)
            state.SkipWithError("No export.");
        fileTotal += MillisecondsSince(fileStart);
        // Counted from the start of the preview, so the benchmark's own time covers preview and
        // file export together. The counters below give them apart.
        state.SetIterationTime(MillisecondsSince(start) / 1000);
    }
    state.counters["ms"] = benchmark::Counter(previewTotal, benchmark::Counter::kAvgIterations);
    state.counters["file_ms"] = benchmark::Counter(fileTotal, benchmark::Counter::kAvgIterations);
    // A ratio of two totals needs no division by the iterations. The floor only keeps the divisor
    // from being zero.
    state.counters["times_file"] = previewTotal / std::max(fileTotal, 1e-9);
    state.counters["longest_hold_ms"] = longest;
}
BENCHMARK(PreviewOfPhotoAgainstFile)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

/// Five edits 100 ms apart, as a slider dragged slowly gives them.
void EditsApart(benchmark::State& state) {
    PreviewOfPhoto setup;
    auto& preview = setup.preview;
    QSignalSpy made(&preview, &ExportPreviewComponent::PreviewUpdated);
    preview.SetIsVisible(true);
    // Waiting for idle as well keeps a pass left from the setup from being counted among those of
    // the edits.
    if (!WaitUntil([&] { return made.count() == 1 && !preview.IsUpdating(); }, std::chrono::minutes(1)))
        state.SkipWithError("No preview.");
    double passes = 0;
    for (auto _ : state) {
        const int before = made.count();
        for (int edit = 0; edit < 5; ++edit) {
            // The five timers are started at once and fire after 0, 100, 200, 300 and 400 ms. The
            // edit number is captured by value because the loop has ended by the time they fire.
            QTimer::singleShot(100 * edit, &preview, [&, edit] {
                // The first iteration gives 0.55, 0.60 and so on to 0.75. With one preview
                // counted, the next starts at 0.80, so its first edit is a change too.
                setup.profile.ImageEncoding.ImageQuality = 0.5 + 0.05 * (edit + 1 + 5 * passes);
                preview.SetExportProfile(&setup.profile);
            });
        }
        // Idleness alone would not do: the first timer has not fired yet, so the preview could
        // still be idle from before. A new preview is awaited first, then the end of the updates.
        if (!WaitUntil([&] { return made.count() > before; }, std::chrono::minutes(1)) ||
            !WaitUntil([&] { return !preview.IsUpdating(); }, std::chrono::minutes(1)))
            state.SkipWithError("No preview.");
        passes += made.count() - before;
    }
    // Previews for each run of five edits: 5 would mean one for each edit, 1 a single one for the
    // whole run.
    state.counters["previews"] = benchmark::Counter(passes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(EditsApart)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom
