#include "Settings/Files/AppStorageItemAccessList.h"
#include "Settings/Files/RememberedItems.h"
#include "Settings/StoreTestTools.h"
#include "Settings/Stores/AppDataLoaderHelper.h"
#include "Settings/Stores/AppSettingsManager.h"

#include <QProcess>
#include <QSignalSpy>

#include <gmock/gmock.h>

namespace Vistaloom {
namespace {

using namespace Testing;
using namespace std::chrono_literals;

constexpr auto FileName = "settings.json";

class SettingsStore : public testing::Test {
protected:
    Task<bool> Edit(const std::function<void(AppSettings&)>& change) {
        Await(manager.EnsureLoaded());
        AppSettings copy = manager.Settings();
        change(copy);
        return manager.UpdateSettings(copy);
    }

    Task<bool> SetInterval(double seconds) {
        return Edit([=](AppSettings& settings) { settings.SavedSessionSettings.SlideshowInterval = seconds; });
    }

    static AppSettings NextRun() {
        AppSettingsManager next(FileName);
        Await(next.EnsureLoaded());
        return next.Settings();
    }

    static int TokenCount() { return Await(AppStorageItemAccessList::Instance().GetEntryCount()); }

    AppSettingsManager manager{FileName};
    TemporaryFolder folder;
};

TEST_F(SettingsStore, SavesChangesButNotAWindowsOverrides) {
    const QSignalSpy changes(&manager, &AppSettingsManager::SettingsChanged);
    EXPECT_TRUE(Await(Edit([](AppSettings& settings) {
        settings.SavedSessionSettings.Theme = CustomTheme::Light;
        settings.SavedSessionSettings.SetHasChanged(SettingsGroup::Theme);
        settings.PackageVersion = "9";
    })));
    EXPECT_EQ(changes.size(), 1) << "only the load";
    EXPECT_FALSE(exists(DataFile(FileName)));

    EXPECT_TRUE(Await(SetInterval(2)));
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(NextRun().DifferingGroups({}), SettingsGroup::SlideshowInterval);

    Await(manager.EnsureSettingsPackageVersion());
    EXPECT_TRUE(Await(manager.ResetSettings()));
    EXPECT_EQ(NextRun().DifferingGroups({}), SettingsGroup::PackageVersion);
}

TEST_F(SettingsStore, ChangesDuringAWriteAreWrittenToo) {
    std::vector<Task<bool>> edits;
    for (int seconds = 10; seconds <= 30; ++seconds)
        edits.push_back(SetInterval(seconds));
    Await(edits[1]);
    EXPECT_EQ(NextRun().SavedSessionSettings.SlideshowInterval, 30);
    Await(edits.back());
}

// Each damaged file has a backup of its own, which no later one writes over; the same one read again is not copied
// again.
TEST_F(SettingsStore, AFileThatCannotBeParsedIsKept) {
    const std::vector<QByteArray> damaged{R"({"AutoPlayOnStartup":true,,})",
                                          R"({"AutoPlayOnStartup":true,"StartupOption":[]})"};
    for (const QByteArray& text : {damaged[0], damaged[1], damaged[1]}) {
        WriteDataFile(FileName, text);
        EXPECT_FALSE(NextRun().AutoPlayOnStartup);
    }
    const auto copies = Backups(FileName);
    ASSERT_EQ(copies.size(), 2U);
    EXPECT_EQ(ReadFile(copies[0]), damaged[0]);
    EXPECT_EQ(ReadFile(copies[1]), damaged[1]);
    EXPECT_TRUE(Await(SetInterval(2)));
    EXPECT_EQ(NextRun().SavedSessionSettings.SlideshowInterval, 2);
}

TEST_F(SettingsStore, AnUnreadableFileBlocksSavingUntilItCanBeRead) {
    MakeUnreadable(FileName);
    const QSignalSpy blockings(&manager, &JsonStore::IsSavingBlockedChanged);
    EXPECT_FALSE(Await(SetInterval(2)));
    EXPECT_EQ(manager.Settings().SavedSessionSettings.SlideshowInterval, 2);
    EXPECT_FALSE(Await(manager.TryUnblock()));
    EXPECT_TRUE(is_symlink(DataFile(FileName)));

    remove(DataFile(FileName));
    WriteDataFile(FileName, R"({"AutoPlayOnStartup":true})");
    EXPECT_TRUE(Await(manager.TryUnblock()));
    EXPECT_TRUE(manager.Settings().AutoPlayOnStartup);
    EXPECT_EQ(blockings.size(), 2);
}

TEST_F(SettingsStore, AResetOverwritesAnUnreadableFile) {
    MakeUnreadable(FileName);
    EXPECT_TRUE(Await(manager.ResetSettings()));
    EXPECT_TRUE(ReadDataFile(FileName).is_object());
    EXPECT_TRUE(is_symlink(OnlyBackup(FileName, ".moved")));
}

TEST_F(SettingsStore, AFailedWriteIsTriedAgain) {
    Await(manager.EnsureLoaded());
    MakeUnreadable(FileName);
    Await(SetInterval(2));
    EXPECT_TRUE(manager.NeedsSaving());

    // A folder in the file's place is the user's: it is moved aside whole, and the user hears where.
    remove(DataFile(FileName));
    create_directories(DataFile(FileName) / "keep");
    WriteDataFile(std::filesystem::path(FileName) / "keep" / "notes.txt", "mine");
    EXPECT_TRUE(Await(manager.SaveIfNeeded()));
    EXPECT_EQ(NextRun().SavedSessionSettings.SlideshowInterval, 2);
    const std::filesystem::path moved = OnlyBackup(FileName, ".moved");
    EXPECT_EQ(ReadFile(moved / "keep" / "notes.txt"), "mine");
    EXPECT_TRUE(manager.TakeFileNotice());
    EXPECT_THAT(manager.ReadFailureNotice().toStdString(), testing::HasSubstr(moved.string()));
}

// A store gives up its oldest copies beyond their number, and never what it moved aside.
TEST_F(SettingsStore, OnlyTheOldestCopiesAreGivenUp) {
    MakeUnreadable(FileName);
    EXPECT_TRUE(Await(manager.ResetSettings()));
    for (std::size_t i = 0; i < JsonStore::MaxBackups + 2; ++i) {
        WriteDataFile(FileName, QByteArray::number(static_cast<qulonglong>(i)) + ",");
        NextRun();
    }
    const auto copies = Backups(FileName);
    ASSERT_EQ(copies.size(), JsonStore::MaxBackups);
    EXPECT_EQ(ReadFile(copies.front()), "2,");
    EXPECT_EQ(ReadFile(copies.back()), QByteArray::number(static_cast<qulonglong>(JsonStore::MaxBackups + 1)) + ",");
    EXPECT_TRUE(is_symlink(OnlyBackup(FileName, ".moved")));
}

// After the clock has been set back, the copy just made is the oldest by its name; it is the one the user is told of,
// so it stays, and the oldest of the others goes.
TEST_F(SettingsStore, ACopyMadeAfterTheClockWentBackIsKept) {
    for (std::size_t i = 0; i < JsonStore::MaxBackups; ++i)
        WriteDataFile(std::string(FileName) + ".2099-01-01-00-00-0" + std::to_string(i) + ".bak", "later,");
    WriteDataFile(FileName, "now,");
    Await(manager.EnsureLoaded());
    ASSERT_TRUE(manager.FileReadFailure());
    const std::filesystem::path told = manager.FileReadFailure()->Backup;
    ASSERT_TRUE(exists(told)) << told;
    EXPECT_EQ(ReadFile(told), "now,");
    const auto copies = Backups(FileName);
    EXPECT_EQ(copies.size(), JsonStore::MaxBackups);
    EXPECT_FALSE(exists(DataFile(std::string(FileName) + ".2099-01-01-00-00-00.bak")));
}

TEST_F(SettingsStore, ABusyFileIsRetried) {
    WriteDataFile(FileName, R"({"AutoPlayOnStartup":true})");
    FileDescriptor lease = MakeBusy(FileName);
    if (!lease)
        GTEST_SKIP() << "This file system has no leases.";
    const auto load = [](AppDataLoaderRetries retries) {
        return AppDataLoaderHelper::LoadDataFromFileAsync(DataFile(FileName), [](const Json&) {}, retries);
    };
    const auto patient = load({.MaxTries = 10'000, .Interval = 5ms, .MaxTime = 60s});
    EXPECT_EQ(Await(load({.MaxTries = 3, .Interval = 5ms})), AppDataLoaderError::Busy);
    EXPECT_FALSE(patient.IsCompleted());
    lease = {};
    EXPECT_EQ(Await(patient), std::nullopt);
}

TEST_F(SettingsStore, AChosenFolderGetsATokenAndGivesUpTheOldOne) {
    const auto choose = [&](const StorageItemPtr& item) {
        return Edit([&](AppSettings& settings) { settings.DefaultExportFolder.Choose(item); });
    };
    create_directory(folder / "second");
    const auto first = choose(StorageFolder::FromPath(folder.Path()));
    Await(choose(StorageFolder::FromPath(folder / "second")));
    Await(first);
    EXPECT_FALSE(manager.Settings().RequiresSaving());
    EXPECT_EQ(Await(GetRememberedFolder(NextRun().DefaultExportFolder))->Path(), folder / "second");
    EXPECT_EQ(Await(GetRememberedFile(NextRun().DefaultExportFolder)), nullptr);
    EXPECT_EQ(TokenCount(), 1);

    Await(manager.ResetSettings());
    EXPECT_FALSE(NextRun().DefaultExportFolder.HasValue());
    EXPECT_EQ(TokenCount(), 0);
}

TEST_F(SettingsStore, AFolderThatGotNoTokenIsSavedLater) {
    MakeUnreadable("access-list.json");
    Await(Edit(
        [&](AppSettings& settings) { settings.DefaultExportFolder.Choose(StorageFolder::FromPath(folder.Path())); }));
    EXPECT_FALSE(NextRun().DefaultExportFolder.HasValue());

    remove(DataFile("access-list.json"));
    Await(manager.SaveIfNeeded());
    EXPECT_TRUE(NextRun().DefaultExportFolder.HasValue());
}

TEST_F(SettingsStore, RemembersTheLastOpenedFileWhenAskedTo) {
    const LastOpenedItem opened{StorageFolder::FromPath(folder.Path()), true,
                                StorageFile::FromPath(folder.Write("a.jpg"))};
    const QSignalSpy openings(&manager, &AppSettingsManager::LastOpenedFileOrFolderChanged);
    manager.UpdateLastOpenedFile(opened);
    manager.UpdateLastOpenedFile(opened);
    EXPECT_EQ(openings.size(), 1);
    EXPECT_FALSE(manager.NeedsSaving());

    Await(Edit(
        [](AppSettings& settings) { settings.StartupOption = StartupOption::ShowLastOpenedFileInLastOpenedFolder; }));
    EXPECT_EQ(Await(GetRememberedFile(NextRun().StartupFile)), opened.File);

    // A run that changes a setting and opens nothing forgets nothing.
    AppSettingsManager next(FileName);
    AppSettings edited = NextRun();
    edited.AutoPlayOnStartup = true;
    Await(next.UpdateSettings(edited));
    EXPECT_TRUE(NextRun().StartupFolderIncludeSubfolders);
    EXPECT_EQ(Await(GetRememberedFolder(NextRun().StartupFolder)), opened.Folder);
}

TEST_F(SettingsStore, AKillDuringASaveLeavesAWholeFile) {
    // The test starts itself again as the process that saves without end.
    if (const QByteArray file = qgetenv("VISTALOOM_SAVE_FOR_EVER"); !file.isEmpty()) {
        AppSettingsManager victim(file.toStdString());
        for (AppSettings settings;; settings.SavedSessionSettings.SlideshowInterval += 1)
            Await(victim.UpdateSettings(settings));
    }

    for (const int round : {1, 2, 3}) {
        const auto file = folder / std::to_string(round);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("VISTALOOM_SAVE_FOR_EVER", QString::fromStdString(file.string()));
        // What the killed process leaves behind goes with this test's folder.
        environment.insert("TMPDIR", QString::fromStdString(folder.Path().string()));
        QProcess victim;
        victim.setProcessEnvironment(environment);
        victim.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=*.AKillDuringASaveLeavesAWholeFile"});
        const auto savedInterval = [&] {
            return ParseJson(ReadFile(file))["SavedSessionSettings"]["SlideshowInterval"].get<double>();
        };
        ASSERT_TRUE(WaitUntil([&] { return exists(file) && savedInterval() > 5 + round; }));
        victim.kill();
        victim.waitForFinished();
        EXPECT_GT(savedInterval(), 5 + round);
    }
}

} // namespace
} // namespace Vistaloom
