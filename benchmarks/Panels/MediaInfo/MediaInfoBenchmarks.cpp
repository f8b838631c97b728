// The file info panel: opening it on a camera photo, a refresh with 10,000 files selected, a title saved on one photo
// until it shows, and one saved on 100 photos, with the longest hold of the interface.
#include "Commands/FeatureRegistry.h"
#include "Panels/MediaInfo/MediaInfoPanel.h"
#include "Session/PhotoSession.h"
#include "Support/EventLoopHold.h"
#include "Support/Seconds.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Window/WorkspaceViewManager.h"

#include <benchmark/benchmark.h>

namespace Vistaloom {
namespace {

using namespace Testing;

std::string CameraJpeg() {
    return MakeJpeg({.Size = {6000, 4000},
                     .DateTaken = "2024:05:06 07:08:09",
                     .Rating = 3,
                     .Title = "A title",
                     .Keywords = {"one", "two"},
                     .CameraManufacturer = "Canon",
                     .CameraModel = "Canon EOS 7D"});
}

void WithoutQuestions(TestWorkspace& app) {
    app.ChangeAppSettings([](AppSettings& settings) {
        settings.ShowEditMetadataWarningDialog = false;
        settings.ShowSaveMultipleMetadataWarningDialog = false;
    });
    app.ChangeSettings([](SessionSettings& settings) {
        settings.ShowEditMetadataButtonOption = ShowEditMetadataButtonOption::HideAlwaysOn;
    });
}

/// From Alt+I to the rows of a camera photo that is on screen.
void OpenMediaInfoPanel(benchmark::State& state) {
    TestWorkspace app({1920, 1080});
    app.Folder.Write("camera.jpg", CameraJpeg());
    app.OpenFolder();
    FeatureRegistry features;
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        MediaInfoPanel panel({app.Workspace, features});
        panel.setParent(&app.Window);
        panel.setGeometry(1600, 0, 320, 1080);
        panel.Open();
        if (!WaitUntil([&] { return !panel.ViewModel().FileInfo().Info().DeviceString.isEmpty(); }))
            state.SkipWithError("No rows.");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        total += MillisecondsSince(start);
        state.SetIterationTime(MillisecondsSince(start) / 1000);
    }
    state.counters["ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
}
BENCHMARK(OpenMediaInfoPanel)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

/// A change of the selection among 10,000 files, in the grid: the longest hold of the interface until the panel has
/// shown what they share.
void RefreshTenThousandFiles(benchmark::State& state) {
    TestWorkspace app({1920, 1080});
    WithoutQuestions(app);
    const std::string photo = MakeJpeg({.Title = "Same"});
    for (int i = 0; i < 10'000; ++i)
        app.Folder.Write("img" + std::to_string(i) + ".jpg", photo);
    app.OpenFolder();
    app.Workspace.View().SetCurrentViewMode(UIMediaViewModeOption::Grid);
    FeatureRegistry features;
    MediaInfoPanel panel({app.Workspace, features});
    panel.setParent(&app.Window);
    panel.setGeometry(1600, 0, 320, 1080);
    panel.Open();
    const CustomFileList files = app.Session.FilesOrdered();
    double longest = 0;
    bool firstHalf = true;
    for (auto _ : state) {
        CustomFileList chosen(files.begin() + (firstHalf ? 0 : 1), files.end());
        firstHalf = !firstHalf;
        app.Session.Selection().SetSelectedFiles(chosen, chosen.front());
        // What they share is shown last, once it has been worked out: the names tell the two selections apart.
        const QString names = QString("+ %1 others").arg(chosen.size() - 3);
        longest = std::max(longest, RunUntil([&] {
                               return panel.DisplayedFiles().size() == chosen.size() &&
                                      !panel.LoadManager().IsProcessing() &&
                                      panel.ViewModel().FileInfo().Info().FileName.endsWith(names);
                           }));
    }
    state.counters["longest_hold_ms"] = longest;
    const auto start = Clock::now();
    benchmark::DoNotOptimize(FileInfo::FromFiles(files, app.Workspace.Settings()));
    state.counters["describe_ms"] = MillisecondsSince(start);
}
BENCHMARK(RefreshTenThousandFiles)->Iterations(4)->Unit(benchmark::kMillisecond);

Task<> SaveTitle(MediaInfoPanel& panel, QString title) {
    co_await panel.EditManager().StartEdit(MediaInfoField::Title);
    panel.ViewModel().EditInfo().SetText(MediaInfoField::Title, title);
    co_await panel.EditManager().SaveEdit(MediaInfoField::Title);
}

/// From Save to the new title in the panel, and the longest hold of the interface meanwhile.
void SaveTitle(benchmark::State& state) {
    const int count = int(state.range(0));
    TestWorkspace app({1920, 1080});
    WithoutQuestions(app);
    const std::string photo = CameraJpeg();
    for (int i = 0; i < count; ++i)
        app.Folder.Write("img" + std::to_string(1000 + i) + ".jpg", photo);
    app.OpenFolder();
    if (count > 1) {
        app.Workspace.View().SetCurrentViewMode(UIMediaViewModeOption::Grid);
        app.Session.Selection().SetSelectedFiles(app.Session.FilesOrdered(), app.Session.FilesOrdered().front());
    }
    FeatureRegistry features;
    MediaInfoPanel panel({app.Workspace, features});
    panel.setParent(&app.Window);
    panel.setGeometry(1600, 0, 320, 1080);
    panel.Open();
    (void)WaitUntil([&] { return panel.ViewModel().FileInfo().Info().TitleString == "A title"; });
    int round = 0;
    double longest = 0, total = 0;
    for (auto _ : state) {
        const QString title = QString("Title %1").arg(++round);
        const auto start = Clock::now();
        const Task<> saving = SaveTitle(panel, title);
        longest = std::max(longest, RunUntil([&] {
                               return saving.IsCompleted() && panel.ViewModel().FileInfo().Info().TitleString == title;
                           }));
        total += MillisecondsSince(start);
        state.SetIterationTime(MillisecondsSince(start) / 1000);
    }
    state.counters["ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    state.counters["longest_hold_ms"] = longest;
}
BENCHMARK(SaveTitle)->Arg(1)->Arg(100)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom
