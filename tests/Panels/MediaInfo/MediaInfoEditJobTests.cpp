// Writing one change into several real files: the question, the progress, the prompts, the stops, and the refreshes
// that follow, the last on a fake clock.
#include "CoreComponents/PlainText.h"
#include "CoreDialogs/CustomMessageDialog.h"
#include "CoreDialogs/FileJobProgressDialog.h"
#include "CoreDialogs/WorkspaceDialogManager.h"
#include "ExportEngine/ExportCommonMessages.h"
#include "ExportJobs/ExportModifyCustomFilesHelper.h"
#include "Imaging/Codecs/ReadProperties.h"
#include "Panels/MediaInfo/MediaInfoEditCustomFilesHelper.h"
#include "Panels/Rotation/RotateCustomFilesHelper.h"
#include "Platform/AppFolders.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Support/SmallFileSystem.h"
#include "Support/Workers.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Files/WorkspaceFileManager.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Window/WorkspaceAsyncOperationManager.h"

#include <QCheckBox>
#include <QPushButton>

#include <fstream>
#include <map>

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

namespace Vistaloom {
namespace {

namespace Files = MediaInfoEditCustomFilesHelper;
using namespace std::chrono_literals;

const MetadataChanges newTitle{.ToSet = {{"System.Title", QString("New")}}};

QString TitleOnDisk(const std::filesystem::path& file) {
    return PropertyKeys::Title.Get(ReadImageProperties(MediaInput::Open(file), {PropertyKeys::Title})).value_or("");
}

QStringList KeywordsOnDisk(const std::filesystem::path& file) {
    return PropertyKeys::Keywords.Get(ReadImageProperties(MediaInput::Open(file), {PropertyKeys::Keywords}))
        .value_or(QStringList());
}

int OrientationOnDisk(const std::filesystem::path& file) {
    return PropertyKeys::Orientation.Get(ReadImageProperties(MediaInput::Open(file), {PropertyKeys::Orientation}))
        .value_or(0);
}

Files::MetadataErrorCallback NeedsTitle() {
    return [](const MetadataKeySet& written) {
        return written.contains("System.Title") ? QString() : QString("Failed to update the title.");
    };
}

struct PaintCounter : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
        Count += event->type() == QEvent::Paint;
        return false;
    }
    int Count = 0;
};

class MediaInfoEditJobTest : public testing::Test {
protected:
    /// Good files are JPEGs titled "Old"; a bad one only looks like a JPEG.
    CustomFileList Open(const std::vector<std::pair<QString, bool>>& names) {
        for (const auto& [name, isGood] : names)
            app.Folder.Write(name.toStdString(), isGood ? Testing::MakeJpeg({.Title = "Old"}) : "not a photo");
        app.OpenFolder();
        CustomFileList files;
        for (const auto& [name, isGood] : names)
            files.push_back(app.File(name));
        return files;
    }

    Task<std::optional<Files::ModifyFilesResult>> Modify(const CustomFileList& files) {
        return Files::ModifyFilesMetadata(app.Workspace, files, newTitle, NeedsTitle());
    }

    FileJobProgressDialog* ProgressDialog() const {
        return qobject_cast<FileJobProgressDialog*>(app.Workspace.CurrentlyOpenDialog());
    }

    /// Waits for the job to ask about a failed file, and answers.
    void AnswerError(const QString& fileName, bool applyToAll, const QString& button) {
        ASSERT_TRUE(Testing::WaitUntil([&] { return ProgressDialog() && ProgressDialog()->PendingPrompt(); }));
        EXPECT_TRUE(Testing::ShowsText(*ProgressDialog(),
                                       "An error occurred for the file " + fileName + ". Failed to update the title."));
        if (applyToAll)
            Testing::Find<QCheckBox>(*ProgressDialog(), "Continue after every error").setChecked(true);
        Testing::Click(*ProgressDialog(), button);
    }

