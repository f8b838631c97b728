// The file jobs at the sizes that users give them: twenty photos to 1920-wide JPEGs against vipsthumbnail run on
// every core at once, one process a core as `xargs -P` runs it, a
// thousand 3 MB photos copied through the window against cp -a and one sync, and files moved within a file system; with
// the longest that each held the interface thread; and how long the window waits when a share that an export writes to
// stops answering, or one that the picker's OK chooses.
#include "AppShell/Features.h"
#include "CoreComponents/NumberBox.h"
#include "CoreDialogs/FileJobProgressDialog.h"
#include "ExportJobs/ExportCopyMoveCustomFilesHelper.h"
#include "ExportJobs/ExportModifyCustomFilesHelper.h"
#include "ExportPanelComponents/ExportDestinationOptionsComponent.h"
#include "ExportPanelComponents/ExportModifyComponent.h"
#include "ExportPrintCommonComponents/ExportPreviewComponent.h"
#include "ExportPrintCommonComponents/OutputFileSelectionOptionComponent.h"
#include "Panels/Export/ExportPanel.h"
#include "Platform/Desktop/PickerDialog.h"
#include "Platform/SystemCores.h"
#include "Platform/SystemMemory.h"
#include "Storage/CustomFile.h"
#include "Support/EventLoopHold.h"
#include "Support/LargePhoto.h"
#include "Support/Page/TestMainPage.h"
#include "Support/Program/VirtualDisplay.h"
#include "Support/Seconds.h"
#include "Support/SmallFileSystem.h"
#include "Support/StalledFileSystem.h"
#include "Support/Window/Input.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Window/FileJobFailuresDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

#include <fstream>
#include <optional>
#include <set>
#include <thread>

#include <benchmark/benchmark.h>

