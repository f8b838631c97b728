#include "Platform/PathText.h"
#include "Settings/Files/AppStorageItemAccessList.h"
#include "Settings/Files/RememberedItems.h"
#include "Settings/StoreTestTools.h"
#include "Settings/Stores/AppDataLoaderHelper.h"
#include "Settings/Stores/AppSettingsManager.h"

#include <QDateTime>
#include <QProcess>
#include <QSignalSpy>

#include <map>

#include <gmock/gmock.h>
#include <sys/stat.h>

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

// What the user is told of a folder or a pipe in the file's place is true when it is told: until the first write it is
// where it was, and after it where that write moved it, whole.
TEST_F(SettingsStore, TheNoticeOfAFileInTheWayTellsWhereItIsWhenItIsTold) {
    const std::filesystem::path file = DataFile(FileName);
    const std::vector<std::function<void()>> inTheWay{
        [&] { create_directories(file / "keep"); },
        [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
    };
    for (const auto& put : inTheWay) {
        std::filesystem::remove(file);
        put();
        AppSettingsManager store(FileName);
        Await(store.EnsureLoaded());
        ASSERT_TRUE(store.TakeFileNotice() && store.FileReadFailure());
        const std::filesystem::path aside = store.FileReadFailure()->Backup;
        const std::string shown = ToDisplayText(aside).toStdString();
        EXPECT_THAT(store.ReadFailureNotice().toStdString(),
                    testing::EndsWith("It stays as it is until the next save, which moves it to " + shown + "."));
        Await(store.EnsureSettingsPackageVersion());
        EXPECT_FALSE(store.TakeFileNotice()) << "moved where the user was told";
        EXPECT_THAT(store.ReadFailureNotice().toStdString(),
                    testing::EndsWith("It has been moved aside, as it was, to " + shown + "."));
        EXPECT_FALSE(is_regular_file(aside));
        EXPECT_TRUE(exists(std::filesystem::symlink_status(aside)));
        EXPECT_TRUE(ReadDataFile(FileName).is_object());
    }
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

// A store gives up only the copies that it made and recorded: files of the user's under the names of copies, dated
// long ago, now or in years to come, stay however many copies the store makes, and take none of their places; so does
// a file that the user wrote over a copy of the store's. The store's own go in the order in which it made them.
TEST_F(SettingsStore, NoFileOfTheUsersIsTakenForACopy) {
    std::map<std::filesystem::path, QByteArray> users;
    const QString now = QDateTime::currentDateTime().toString("yyyy-MM-dd-HH-mm-ss");
    for (const QString& stamp : {QString("2001-01-01-00-00-00"), now, QString("2099-12-31-23-59-59")}) {
        for (int number = 1; number <= 11; ++number) {
            const std::string name = std::string(FileName) + "." + stamp.toStdString() +
                                     (number > 1 ? "-" + std::to_string(number) : "") + ".bak";
            users[DataFile(name)] = "mine " + QByteArray::number(number);
            WriteDataFile(name, users[DataFile(name)]);
        }
    }
    ASSERT_EQ(users.size(), 33U);
    const auto damagedStart = [](int i) {
        WriteDataFile(FileName, QByteArray::number(i) + ",");
        AppSettingsManager next(FileName);
        Await(next.EnsureLoaded());
        EXPECT_TRUE(next.FileReadFailure() && next.FileReadFailure()->IsKept);
        return next.FileReadFailure()->Backup;
    };
    const auto storesCopies = [&] {
        std::vector<QByteArray> copies;
        for (const auto& copy : Backups(FileName))
            if (!users.contains(copy))
                copies.push_back(ReadFile(copy));
        return copies;
    };
    std::vector<std::filesystem::path> made;
    for (int i = 0; i < 13; ++i)
        made.push_back(damagedStart(i));
    for (const auto& [file, text] : users)
        EXPECT_EQ(ReadFile(file), text) << file;
    ASSERT_EQ(storesCopies().size(), JsonStore::MaxBackups);
    EXPECT_EQ(storesCopies().front(), "3,");

    // Once the user has written over the oldest copy that is left, it is theirs.
    CommitFile(made[3], "mine now", NameCollisionOption::ReplaceExisting);
    users[made[3]] = "mine now";
    damagedStart(13);
    EXPECT_EQ(ReadFile(made[3]), "mine now");
    EXPECT_EQ(storesCopies().size(), JsonStore::MaxBackups);
    EXPECT_EQ(storesCopies().front(), "4,");
    EXPECT_EQ(storesCopies().back(), "13,");
    EXPECT_EQ(users.size(), 34U);
    for (const auto& [file, text] : users)
        EXPECT_EQ(ReadFile(file), text) << file;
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
