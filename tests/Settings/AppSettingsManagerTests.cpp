#include "Platform/PathText.h"
#include "Settings/Files/AppStorageItemAccessList.h"
#include "Settings/Files/RememberedItems.h"
#include "Settings/StoreTestTools.h"
#include "Settings/Stores/AppDataLoaderHelper.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Support/SmallFileSystem.h"
#include "Support/WithoutPrivileges.h"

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

/// The settings file on a small disk of its own, read.
class SettingsOnASmallDisk : public SettingsStore {
protected:
    void SetUp() override {
        if (!disk.Unavailable().empty())
            GTEST_SKIP() << disk.Unavailable();
        std::filesystem::create_symlink(disk / FileName, DataFile(FileName));
        Await(manager.EnsureLoaded());
    }

    const SmallFileSystem disk{64 << 10};
};

// A write that fails is told once, with the file and the system's reason, and the store holds what is not yet saved
// until a write succeeds: the retries in between say nothing more.
TEST_F(SettingsOnASmallDisk, AFailedWriteIsToldOnceWithWhyAndMarkedUntilOneSucceeds) {
    const QSignalSpy due(&manager, &JsonStore::WriteNoticeDue);
    const QSignalSpy marked(&manager, &JsonStore::UnsavedChangesChanged);
    disk.Fill();

    EXPECT_FALSE(Await(SetInterval(2)));
    const std::string reason = ToDisplayText(DataFile(FileName)).toStdString() + ": No space left on device.";
    EXPECT_TRUE(manager.HasUnsavedChanges());
    EXPECT_EQ(manager.UnsavedChangesNotice().toStdString(), "Not saved yet. " + reason + " Another try follows later.");
    EXPECT_EQ(due.size(), 1);
    EXPECT_EQ(marked.size(), 1);
    EXPECT_EQ(manager.TakeWriteNotice().value_or("(none)").toStdString(),
              "Your settings could not be written to disk. Another try follows later. " + reason);
    EXPECT_FALSE(manager.TakeWriteNotice());
    EXPECT_FALSE(Await(SetInterval(3)));
    EXPECT_FALSE(Await(manager.SaveIfNeeded()));
    EXPECT_EQ(due.size(), 1);
    EXPECT_EQ(marked.size(), 1);

    disk.Empty();
    EXPECT_TRUE(Await(manager.SaveIfNeeded()));
    EXPECT_FALSE(manager.HasUnsavedChanges());
    EXPECT_TRUE(manager.UnsavedChangesNotice().isEmpty());
    EXPECT_EQ(marked.size(), 2);
    EXPECT_EQ(NextRun().SavedSessionSettings.SlideshowInterval, 3);
}

// A caller that tells of its own change holds the store's notice back: it takes it, or the program tells it once the
// caller lets go.
TEST_F(SettingsOnASmallDisk, AFailedWriteIsToldByTheCallerThatHoldsItOrElseByTheProgram) {
    const QSignalSpy due(&manager, &JsonStore::WriteNoticeDue);
    disk.MakeReadOnly();
    {
        const CustomDeferral told = manager.TellWriteFailureHere();
        EXPECT_FALSE(Await(SetInterval(2)));
        EXPECT_FALSE(manager.TakeWriteNotice());
        EXPECT_EQ(due.size(), 0);
        EXPECT_THAT(manager.TakeWriteNotice(true).value_or("(none)").toStdString(),
                    testing::EndsWith(": Read-only file system."));
    }
    EXPECT_EQ(due.size(), 0);
    EXPECT_FALSE(manager.TakeWriteNotice());

    AppSettingsManager other(FileName);
    Await(other.EnsureLoaded());
    const QSignalSpy otherDue(&other, &JsonStore::WriteNoticeDue);
    {
        const CustomDeferral told = other.TellWriteFailureHere();
        AppSettings changed = other.Settings();
        changed.SavedSessionSettings.SlideshowInterval = 4;
        EXPECT_FALSE(Await(other.UpdateSettings(changed)));
        EXPECT_EQ(otherDue.size(), 0);
    }
    EXPECT_EQ(otherDue.size(), 1);
    EXPECT_THAT(other.TakeWriteNotice().value_or("(none)").toStdString(),
                testing::StartsWith("Your settings could not be written to disk."));
}