    /// The message at the job's end, which it closes: how many files were not updated, and the failure of the first of
    /// `names`, which the others share.
    void ExpectEndNames(const QString& heading, const QStringList& names) {
        CustomMessageDialog* end = nullptr;
        ASSERT_TRUE(Testing::WaitUntil([&] {
            return (end = qobject_cast<CustomMessageDialog*>(app.Workspace.CurrentlyOpenDialog())) != nullptr;
        }));
        const QString message = end->Message();
        EXPECT_TRUE(message.startsWith(heading)) << message.toStdString();
        // Each name set off from the words around it.
        QStringList isolated;
        for (const QString& name : names)
            isolated.append(Isolated(name));
        EXPECT_TRUE(message.contains("An error occurred for the file " + isolated.front())) << message.toStdString();
        EXPECT_TRUE(message.contains("\nThe same for " + isolated.sliced(1).join(" and ") + "."))
            << message.toStdString();
        Testing::Click(*end, "OK");
    }

    void ExpectJobOver() const {
        EXPECT_FALSE(ProgressDialog());
        EXPECT_TRUE(Testing::WaitUntil([this] { return !app.Workspace.Operations().HasActiveAsyncFileOperations(); }));
    }

    Testing::TestWorkspace app;
};

TEST_F(MediaInfoEditJobTest, OneFileIsWrittenWithoutAQuestionOrADialog) {
    const CustomFileList files = Open({{"a.jpg", true}});
    auto job = Modify(files);
    EXPECT_FALSE(app.Workspace.CurrentlyOpenDialog());
    const auto result = Testing::Await(job).value();
    ASSERT_EQ(result.size(), 1U);
    EXPECT_EQ(result.front().second, MetadataKeySet{"System.Title"});
    EXPECT_EQ(TitleOnDisk(app.Folder / "a.jpg"), "New");
    ExpectJobOver();
}

/// Alone or in a job, a file that has no room for its change says why, once, and stays as it was.
TEST_F(MediaInfoEditJobTest, AFileOnAFullDiskSaysWhyAndStaysWhole) {
    const Testing::SmallFileSystem disk(256 << 10);
    if (!disk.Unavailable().empty())
        GTEST_SKIP() << disk.Unavailable();
    const std::string photo = Testing::MakeJpeg({.Title = "Old"});
    for (const char* name : {"a.jpg", "b.jpg"})
        std::ofstream(disk / name, std::ios::binary) << photo;
    disk.Fill();
    const auto fileOf = [&](const char* name) {
        return std::make_shared<CustomFile>(StorageFile::FromPath(disk / name));
    };
    // Too long to fit in the file's own room, so that the file must be written anew.
    const MetadataChanges longTitle{.ToSet = {{"System.Title", QString(30000, u'x')}}};
    const QString failure = "An error occurred for the file a.jpg. Failed to update the title. " +
                            ExportCommonMessages::DiskFullErrorMessage;

    auto alone = Files::ModifyFilesMetadata(app.Workspace, {fileOf("a.jpg")}, longTitle, NeedsTitle());
    app.AnswerDialog(failure, "OK");
    EXPECT_EQ(Testing::Await(alone).value().front().second, MetadataKeySet{});

    app.ChangeAppSettings([](AppSettings& settings) { settings.ShowSaveMultipleMetadataWarningDialog = false; });
    auto job = Files::ModifyFilesMetadata(app.Workspace, {fileOf("a.jpg"), fileOf("b.jpg")}, longTitle, NeedsTitle());
    ASSERT_TRUE(Testing::WaitUntil([&] { return ProgressDialog() && ProgressDialog()->PendingPrompt(); }));
    EXPECT_TRUE(Testing::ShowsText(*ProgressDialog(), failure));
    Testing::Click(*ProgressDialog(), "Cancel");
    Testing::Await(job);
    ExpectJobOver();
    for (const char* name : {"a.jpg", "b.jpg"}) {
        std::ifstream kept(disk / name, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), photo) << name;
    }
}

// A file whose folder has gone since it was listed says so, rather than only that it failed.
TEST_F(MediaInfoEditJobTest, AFileWhoseFolderHasGoneSaysSo) {
    std::filesystem::create_directories(app.Folder / "trip");
    app.Folder.Write("trip/a.jpg", Testing::MakeJpeg({.Title = "Old"}));
    const auto file = std::make_shared<CustomFile>(StorageFile::FromPath(app.Folder / "trip/a.jpg"));
    std::filesystem::remove_all(app.Folder / "trip");
    auto alone = Modify({file});
    app.AnswerDialog("An error occurred for the file a.jpg. Failed to update the title. The file or folder could not "
                     "be found.",
                     "OK");
    EXPECT_EQ(Testing::Await(alone).value().front().second, MetadataKeySet{});
}