namespace Vistaloom::Testing {
namespace {

namespace fs = std::filesystem;

std::vector<CustomFilePtr> FilesIn(const fs::path& folder) {
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(folder))
        paths.push_back(entry.path());
    std::ranges::sort(paths);
    std::vector<CustomFilePtr> files;
    for (const fs::path& path : paths)
        files.push_back(std::make_shared<CustomFile>(StorageFile::FromPath(path)));
    return files;
}

/// Runs the job to its end, and gives its time and the longest that it held the interface thread.
template <typename Job>
std::pair<double, double> Measure(Job job) {
    double holdMs = 0;
    const double seconds = Seconds([&] {
        auto task = job();
        holdMs = RunUntilMeasured([&] { return task.IsCompleted(); }).ThreadMilliseconds;
        task.Result();
    });
    return {seconds, holdMs};
}

double Median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

void ClearFolder(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
}

/// Photos to 1920-wide JPEGs at quality 90, as vipsthumbnail is asked for them.
std::shared_ptr<ExportProfile> ResizedJpegProfile() {
    auto profile = std::make_shared<ExportProfile>(ExportProfile::Default());
    profile->ResizeIsOn = true;
    profile->Resize.ResizeSizes = std::vector<Point>{{1920, 1920}};
    profile->ImageEncoding.ImageQuality = 0.9;
    return profile;
}

void ExportTwentyPhotos(benchmark::State& state) {
    TestWorkspace app;
    const TemporaryFolder inputs, ours, peer;
    for (int i = 0; i < 20; ++i)
        fs::copy_file(LargePhoto(), inputs / ("photo" + std::to_string(100 + i) + ".jpg"));
    const auto files = FilesIn(inputs.Path());
    const auto profile = ResizedJpegProfile();
    // One process a core, as many at once as the export may use.
    const fs::path list = inputs / "list";
    {
        std::ofstream names(list);
        for (const CustomFilePtr& file : files)
            names << file->File()->Path().string() << '\n';
    }
    const QStringList peerArguments{"-d",
                                    "\n",
                                    "-P",
                                    QString::number(SystemCores::Usable()),
                                    "-n",
                                    "1",
                                    "-a",
                                    QString::fromStdString(list.string()),
                                    "vipsthumbnail",
                                    "-s",
                                    "1920",
                                    "-o",
                                    QString::fromStdString((peer / "%s.jpg[Q=90]").string())};
    double best = INFINITY, bestPeer = INFINITY, hold = 0;
    for ([[maybe_unused]] auto _ : state) {
        ClearFolder(ours.Path());
        const auto [seconds, holdMs] = Measure([&] {
            return ExportModifyCustomFilesHelper::ExportFiles(
                files, profile, {}, ExportFilesDestinationType::UseSelected,
                ExportDestinationOptions{.SelectedExportFolder = StorageFolder::FromPath(ours.Path())}, &app.Workspace);
        });
        state.SetIterationTime(seconds);
        best = std::min(best, seconds);
        hold = std::max(hold, holdMs);
        ClearFolder(peer.Path());
        bestPeer = std::min(bestPeer, Seconds([&] { RunTool("xargs", peerArguments); }));
    }
    state.counters["ms_per_photo"] = best * 1000 / 20;
    state.counters["peer_ms_per_photo"] = bestPeer * 1000 / 20;
    state.counters["times_peer"] = best / bestPeer;
    state.counters["longest_hold_thread_ms"] = hold;
}
BENCHMARK(ExportTwentyPhotos)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

/// What the process keeps of an export of 24 photos to PNG on every core once the job is done and nothing has
/// happened for a while, against what it had before it: a job of two photos first, for what stays of any job.
void MemoryKeptAfterExport(benchmark::State& state) {
    TestWorkspace app;
    const TemporaryFolder two, inputs, outputs;
    for (int i = 0; i < 2; ++i)
        fs::create_hard_link(LargePhoto(), two / ("photo" + std::to_string(100 + i) + ".jpg"));
    for (int i = 0; i < 24; ++i)
        fs::create_hard_link(LargePhoto(), inputs / ("photo" + std::to_string(100 + i) + ".jpg"));
    auto profile = std::make_shared<ExportProfile>(ExportProfile::Default());
    profile->ExportFormat = CustomExportImageFormat::Png;
    const auto exportInto = [&](const fs::path& inputFolder, const fs::path& folder) {
        ClearFolder(folder);
        return Measure([&] {
                   return ExportModifyCustomFilesHelper::ExportFiles(
                       FilesIn(inputFolder), profile, {}, ExportFilesDestinationType::UseSelected,
                       ExportDestinationOptions{.SelectedExportFolder = StorageFolder::FromPath(folder)},
                       &app.Workspace);
               })
            .first;
    };
    // As a window that waits for the user.
    const auto idle = [] { QTest::qWait(5000); };
    double kept = 0;
    for ([[maybe_unused]] auto _ : state) {
        exportInto(two.Path(), outputs.Path());
        idle();
        const std::uint64_t before = SystemMemory::Usage();
        state.SetIterationTime(exportInto(inputs.Path(), outputs.Path()));
        idle();
        // Nothing where the process has shrunk.
        kept = std::max(kept, (double(SystemMemory::Usage()) - double(before)) / 1e6);
    }
    state.counters["kept_mb"] = kept;
}
BENCHMARK(MemoryKeptAfterExport)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

/// From Right to the next photo drawn in a window, for a careful user who goes on once the photo after it has been
/// read ahead: alone, then while another window of the program exports 100 photos to 1920-wide JPEGs. (The window
/// that exports shows its progress dialog, which takes the keys.) The reading ahead is timed too, from one photo
/// drawn until the one after the next has its picture: the decode that the export slows as well.
void KeyToNextPhotoWhileExporting(benchmark::State& state) {
    constexpr int steps = 12;
    TestMainPage app({1920, 1080});
    app.Features = CreateFeatureRegistry();
    for (int i = 0; i < 3 * steps; ++i)
        fs::create_hard_link(LargePhoto(i % 2 ? 2 : 1), app.Folder / ("img" + std::to_string(100 + i) + ".jpg"));
    app.Open("img100.jpg");
    TestWorkspace exporter;
    const TemporaryFolder inputs, outputs;
    for (int i = 0; i < 100; ++i)
        fs::create_hard_link(LargePhoto(), inputs / ("photo" + std::to_string(100 + i) + ".jpg"));
    const auto files = FilesIn(inputs.Path());

    std::size_t shown = 0;
    std::optional<Clock::time_point> lastShown;
    std::vector<double> readAheadAlone, readAheadExporting;
    const auto step = [&](std::vector<double>& readAhead) {
        const CustomFilePtr next = app.Session().FilesFiltered().at(shown + 1);
        if (!WaitUntil([&] { return next->HasMediaSource(); }, std::chrono::minutes(1)))
            throw std::runtime_error("The next photo was not read ahead.");
        // It began once the photo before it was drawn; the first step has no such start.
        if (lastShown)
            readAhead.push_back(MillisecondsSince(*lastShown));
        const auto start = Clock::now();
        PressKey(app.Window, Qt::Key_Right);
        if (!app.WaitUntilShown(next->File()->Name()))
            throw std::runtime_error(
                ("Right did not show the next photo: " + app.CurrentName() + " " + next->File()->Name()).toStdString());
        ++shown;
        const double milliseconds = MillisecondsSince(start);
        lastShown = Clock::now();
        return milliseconds;
    };
    std::vector<double> alone, exporting;
    for ([[maybe_unused]] auto _ : state) {
        for (int i = 0; i < steps; ++i)
            alone.push_back(step(readAheadAlone));
        auto job = ExportModifyCustomFilesHelper::ExportFiles(
            files, ResizedJpegProfile(), {}, ExportFilesDestinationType::UseSelected,
            ExportDestinationOptions{.SelectedExportFolder = StorageFolder::FromPath(outputs.Path())},
            &exporter.Workspace);
        // The photo after the next was read ahead alone.
        lastShown.reset();
        const auto start = Clock::now();
        for (int i = 0; i < steps && !job.IsCompleted(); ++i)
            exporting.push_back(step(readAheadExporting));
        state.SetIterationTime(MillisecondsSince(start) / 1000);
        if (!WaitUntil([&] { return job.IsCompleted(); }, std::chrono::minutes(5)))
            return state.SkipWithError("The export did not end.");
        job.Result();
        if (exporting.size() < steps / 2)
            return state.SkipWithError("The export ended before the steps.");
    }
    state.counters["alone_ms"] = Median(alone);
    state.counters["ms"] = Median(exporting);
    state.counters["times_alone"] = Median(exporting) / Median(alone);
    state.counters["read_ahead_alone_ms"] = Median(readAheadAlone);
    state.counters["read_ahead_ms"] = Median(readAheadExporting);
    state.counters["read_ahead_times_alone"] = Median(readAheadExporting) / Median(readAheadAlone);
}
BENCHMARK(KeyToNextPhotoWhileExporting)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

/// How long a share stops answering for.
constexpr auto shareStall = std::chrono::seconds(2);

/// A share that answers for now, or none where none can be made here, which `state` is then told. Made on a thread of
/// its own, which is the one that it would answer at once: the window's waits as any other.
std::unique_ptr<StalledFileSystem> ShareThatAnswersTheWindow(benchmark::State& state) {
    std::unique_ptr<StalledFileSystem> share;
    std::thread([&] { share = std::make_unique<StalledFileSystem>(StalledFileSystem::Begin::Answering); }).join();
    if (!share->Unavailable().empty()) {
        state.SkipWithError(share->Unavailable().c_str());
        return nullptr;
    }
    return share;
}

/// Stops `share` now; it gives up once the stall is over, on the thread given back.
std::thread StopForAStall(StalledFileSystem& share) {
    share.Stop();
    return std::thread([&share] {
        std::this_thread::sleep_for(shareStall);
        share.Release();
    });
}

/// Thirty photos to 1920-wide JPEGs into a share that already holds their names. While the job asks about the first,
/// the outputs after it are made into their hidden files there; the share stops answering for two seconds, and the user
/// skips this and every existing file, then cancels. The longest that the window then waits for an answer, by the
/// clock.
void SkipWhileOutputsMadeAheadWaitOnAStoppedShare(benchmark::State& state) {
    TestWorkspace app;
    const std::unique_ptr<StalledFileSystem> share = ShareThatAnswersTheWindow(state);
    if (!share)
        return;
    const TemporaryFolder inputs;
    for (int i = 0; i < 30; ++i) {
        const std::string name = "photo" + std::to_string(100 + i);
        fs::create_hard_link(LargePhoto(), inputs / (name + ".jpg"));
        std::ofstream(share->Backing() / (name + ".jpg")) << "old";
    }
    std::set<std::size_t> made;
    ExportModifyCustomFilesHelper::AfterMakingOutput = [&](std::size_t output) { made.insert(output); };
    for ([[maybe_unused]] auto _ : state) {
        auto job = ExportModifyCustomFilesHelper::ExportFiles(
            FilesIn(inputs.Path()), ResizedJpegProfile(), {}, ExportFilesDestinationType::UseSelected,
            ExportDestinationOptions{.SelectedExportFolder = StorageFolder::FromPath(share->Path())}, &app.Workspace);
        const auto dialog = [&] { return TryFind<FileJobProgressDialog>(app.Window); };
        // The one asked about, and one after it, wait in their hidden files.
        if (!WaitUntil([&] { return dialog() && dialog()->PendingPrompt() && made.contains(0) && made.size() >= 2; },
                       std::chrono::minutes(1)))
            return state.SkipWithError("No outputs were made ahead while the job asked.");
        std::thread release = StopForAStall(*share);
        EventLoopWatchdog watchdog;
        const auto start = Clock::now();
        Find<QCheckBox>(app.Window, "Do the same for every existing file").setChecked(true);
        Click(*dialog(), "Skip");
        RunUntil([&] { return Clock::now() - start > shareStall / 2; });
        if (dialog())
            Click(*dialog(), "Cancel");
        RunUntil([&] { return job.IsCompleted(); });
        release.join();
        state.SetIterationTime(MillisecondsSince(start) / 1000);
        state.counters["longest_wait_ms"] = watchdog.LongestMilliseconds();
    }
    ExportModifyCustomFilesHelper::AfterMakingOutput = nullptr;
}
BENCHMARK(SkipWhileOutputsMadeAheadWaitOnAStoppedShare)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

using CopyJob = Task<std::optional<ExportCustomFilesResult>>;

/// The picker of a Copy to, open and shown in front, with `folder` listed in it if one is given; else null, and
/// `state` told why.
PickerDialog* OpenCopyPicker(benchmark::State& state, TestWorkspace& app, const fs::path& inputs, CopyJob& job,
                             const fs::path& folder = {}) {
    job = ExportCopyMoveCustomFilesHelper::ExportFiles(ExportFileOperation::Copy, FilesIn(inputs), {}, false, {},
                                                       &app.Workspace);
    PickerDialog* picker = nullptr;
    if (!WaitUntil([&] { return (picker = qobject_cast<PickerDialog*>(QApplication::activeModalWidget())); })) {
        state.SkipWithError("No picker opened.");
        return nullptr;
    }
    picker->activateWindow();
    picker->NameBox().setFocus();
    if (!folder.empty()) {
        picker->ShowFolder(folder);
        if (!WaitUntil([&] { return picker->IsListed(); })) {
            state.SkipWithError("The picker did not list its folder.");
            return nullptr;
        }
    }
    return picker;
}

/// Types `text` into the picker's name box as a keyboard does, key by key with the events between them handled.
void TypeInto(PickerDialog& picker, const QString& text) {
    for (const QChar letter : text) {
        QTest::keyClick(&picker.NameBox(), char(letter.unicode()));
        QCoreApplication::processEvents();
    }
}

/// Copy to, with the picker in a share that then stops answering for two seconds, and Enter there: the longest that the
/// window waits for an answer meanwhile, by the clock. Once the share gives up, the picker says why and is cancelled.
void PickerOkOnAStoppedShare(benchmark::State& state) {
    TestWorkspace app;
    const std::unique_ptr<StalledFileSystem> share = ShareThatAnswersTheWindow(state);
    if (!share)
        return;
    const TemporaryFolder inputs;
    for (const char* name : {"photo100.jpg", "photo101.jpg"})
        fs::create_hard_link(LargePhoto(), inputs / name);
    for ([[maybe_unused]] auto _ : state) {
        CopyJob job;
        PickerDialog* picker = OpenCopyPicker(state, app, inputs.Path(), job, share->Path());
        if (!picker)
            return;
        std::thread release = StopForAStall(*share);
        EventLoopWatchdog watchdog;
        const auto start = Clock::now();
        QTest::keyClick(&picker->NameBox(), Qt::Key_Return);
        RunUntil([&] { return Clock::now() - start > shareStall + std::chrono::milliseconds(500); });
        state.SetIterationTime(MillisecondsSince(start) / 1000);
        state.counters["longest_wait_ms"] = watchdog.LongestMilliseconds();
        release.join();
        if (auto* question = picker->findChild<QMessageBox*>())
            question->accept();
        picker->reject();
        RunUntil([&] { return job.IsCompleted(); });
    }
}
BENCHMARK(PickerOkOnAStoppedShare)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

/// Copy to, with the picker in a folder of a share, which then stops answering for two seconds while more of a path
/// into it is typed, then pasted, then another place typed: the longest that the window waits for an answer, by the
/// clock.
void PickerTypingOnAStoppedShare(benchmark::State& state) {
    TestWorkspace app;
    const std::unique_ptr<StalledFileSystem> share = ShareThatAnswersTheWindow(state);
    if (!share)
        return;
    fs::create_directories(share->Backing() / "album");
    const TemporaryFolder inputs, elsewhere;
    fs::create_hard_link(LargePhoto(), inputs / "photo100.jpg");
    fs::create_directories(elsewhere / "chosen");
    for ([[maybe_unused]] auto _ : state) {
        CopyJob job;
        PickerDialog* picker = OpenCopyPicker(state, app, inputs.Path(), job, share->Path());
        if (!picker)
            return;
        TypeInto(*picker, "alb");
        std::thread release = StopForAStall(*share);
        EventLoopWatchdog watchdog;
        const auto start = Clock::now();
        TypeInto(*picker, "um/summer/day one");
        QApplication::clipboard()->setText(QString::fromStdString((share->Path() / "album" / "pasted").string()));
        picker->NameBox().clear();
        QTest::keySequence(&picker->NameBox(), QKeySequence::Paste);
        TypeInto(*picker, "/more");
        picker->NameBox().clear();
        TypeInto(*picker, QString::fromStdString((elsewhere / "chos").string()));
        RunUntil([&] { return Clock::now() - start > shareStall + std::chrono::milliseconds(500); });
        state.SetIterationTime(MillisecondsSince(start) / 1000);
        state.counters["longest_wait_ms"] = watchdog.LongestMilliseconds();
        release.join();
        picker->reject();
        RunUntil([&] { return job.IsCompleted(); });
    }
}
BENCHMARK(PickerTypingOnAStoppedShare)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

/// Copy to, with the picker entering a folder of 100,000 files, then, once its sizes and dates are all shown, a name
/// typed there key by key as a user types it, each key to the window's focus with the completer's list open over
/// every name that matches, and two Backspaces: the longest that the window waits for an answer, by the clock.
void PickerInAFolderOf100000Files(benchmark::State& state) {
    TestWorkspace app;
    const TemporaryFolder inputs, many;
    fs::create_hard_link(LargePhoto(), inputs / "photo100.jpg");
    constexpr int count = 100'000;
    for (int i = 0; i < count; ++i)
        std::ofstream(many / ("IMG_" + std::to_string(10000 + i) + ".jpg"));
    for ([[maybe_unused]] auto _ : state) {
        CopyJob job;
        PickerDialog* picker = OpenCopyPicker(state, app, inputs.Path(), job);
        if (!picker)
            return;
        auto* list = picker->findChild<QAbstractItemView*>("pickerList");
        QWidget* completions = picker->NameBox().completer()->popup();
        RunUntilIdle(std::chrono::milliseconds(200), std::chrono::seconds(10));
        EventLoopWatchdog watchdog;
        const auto start = Clock::now();
        picker->ShowFolder(many.Path());
        RunUntil([&] {
            return picker->IsListed() && list->model()->rowCount() == count &&
                   !list->model()->index(count - 1, 3).data().toString().isEmpty();
        });
        const auto press = [&](auto key) {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : &picker->NameBox(), key);
            QCoreApplication::processEvents();
        };
        for (const char letter : std::string_view("IMG_1"))
            press(letter);
        press(Qt::Key_Backspace);
        press(Qt::Key_Backspace);
        RunUntil([&] { return completions->isVisible(); });
        if (picker->NameBox().text() != "IMG" || picker->NameBox().completer()->completionCount() != count)
            state.SkipWithError("The name box or its completer's list did not follow the keys.");
        state.SetIterationTime(MillisecondsSince(start) / 1000);
        state.counters["longest_wait_ms"] = watchdog.LongestMilliseconds();
        picker->reject();
        RunUntil([&] { return job.IsCompleted(); });
    }
}
BENCHMARK(PickerInAFolderOf100000Files)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