// A copy whose record cannot be written is kept, and the user hears that the record does not list it, and why.
TEST_F(SettingsStore, ACopyWhoseRecordCannotBeWrittenIsToldOf) {
    const SmallFileSystem disk(64 << 10);
    if (!disk.Unavailable().empty())
        GTEST_SKIP() << disk.Unavailable();
    disk.MakeReadOnly();
    WriteDataFile(FileName, "{ cut");
    const std::filesystem::path record = JsonStore::CopyRecordPath(DataFile(FileName));
    std::filesystem::create_symlink(disk / "record.json", record);

    Await(manager.EnsureLoaded());
    ASSERT_TRUE(manager.FileReadFailure());
    const std::filesystem::path copy = manager.FileReadFailure()->Backup;
    EXPECT_EQ(ReadFile(copy), "{ cut");
    EXPECT_EQ(manager.TakeWriteNotice().value_or("(none)").toStdString(),
              "The record of the copies that the program keeps of " + ToDisplayText(DataFile(FileName)).toStdString() +
                  " could not be written, so it does not list the copy " + ToDisplayText(copy).toStdString() + ". " +
                  ToDisplayText(record).toStdString() + ": Read-only file system.");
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

/// A start that finds the file damaged, and writes, as the program's start does; what the user is told of it.
std::string DamagedStart(const QByteArray& text) {
    WriteDataFile(FileName, text);
    AppSettingsManager next(FileName);
    Await(next.EnsureLoaded());
    const std::string notice = next.ReadFailureNotice().toStdString();
    Await(next.EnsureSettingsPackageVersion());
    return notice;
}

/// The texts of the files, but for links.
std::vector<QByteArray> Texts(const std::vector<std::filesystem::path>& files) {
    std::vector<QByteArray> texts;
    for (const auto& file : files)
        if (!is_symlink(file))
            texts.push_back(ReadFile(file));
    return texts;
}

// No copy is ever given up, nor what was moved aside: past the bound of the copies' number a damaged file is moved
// aside whole by the next write instead, and each notice says where it is and that it stays there.
TEST_F(SettingsStore, NoCopyIsGivenUpAndPastTheirBoundTheFileIsMovedAside) {
    MakeUnreadable(FileName);
    EXPECT_TRUE(Await(manager.ResetSettings()));
    std::vector<QByteArray> damaged;
    for (std::size_t i = 0; i < JsonStore::MaxBackups + 2; ++i) {
        damaged.push_back(QByteArray::number(static_cast<qulonglong>(i)) + ",");
        const std::string notice = DamagedStart(damaged.back());
        const auto copies = Backups(FileName);
        if (i < JsonStore::MaxBackups) {
            ASSERT_EQ(copies.size(), i + 1);
            EXPECT_THAT(notice, testing::EndsWith("The file as it was is kept in " +
                                                  ToDisplayText(copies.back()).toStdString() +
                                                  ", which stays until you delete it."));
        } else {
            EXPECT_THAT(notice, testing::HasSubstr("Copies of it are made up to 10 files and 1 GiB together, which "
                                                   "this one would pass, so it is not copied: it stays as it is until "
                                                   "the next save, which moves it to "));
        }
    }
    EXPECT_EQ(Texts(Backups(FileName)), std::vector(damaged.begin(), damaged.begin() + JsonStore::MaxBackups));
    EXPECT_EQ(Texts(Backups(FileName, ".moved")), std::vector(damaged.begin() + JsonStore::MaxBackups, damaged.end()));
    EXPECT_EQ(std::ranges::count_if(Backups(FileName, ".moved"), [](const auto& file) { return is_symlink(file); }), 1);

    // The same bytes again are told as kept where they are already.
    const std::string again = DamagedStart(damaged[3]);
    EXPECT_THAT(again, testing::HasSubstr("kept in " + ToDisplayText(Backups(FileName)[3]).toStdString()));
    EXPECT_EQ(Backups(FileName).size(), JsonStore::MaxBackups);
}

// Only the copies that the store made and recorded count for the bound: files of the user's under the names of
// copies, dated long ago, now or in years to come, count for none and stay, and so does a file that the user wrote over
// a copy of the store's, which then counts no longer.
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
    const auto storesCopies = [&] {
        std::vector<std::filesystem::path> copies;
        for (const auto& copy : Backups(FileName))
            if (!users.contains(copy))
                copies.push_back(copy);
        return copies;
    };
    for (std::size_t i = 0; i < JsonStore::MaxBackups; ++i)
        DamagedStart(QByteArray::number(static_cast<qulonglong>(i)) + ",");
    ASSERT_EQ(storesCopies().size(), JsonStore::MaxBackups);
    EXPECT_EQ(OnlyBackup(FileName, ".moved"), std::filesystem::path());

    // Once the user has written over a copy, it is theirs, and the next damaged file is copied again.
    const std::filesystem::path overwritten = storesCopies()[3];
    CommitFile(overwritten, "mine now", NameCollisionOption::ReplaceExisting);
    users[overwritten] = "mine now";
    DamagedStart("10,");
    EXPECT_EQ(Texts(storesCopies()).back(), "10,");
    EXPECT_EQ(storesCopies().size(), JsonStore::MaxBackups);
    DamagedStart("11,");
    EXPECT_EQ(ReadFile(OnlyBackup(FileName, ".moved")), "11,");
    EXPECT_EQ(users.size(), 34U);
    for (const auto& [file, text] : users)
        EXPECT_EQ(ReadFile(file), text) << file;
}