// A worker that dies over the file is the reason, told in the words the viewer uses, and the file stays whole.
TEST_F(MediaInfoEditJobTest, AWorkerThatDiesWhileWritingSaysWhyAndLeavesTheFileWhole) {
    // Large enough that the worker is caught holding it: comments of 64 KB each, before the picture.
    std::string photo = Testing::MakeJpeg({.Title = "Old"});
    std::string comments;
    for (int i = 0; i < 800; ++i)
        comments += "\xFF\xFE\xFF\xFF" + std::string(0xFFFD, 'c');
    photo.insert(2, comments);
    app.Folder.Write("a.jpg", photo);
    app.Folder.Write("warm.jpg", Testing::MakeJpeg());
    app.OpenFolder();
    // The window reads the large file's properties in a worker of its own, which grows as the writer would: that read
    // is over before the workers are measured, so that only the writer can be taken for the busy one.
    ASSERT_TRUE(Testing::WaitUntil([&] { return app.File("a.jpg")->ExtraMediaProperties() != nullptr; },
                                   std::chrono::seconds(20)));
    // The write of a small file leaves a worker waiting, whose size is known.
    ASSERT_EQ(Testing::Await(Modify({app.File("warm.jpg")}))->front().second, MetadataKeySet{"System.Title"});

    std::map<pid_t, std::size_t> before;
    for (const pid_t worker : Testing::WorkerProcesses())
        before[worker] = Testing::ResidentBytes(worker);
    auto alone = Modify({app.File("a.jpg")});
    pid_t busy = 0;
    ASSERT_TRUE(Testing::WaitUntil(
        [&] {
            for (const pid_t worker : Testing::WorkerProcesses())
                if (Testing::ResidentBytes(worker) > before[worker] + (8 << 20))
                    busy = worker;
            return busy != 0 || alone.IsCompleted();
        },
        std::chrono::seconds(20)));
    ASSERT_NE(busy, 0) << "the write ended before its worker was caught";
    kill(busy, SIGKILL);
    app.AnswerDialog("An error occurred for the file a.jpg. Failed to update the title. The save stopped before it "
                     "was done, and the file is as it was.",
                     "OK");
    EXPECT_EQ(Testing::Await(alone)->front().second, MetadataKeySet{});
    EXPECT_EQ(app.Folder.Read("a.jpg"), photo);
    ExpectJobOver();
}

TEST_F(MediaInfoEditJobTest, SeveralFilesAreConfirmedThenWrittenInOrderAndReloaded) {
    const CustomFileList two = Open({{"a.jpg", true}, {"b.jpg", true}, {"c.jpg", true}});
    EXPECT_EQ(Files::DescribeFiles({two[0], two[1]}), "a.jpg and 1 other file");
    EXPECT_EQ(Files::DescribeFiles(two), "a.jpg and 2 other files");

    // Declined, nothing happens, and nothing is said to have failed.
    auto declined = Modify(two);
    app.AnswerDialog("You are about to update a.jpg and 2 other files. Are you sure you want to continue?", "No");
    EXPECT_FALSE(Testing::Await(declined).has_value());
    EXPECT_EQ(TitleOnDisk(app.Folder / "a.jpg"), "Old");

    // Confirmed, the progress shows as the question goes.
    bool hasShownProgress = false;
    const QObject watching;
    QObject::connect(&app.Workspace.Dialogs(), &WorkspaceDialogManager::DialogShown, &watching,
                     [&] { hasShownProgress = hasShownProgress || ProgressDialog(); });
    auto job = Modify(two);
    app.AnswerDialog("You are about to update a.jpg and 2 other files. Are you sure you want to continue?", "Yes");
    const auto result = Testing::Await(job).value();
    EXPECT_TRUE(hasShownProgress);
    ASSERT_EQ(result.size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(result[i].first, two[i]);
        EXPECT_EQ(result[i].second, MetadataKeySet{"System.Title"});
        EXPECT_EQ(two[i]->ExtraMediaProperties()->Title, "New") << "reloaded by the job";
    }
    ExpectJobOver();

    // Without the question.
    app.ChangeAppSettings([](AppSettings& settings) { settings.ShowSaveMultipleMetadataWarningDialog = false; });
    EXPECT_EQ(Testing::Await(Files::ModifyFilesMetadata(app.Workspace, {two[0], two[1]}, {.ToRemove = {"System.Title"}},
                                                        NeedsTitle()))
                  .value()
                  .size(),
              2U);
    EXPECT_EQ(TitleOnDisk(app.Folder / "b.jpg"), "");
}

