/*
 * Checks that the stores on disk survive a process that is killed while it saves. The test starts
 * its own executable again with StoreWriterOption, and that child runs RewriteStoresUntilKilled,
 * printing a line after each save. After the first line the test kills it at a random moment,
 * loads the stores in its own process and resolves the tokens they hold.
 */
#include "Settings/Files/AppStorageItemAccessList.h"
#include "Settings/Lifecycle/AppCombinedSettingsManager.h"
#include "Settings/Lifecycle/AppSaveDataCombinedManager.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Settings/Stores/AppStoredDataManager.h"
#include "Soak/Soak.h"
#include "Soak/StoreWriter.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"

#include <QCoreApplication>
#include <QProcess>

#include <csignal>
#include <iostream>
#include <thread>

#include <gmock/gmock.h>
#include <sys/prctl.h>

namespace Vistaloom::Testing {

namespace fs = std::filesystem;

void RewriteStoresUntilKilled(const fs::path& folder) {
    // The loop below never ends by itself, so the child has to die with its parent if the test is
    // aborted.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    auto& manager = AppSettingsManager::AppManager();
    auto& lists = AppStoredDataManager::AppManager();
    Await(AppCombinedSettingsManager::AppManager().LoadSettingsAndInitialize());
    Await(lists.EnsureLoaded());
    // The folder must not be empty, since the loop takes a remainder by the number of files.
    const std::vector<fs::path> files(fs::directory_iterator(folder), {});
    for (std::size_t round = 0;; ++round) {
        const auto file = StorageFile::FromPath(files[round % files.size()]);
        AppSettings settings = manager.Settings();
        settings.StartupOption = StartupOption::ShowSpecifiedFileInSpecifiedFolder;
        settings.StartupFile.Choose(file);
        // Cleared first, so that each save holds exactly one item, the number the test expects.
        lists.QuickAccessItems().ClearItems();
        lists.QuickAccessItems().AddItem({.File = file, .Folder = StorageFolder::FromPath(folder)});
        manager.UpdateSettings(settings);
        Await(AppSaveDataCombinedManager::AppManager().SaveSettingsAndData());
        // The flush matters: the test waits for this text on a pipe.
        std::cout << "saved" << std::endl;
    }
}

namespace {

TEST(Soak, AKillLeavesEveryStoreReadableAndItsTokensValid) {
    Dice dice;
    const TemporaryFolder photos;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        photos.Write(name);

    for (int round = 0; round < 5 * SoakLength(); ++round) {
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(QCoreApplication::applicationFilePath(), {StoreWriterOption, photos.Path().c_str()});
        // One whole save is done by now, so the stores exist before the kill.
        ASSERT_TRUE(writer.waitForReadyRead(60'000));
        // Up to 50 ms, so that the kills land at different points of the later saves.
        std::this_thread::sleep_for(std::chrono::microseconds(dice.Below(50'000)));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished());

        // New objects, so that the content comes from the files and not from a manager already
        // loaded here.
        AppSettingsManager settings("settings.json");
        AppStoredDataManager lists("app-stored-data.json");
        AppStorageItemAccessList tokens("access-list.json");
        Await(settings.EnsureLoaded());
        Await(lists.EnsureLoaded());
        // A store that cannot be read gives its defaults, which name no file.
        const auto pinned = lists.QuickAccessItems().GetItems();
        ASSERT_EQ(pinned.size(), 1u) << "round " << round;
        for (const QString& token :
             {settings.Settings().StartupFile.Token, pinned[0]->FileToken, pinned[0]->FolderToken})
            ASSERT_TRUE(Await(tokens.GetStorageItemAsync(token))) << "round " << round;
    }
}

} // namespace
} // namespace Vistaloom::Testing