// Whatever stands at the name of the record of the copies and is no record (cut, far too long, a folder, a pipe, a
// file that may not be read) is moved aside whole and told of with the copy, and the copies made after it are recorded.
TEST(SettingsStoreOfAUser, ARecordOfTheCopiesThatCannotBeReadIsMovedAsideAndTold) {
    const WithoutPrivileges user;
    const std::filesystem::path record = JsonStore::CopyRecordPath(DataFile(FileName));
    std::string entries;
    for (int i = 0; i < 100'000; ++i)
        entries += std::string(i ? "," : "") +
                   R"({"Name":"settings.json.2001-01-01-00-00-00.bak","Device":1,"Inode":1,"Size":1,"Modified":1,)"
                   R"("IsKeptAlways":false})";
    const std::vector<std::pair<std::string, std::function<void()>>> cases{
        {"cut", [&] { WriteDataFile(record.filename(), R"({"Copies":[{"Name":"settings.j)"); }},
        {"100,000 entries",
         [&] { WriteDataFile(record.filename(), QByteArray::fromStdString(R"({"Copies":[)" + entries + "]}")); }},
        {"a folder", [&] { create_directories(record / "keep"); }},
        {"a pipe", [&] { ASSERT_EQ(mkfifo(record.c_str(), 0600), 0); }},
        {"mode 000",
         [&] {
             WriteDataFile(record.filename(), R"({"Copies":[]})");
             std::filesystem::permissions(record, std::filesystem::perms::none);
         }},
    };
    int start = 0;
    for (const auto& [name, put] : cases) {
        SCOPED_TRACE(name);
        put();
        const auto before = std::filesystem::symlink_status(record).type();
        const std::string notice = DamagedStart(QByteArray::number(++start) + ",");
        const auto moved = Backups(record.filename(), ".moved");
        ASSERT_EQ(moved.size(), 1U);
        EXPECT_EQ(std::filesystem::symlink_status(moved[0]).type(), before) << "moved whole";
        EXPECT_THAT(notice, testing::HasSubstr("The record of the copies kept of it, " +
                                               ToDisplayText(record).toStdString() + ", could not be read: "));
        EXPECT_THAT(notice, testing::EndsWith("It has been moved aside, as it was, to " +
                                              ToDisplayText(moved[0]).toStdString() + "."));
        // The copy just made is the one that the new record names.
        const Json copies = ReadDataFile(record.filename())["Copies"];
        ASSERT_EQ(copies.size(), 1U);
        EXPECT_EQ(ReadFile(DataFile(copies[0]["Name"].get<std::string>())), QByteArray::number(start) + ",");
        std::filesystem::permissions(moved[0], std::filesystem::perms::owner_all);
        std::filesystem::remove_all(moved[0]);
        std::filesystem::remove(record);
    }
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