/// `count` files of 3 MB of noise, which no file system compresses.
void WriteFiles(const fs::path& folder, int count) {
    std::string block(3 << 20, '\0');
    std::uint32_t seed = 1;
    for (char& byte : block)
        byte = static_cast<char>((seed = seed * 1664525 + 1013904223) >> 24);
    for (int i = 0; i < count; ++i)
        std::ofstream(folder / ("file" + std::to_string(10000 + i) + ".jpg"), std::ios::binary) << block;
}

/// The export panel opened by Alt+E and pinned, open for every turn as a user who exports again would keep it; null
/// where it did not open.
ExportPanel* OpenPinnedExportPanel(TestMainPage& app) {
    PressKey(app.Window, Qt::Key_E, Qt::AltModifier);
    ExportPanel* panel = nullptr;
    if (!WaitUntil([&] { return (panel = TryFind<ExportPanel>(app.Window)) != nullptr; }))
        return nullptr;
    panel->SetIsPinned(true, true);
    return panel;
}

/// Whether `color` is that of the window's main button, filled in the accent's blue, where a dimmed, disabled or plain
/// one is grey.
bool IsMainButton(const QColor& color) {
    return color.blue() > 220 && color.red() < 130 && color.green() > 150 && color.green() < 210;
}

/// The names in `folder` that are not hidden.
std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (const std::string name = entry.path().filename().native(); !name.starts_with('.'))
            names.insert(name);
    return names;
}