TEST_F(MediaInfoEditJobTest, SeveralFilesShowTheirProgressFromTheStartHoweverQuick) {
    app.ChangeAppSettings([](AppSettings& settings) { settings.ShowSaveMultipleMetadataWarningDialog = false; });
    const CustomFileList files = Open({{"a.jpg", true}, {"b.jpg", true}, {"c.jpg", true}});
    // Counts the dialog's paints from the moment it is shown.
    PaintCounter paints;
    QObject::connect(&app.Workspace.Dialogs(), &WorkspaceDialogManager::DialogShown, &paints,
                     [&] { app.Workspace.CurrentlyOpenDialog()->installEventFilter(&paints); });

    auto job = Modify(files);
    // Before the first file is written, and so before the window has had a turn.
    ASSERT_TRUE(ProgressDialog());
    EXPECT_TRUE(Testing::ShowsText(*ProgressDialog(), "Update progress"));
    EXPECT_EQ(ProgressDialog()->ProgressText(), "1 of 3");
    EXPECT_GT(paints.Count, 0);
    EXPECT_EQ(Testing::Await(job).value().size(), 3U);
    ExpectJobOver();
}

TEST_F(MediaInfoEditJobTest, AFailedFileAsksWhetherToGoOn) {
    app.ChangeAppSettings([](AppSettings& settings) { settings.ShowSaveMultipleMetadataWarningDialog = false; });
    struct Case {
        const char* Name;
        bool ApplyToAll;
        /// Whether the second bad file asks too.
        bool AsksAgain;
    };
    for (const Case& c : {Case{"each time", false, true}, Case{"once for all", true, false}}) {
        SCOPED_TRACE(c.Name);
        const QString prefix = c.ApplyToAll ? "all-" : "each-";
        const CustomFileList files =
            Open({{prefix + "bad1.jpg", false}, {prefix + "good.jpg", true}, {prefix + "bad2.jpg", false}});
        auto job = Modify(files);
        AnswerError(prefix + "bad1.jpg", c.ApplyToAll, "Continue");
        if (c.AsksAgain)
            AnswerError(prefix + "bad2.jpg", false, "Continue");
        const auto result = Testing::Await(job).value();
        ASSERT_EQ(result.size(), 3U);
        EXPECT_TRUE(result[0].second.empty());
        EXPECT_EQ(result[1].second, MetadataKeySet{"System.Title"});
        EXPECT_TRUE(result[2].second.empty());
        EXPECT_EQ(TitleOnDisk(app.Folder / (prefix + "good.jpg").toStdString()), "New");
        // Also the file that "Continue after every error" answered unseen.
        ExpectEndNames("2 of the 3 files were not updated:", {prefix + "bad1.jpg", prefix + "bad2.jpg"});
        ExpectJobOver();
    }
}