/// Photos of about 3 MB, copied by the real program as a user copies them: the export panel opened by Alt+E and
/// pinned, Copy and All files chosen by keys, then its main button clicked, which the first time is Copy to and asks
/// for the folder, typed into the picker and entered, and after that is Copy, into the folder chosen. Each is timed
/// from that last click, or from the picker's going after the key that chose the folder, until every copy is in its
/// place and the button is back, after the progress dialog;
/// against cp -a and one sync, the two taking turns, the peer first, each from a disk that has written everything
/// before, into a folder that has held the copies before. The medians
/// of the turns; the first copy of the program's start against the next; and the longest that the window took to
/// answer a window manager's ping meanwhile.
void CopyFiles(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const VirtualDisplay display;
    const TemporaryFolder inputs, ours, peer;
    const std::string photo = MakeJpeg(GrainyPicture({4000, 3000}));
    for (int i = 0; i < count; ++i)
        inputs.Write("photo" + std::to_string(10000 + i) + ".jpg", photo);
    const std::set<std::string> names = NamesIn(inputs.Path());
    const auto copyWithPeer = [&](const fs::path& folder) {
        RunTool("sh", {"-c", QString("cp -a '%1'/. '%2' && sync")
                                 .arg(QString::fromStdString(inputs.Path().string()), QString::fromStdString(folder))});
    };
    // A disk takes longer over blocks that it has never written, as a new disk image does: the peer's first turn took
    // 1.3 times its next. Both folders hold the copies once before the turns, so that no first turn pays for that.
    for (const fs::path& folder : {ours.Path(), peer.Path()})
        copyWithPeer(folder);
    const std::unique_ptr<QProcess> program = display.Start({QString::fromStdString(inputs / "photo10000.jpg")});
    // Looked at every 10 ms, which the copy would not notice: a listing of the folder takes the lock that its renames
    // take.
    const auto watchUntil = [](const std::function<bool()>& condition, std::chrono::seconds longest) {
        for (const auto start = Clock::now(); !condition(); std::this_thread::sleep_for(std::chrono::milliseconds(10)))
            if (Clock::now() - start > longest)
                return false;
        return true;
    };
    const auto mainButton = [&] {
        const QRect window = display.NewestWindow();
        // The panel takes the window's right side.
        return window.isEmpty() ? std::nullopt
                                : display.FindFilled(window.adjusted(window.width() / 2, 0, 0, 0), IsMainButton, 40);
    };
    // The photo's middle is of a green that the window's own surfaces have not.
    const auto showsPhoto = [&] {
        const QRect window = display.NewestWindow();
        return !window.isEmpty() && display.PixelAt(window.center()).green() > 50;
    };
    // The picker lists the folder where it opens, and the dates of what it lists, for a while after it opens.
    const auto rest = [] { std::this_thread::sleep_for(std::chrono::seconds(2)); };
    if (!watchUntil(showsPhoto, std::chrono::seconds(30)))
        return state.SkipWithError("The program did not show the photo.");
    rest();
    display.FocusWindow();
    display.SetKey("Alt_L", true);
    display.PressKey("e");
    display.SetKey("Alt_L", false);
    if (!watchUntil([&] { return mainButton().has_value(); }, std::chrono::seconds(30)))
        return state.SkipWithError("Alt+E did not open the export panel.");
    // Past its reset and more buttons to its pin, then past the close button to the sub-panels, and to its files.
    for (const char* key : {"Tab", "Tab", "Tab", "space", "Tab", "Tab", "Right", "Tab", "Down"})
        display.PressKey(key);
    rest();
    std::vector<double> times, peerTimes, holds;
    // Its title, before the program's name.
    const auto showsPicker = [&] {
        return std::ranges::any_of(display.WindowTitles(),
                                   [](const QString& title) { return title.startsWith("Select folder"); });
    };
    double pickerMilliseconds = 0;
    for ([[maybe_unused]] auto _ : state) {
        // The peer's turn first, so that no copy of the program's comes straight after the photos were written.
        ClearFolder(peer.Path());
        RunTool("sync", {});
        peerTimes.push_back(Seconds([&] { copyWithPeer(peer.Path()); }));
        rest();
        ClearFolder(ours.Path());
        RunTool("sync", {});
        const std::optional<QPoint> button = mainButton();
        if (!button)
            return state.SkipWithError("The export panel showed no main button.");
        const bool isFirst = times.empty();
        if (isFirst) {
            display.Click(*button);
            rest();
            display.Type(QString::fromStdString(ours.Path().native()));
            if (!showsPicker())
                return state.SkipWithError("Copy to showed no picker.");
        }
        auto start = Clock::now();
        bool isCopied = false;
        holds.push_back(display.LongestPingWaitWhile([&] {
            if (isFirst) {
                // The copy begins once the picker has taken the folder and gone; until then it is the picker's time.
                display.PressKey("Return");
                if (!watchUntil([&] { return !showsPicker(); }, std::chrono::minutes(1)))
                    return;
                pickerMilliseconds = MillisecondsSince(start);
                start = Clock::now();
            } else {
                display.Click(*button);
            }
            // The copies are put in place in the job's order, so the last of them is the last in place.
            isCopied = watchUntil([&] { return fs::exists(ours / *names.rbegin()) && mainButton().has_value(); },
                                  std::chrono::minutes(10));
        }));
        if (!isCopied || NamesIn(ours.Path()) != names)
            return state.SkipWithError("The window did not copy every file under its name.");
        times.push_back(MillisecondsSince(start) / 1000);
        state.SetIterationTime(times.back());
    }
    state.counters["file_mb"] = double(photo.size()) / 1e6;
    state.counters["ms"] = Median(times) * 1000;
    state.counters["peer_ms"] = Median(peerTimes) * 1000;
    state.counters["times_peer"] = Median(times) / Median(peerTimes);
    // The first copy pays for what a process does once.
    if (times.size() > 1) {
        state.counters["first_times_next"] = times[0] / Median({times.begin() + 1, times.end()});
        // What the disk itself takes for a first turn, beside it.
        state.counters["peer_first_times_next"] = peerTimes[0] / Median({peerTimes.begin() + 1, peerTimes.end()});
    }
    state.counters["first_picker_ms"] = pickerMilliseconds;
    state.counters["longest_hold_thread_ms"] = std::ranges::max(holds);
    state.counters["median_hold_ms"] = Median(holds);
}
BENCHMARK(CopyFiles)->Arg(1000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

/// The photo to HEIC at quality 90 through the window's own command: Alt+E, the format and the quality chosen in the
/// Modify sub-panel, its preview shown, then the button that saves into the folder already chosen, timed until the file
/// is in place under its name; against heif-enc of the same photo at the same quality, the two taking turns. The
/// medians of the turns, and the time until the job has ended too.
void ExportHeic(benchmark::State& state) {
    TestMainPage app({1920, 1080});
    app.Features = CreateFeatureRegistry();
    fs::create_hard_link(LargePhoto(), app.Folder / "photo.jpg");
    app.Open("photo.jpg");
    const TemporaryFolder ours, peer;
    ExportPanel* panel = OpenPinnedExportPanel(app);
    if (!panel)
        return state.SkipWithError("Alt+E did not open the export panel.");
    Await(panel->WhenSubPanelShown());
    ExportModifyComponent& modify = panel->Modify();
    // HEIC is offered once a worker has shown that it can write one.
    if (!WaitUntil([&] { return Find<QComboBox>(*panel, "Format").findText("HEIC") >= 0; }))
        return state.SkipWithError("The export panel offered no HEIC.");
    Choose(Find<QComboBox>(*panel, "Format"), "HEIC");
    Enter(Find<NumberBox>(*panel, "Quality in percent"), "90");
    modify.Destination().LoadDestinationOptions(ExportDestinationOptions{
        .ChooseExportFolder = true, .SelectedExportFolder = StorageFolder::FromPath(ours.Path())});
    QPushButton& save = modify.Button(ExportModifySavingType::QuickExport);
    const auto previewShown = [&] {
        return save.isVisible() && save.isEnabled() && modify.Preview().HasPreviewImage() &&
               !modify.Preview().IsUpdating();
    };
    if (!WaitUntil(previewShown, std::chrono::minutes(1)))
        return state.SkipWithError("The Modify sub-panel did not offer to save its preview into the folder chosen.");
    // As the panel names it by default.
    const fs::path output = ours / "photo-modified.heic";
    const QStringList peerArguments{"-q", "90", QString::fromStdString(LargePhoto().string()), "-o",
                                    QString::fromStdString((peer / "photo.heic").string())};
    std::vector<double> times, endTimes, peerTimes;
    double hold = 0;
    for ([[maybe_unused]] auto _ : state) {
        ClearFolder(ours.Path());
        if (!WaitUntil(previewShown, std::chrono::minutes(1)) ||
            !RunUntilIdle(std::chrono::milliseconds(200), std::chrono::seconds(10)))
            return state.SkipWithError("The window did not come to rest before the export.");
        const QSignalSpy completed(&modify, &ExportSubPanelBase::ExportCompleted);
        const auto start = Clock::now();
        Click(save);
        const EventLoopHolds holds = RunUntilMeasured([&] { return fs::exists(output) || completed.count() > 0; });
        const double seconds = MillisecondsSince(start) / 1000;
        RunUntil([&] { return completed.count() > 0; });
        endTimes.push_back(MillisecondsSince(start) / 1000);
        if (!fs::exists(output) || fs::file_size(output) == 0 || completed.front().front().toBool())
            return state.SkipWithError("The export did not write the HEIC.");
        state.SetIterationTime(seconds);
        times.push_back(seconds);
        hold = std::max(hold, holds.ThreadMilliseconds);
        ClearFolder(peer.Path());
        peerTimes.push_back(Seconds([&] { RunTool("heif-enc", peerArguments); }));
    }
    state.counters["ms"] = Median(times) * 1000;
    state.counters["ms_to_end"] = Median(endTimes) * 1000;
    state.counters["peer_ms"] = Median(peerTimes) * 1000;
    state.counters["times_peer"] = Median(times) / Median(peerTimes);
    state.counters["size_times_peer"] = double(fs::file_size(output)) / double(fs::file_size(peer / "photo.heic"));
    state.counters["longest_hold_thread_ms"] = hold;
}
BENCHMARK(ExportHeic)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void MoveFiles(benchmark::State& state) {
    TestWorkspace app;
    const TemporaryFolder there, back;
    WriteFiles(there.Path(), 1000);
    double best = INFINITY, hold = 0;
    bool isThere = true;
    for ([[maybe_unused]] auto _ : state) {
        const auto files = FilesIn((isThere ? there : back).Path());
        const fs::path to = (isThere ? back : there).Path();
        const auto [seconds, holdMs] = Measure([&] {
            return ExportCopyMoveCustomFilesHelper::ExportFiles(
                ExportFileOperation::Move, files, {}, true,
                ExportDestinationOptions{.SelectedExportFolder = StorageFolder::FromPath(to)}, &app.Workspace);
        });
        isThere = !isThere;
        state.SetIterationTime(seconds);
        best = std::min(best, seconds);
        hold = std::max(hold, holdMs);
    }
    state.counters["longest_hold_thread_ms"] = hold;
}
BENCHMARK(MoveFiles)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

/// Twenty thousand small photos exported into a folder that refuses every output, "Continue after every error" ticked
/// at the first: the time until the end's message is up, and how much longer the last quarter of the outputs took
/// than the first, which stays near 1 where each failure costs the same.
void ExportIntoAFolderThatRefusesAll(benchmark::State& state) {
    constexpr int count = 20'000;
    TestWorkspace app;
    const SmallFileSystem disk;
    if (!disk.Unavailable().empty())
        return state.SkipWithError(disk.Unavailable().c_str());
    disk.MakeReadOnly();
    const TemporaryFolder inputs;
    const std::string photo = MakeJpeg({.Size = {8, 8}});
    for (int i = 0; i < count; ++i)
        inputs.Write("photo" + std::to_string(100000 + i) + ".jpg", photo);
    auto profile = std::make_shared<ExportProfile>(ExportProfile::Default());
    profile->ExportFormat = CustomExportImageFormat::Png;
    const auto files = FilesIn(inputs.Path());
    for ([[maybe_unused]] auto _ : state) {
        const auto start = Clock::now();
        auto job = ExportModifyCustomFilesHelper::ExportFiles(
            files, profile, {}, ExportFilesDestinationType::UseSelected,
            ExportDestinationOptions{.SelectedExportFolder = StorageFolder::FromPath(disk.Path())}, &app.Workspace);
        const auto dialog = [&] { return TryFind<FileJobProgressDialog>(app.Window); };
        if (!WaitUntil([&] { return dialog() && dialog()->PendingPrompt(); }, std::chrono::minutes(1)))
            return state.SkipWithError("The first failure was not asked about.");
        Find<QCheckBox>(app.Window, "Continue after every error").setChecked(true);
        Click(*dialog(), "Continue");
        const auto reached = [&](int at) {
            RunUntil([&] { return !dialog() || dialog()->CurrentFileIndex() >= at; });
            return MillisecondsSince(start);
        };
        const double quarter = reached(count / 4), threeQuarters = reached(3 * count / 4), last = reached(count - 1);
        RunUntil([&] { return TryFind<FileJobFailuresDialog>(app.Window) != nullptr; });
        state.SetIterationTime(MillisecondsSince(start) / 1000);
        state.counters["last_quarter_to_first"] = (last - threeQuarters) / std::max(quarter, 1.0);
        state.counters["end_after_last_ms"] = MillisecondsSince(start) - last;
        Click(Find<FileJobFailuresDialog>(app.Window), "OK");
        RunUntil([&] { return job.IsCompleted(); });
    }
}
BENCHMARK(ExportIntoAFolderThatRefusesAll)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom::Testing