/// A job of one file begun while a job of several holds the window's turn waits for its end, even where both change
/// the same file in place, so that neither change is lost; and then it is done.
TEST_F(MediaInfoEditJobTest, AJobOfOneFileWaitsForTheJobOfSeveralBeforeIt) {
    app.ChangeAppSettings([](AppSettings& settings) { settings.ShowSaveMultipleMetadataWarningDialog = false; });
    struct Case {
        const char* Name;
        std::function<Task<>(CombinedWorkspace&, CustomFilePtr)> Begin;
        /// What it left of the file, whose path it is given, the job of several's keywords among it.
        std::function<void(const std::filesystem::path&)> Check;
    };
    const auto hasKeywords = [](const std::filesystem::path& file) {
        EXPECT_EQ(KeywordsOnDisk(file), QStringList{"trip"}) << file;
    };
    const std::vector<Case> cases{
        {"a title edit",
         [](CombinedWorkspace& workspace, CustomFilePtr file) -> Task<> {
             const MetadataChanges lone{.ToSet = {{"System.Title", QString("Lone")}}};
             EXPECT_EQ(co_await Files::ModifyFilesMetadata(workspace, {file}, lone, NeedsTitle()),
                       (Files::ModifyFilesResult{{file, {"System.Title"}}}));
         },
         [&](const std::filesystem::path& file) {
             EXPECT_EQ(TitleOnDisk(file), "Lone");
             hasKeywords(file);
         }},
        {"a turn by the tag",
         [](CombinedWorkspace& workspace, CustomFilePtr file) -> Task<> {
             file->SavedProperties().FlipRotation = CustomFlipRotation{CustomFlip::None, 90};
             workspace.Layout().Edit()->SetRotation({CustomFlip::None, 90}, true);
             EXPECT_TRUE(co_await RotateCustomFilesHelper::RotateFileInPlace(workspace, file));
         },
         [&](const std::filesystem::path& file) {
             EXPECT_EQ(OrientationOnDisk(file), 6);
             hasKeywords(file);
         }},
        {"a delete",
         [](CombinedWorkspace& workspace, CustomFilePtr file) -> Task<> {
             EXPECT_EQ((co_await workspace.Files().DeleteFiles({file})).size(), 1U);
         },
         [&](const std::filesystem::path& file) {
             EXPECT_FALSE(std::filesystem::exists(file)) << "the job of several brought it back";
             hasKeywords(AppFolders::UserData() / "Trash/files" / file.filename());
         }},
        {"an export to the clipboard",
         [](CombinedWorkspace& workspace, CustomFilePtr file) -> Task<> {
             EXPECT_TRUE((co_await ExportModifyCustomFilesHelper::ExportFileToClipboard(file, nullptr, &workspace))
                             .ExportedAny);
         },
         [&](const std::filesystem::path& file) { hasKeywords(file); }},
    };
    const MetadataChanges keywords{.ToSet = {{"System.Keywords", QStringList{"trip"}}}};
    const auto needsKeywords = [](const MetadataKeySet& written) {
        return written.contains("System.Keywords") ? QString() : QString("Failed to update the keywords.");
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.Name);
        const QString bad = QString("bad%1.jpg").arg(i), good = QString("good%1.jpg").arg(i);
        // A turn by the tag changes one already there.
        const std::string before = Testing::MakeJpeg({.Orientation = 1, .Title = "Old"});
        app.Folder.Write(good.toStdString(), before);
        app.Folder.Write(bad.toStdString(), "not a photo");
        app.OpenFolder();
        const CustomFileList files{app.File(bad), app.File(good)};
        const std::filesystem::path path = app.Folder / good.toStdString();
        // The job of several asks about the bad file, and holds its turn, before it comes to the good one.
        auto several = Files::ModifyFilesMetadata(app.Workspace, files, keywords, needsKeywords);
        ASSERT_TRUE(Testing::WaitUntil([&] { return ProgressDialog() && ProgressDialog()->PendingPrompt(); }));
        const Task<> alone = c.Begin(app.Workspace, files[1]);
        EXPECT_FALSE(Testing::WaitUntil([&] { return alone.IsCompleted(); }, 1s)) << "it did not wait for its turn";
        EXPECT_EQ(app.Folder.Read(good.toStdString()), before);
        Testing::Click(*ProgressDialog(), "Continue");
        const auto result = Testing::Await(several).value();
        ASSERT_EQ(result.size(), 2U);
        EXPECT_EQ(result[1].second, MetadataKeySet{"System.Keywords"});
        ASSERT_TRUE(Testing::WaitUntil(
            [&] { return qobject_cast<CustomMessageDialog*>(app.Workspace.CurrentlyOpenDialog()); }));
        Testing::Click(*app.Workspace.CurrentlyOpenDialog(), "OK");
        Testing::Await(alone);
        c.Check(path);
        ExpectJobOver();
    }
}

TEST_F(MediaInfoEditJobTest, ACancelStopsAfterTheFileInHand) {
    app.ChangeAppSettings([](AppSettings& settings) { settings.ShowSaveMultipleMetadataWarningDialog = false; });
    const CustomFileList files = Open({{"a.jpg", true}, {"b.jpg", false}, {"c.jpg", true}, {"d.jpg", true}});
    auto job = Modify(files);
    ASSERT_TRUE(Testing::WaitUntil([&] { return ProgressDialog() && ProgressDialog()->PendingPrompt(); }));
    EXPECT_EQ(ProgressDialog()->ProgressText(), "2 of 4");
    EXPECT_EQ(ProgressDialog()->ProgressValue(), 25);
    Testing::Click(*ProgressDialog(), "Cancel");
    const auto result = Testing::Await(job).value();
    EXPECT_EQ(result.size(), 2U) << "c.jpg and d.jpg were not begun";
    EXPECT_EQ(TitleOnDisk(app.Folder / "c.jpg"), "Old");
    ExpectJobOver();

    // The window's cancel stops the job the same way.
    auto closing = Modify({files[2], files[3]});
    app.Workspace.Operations().CancelAllAsyncOperations();
    EXPECT_EQ(Testing::Await(closing).value().size(), 1U);
    EXPECT_EQ(TitleOnDisk(app.Folder / "c.jpg"), "New");
    EXPECT_EQ(TitleOnDisk(app.Folder / "d.jpg"), "Old");
    ExpectJobOver();
}

TEST_F(MediaInfoEditJobTest, AJobThatThrowsStillHidesItsDialogAndEnds) {
    app.ChangeAppSettings([](AppSettings& settings) { settings.ShowSaveMultipleMetadataWarningDialog = false; });
    const CustomFileList files = Open({{"a.jpg", true}, {"b.jpg", true}});
    auto job = Files::ModifyFilesMetadata(app.Workspace, files, newTitle,
                                          [](const MetadataKeySet&) -> QString { throw std::runtime_error("broken"); });
    EXPECT_THROW(Testing::Await(job), std::runtime_error);
    ExpectJobOver();
}

/// A clock that moves only when the refresh waits or reloads.
struct FakeTime {
    std::chrono::steady_clock::time_point Now{};
    std::chrono::milliseconds ReloadTakes{0};
    std::vector<std::pair<const CustomFile*, CustomFileLoadDataPriority>> Reloads;
    std::vector<std::chrono::milliseconds> Waits;

    Files::RefreshServices Services() {
        return {.Now = [this] { return Now; },
                .Wait =
                    [this](std::chrono::milliseconds duration) {
                        Waits.push_back(duration);
                        Now += duration;
                        return Task<>();
                    },
                .Reload =
                    [this](CustomFilePtr file, FileLoadOwnerKey, CustomFileLoadDataPriority priority) {
                        Reloads.emplace_back(file.get(), priority);
                        Now += ReloadTakes;
                        return Task<>();
                    }};
    }
    int ReloadsOf(const CustomFile* file) const {
        return int(std::ranges::count(Reloads, file, &std::pair<const CustomFile*, CustomFileLoadDataPriority>::first));
    }
};

TEST_F(MediaInfoEditJobTest, OneFileIsTestedSevenTimesAtMost) {
    const CustomFileList files = Open({{"a.jpg", true}});
    FakeTime time;
    int tests = 0;
    Testing::Await(Files::RefreshFilePropertiesUntilCondition(
        files.front(), [&](const CustomFile&) { return ++tests, false; }, nullptr, CustomFileLoadDataPriority::High,
        time.Services()));
    EXPECT_EQ(tests, 7);
    EXPECT_EQ(time.Reloads.size(), 6U);
    EXPECT_EQ(time.Waits, std::vector<std::chrono::milliseconds>(5, 500ms));

    FakeTime atOnce;
    Testing::Await(Files::RefreshFilePropertiesUntilCondition(
        files.front(), [](const CustomFile&) { return true; }, nullptr, CustomFileLoadDataPriority::High,
        atOnce.Services()));
    EXPECT_TRUE(atOnce.Reloads.empty());
}

TEST_F(MediaInfoEditJobTest, AListIsRefreshedWithinItsBudgetAndTheRestReloadedOnce) {
    std::vector<std::pair<QString, bool>> names;
    for (int i = 0; i < 20; ++i)
        names.emplace_back(QString("f%1.jpg").arg(i, 2, 10, QChar('0')), true);
    const CustomFileList files = Open(names);
    FakeTime time{.ReloadTakes = 300ms};
    // Each file shows the value after one reload.
    Testing::Await(Files::RefreshFilePropertiesUntilCondition(
        files, [&](const CustomFile& file) { return time.ReloadsOf(&file) > 0; }, time.Services()));
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(time.ReloadsOf(files[i].get()), 1);
    }
    // 14 files take 4.2 s; the other six are reloaded together at medium priority.
    EXPECT_EQ(time.Reloads[13].second, CustomFileLoadDataPriority::High);
    EXPECT_EQ(time.Reloads[14].second, CustomFileLoadDataPriority::Medium);
    EXPECT_TRUE(time.Waits.empty());
}

} // namespace
} // namespace Vistaloom
