/*
 * Drives the process-wide settings, data and event managers through start, change, sleep and exit,
 * then inspects the files they wrote. Start puts a settings file in place and loads it, Set and
 * Open make changes, and invoking the exit event forces the pending saves. For sleep, a small
 * D-Bus service answers in place of the system's login service and tracks which inhibitors are
 * still held. Much of this happens in the background, so tests poll with WaitUntil where no task
 * can be awaited.
 */
#include "Foundation/AppErrorLogger.h"
#include "Platform/AppFolders.h"
#include "Platform/Pool.h"
#include "Settings/Lifecycle/AppCombinedSettingsManager.h"
#include "Settings/Lifecycle/AppEventManager.h"
#include "Settings/Lifecycle/AppSaveDataCombinedManager.h"
#include "Settings/Lifecycle/AppSuspensionManager.h"
#include "Settings/StoreTestTools.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Settings/Stores/AppStoredDataManager.h"
#include "Support/Bus/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QSignalSpy>

#include <gmock/gmock.h>
#include <poll.h>
#include <unistd.h>

namespace Vistaloom {
namespace {

using namespace Testing;

/// The bus that stands in for the system bus: one for the process, since the program's connection to the system bus,
/// once made, stays with the bus that it was made to.
const QByteArray& SystemBusAddress() {
    static const QByteArray address = [] {
        const QByteArray session = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        // Kept by a pointer that is never deleted, so the bus stays up until the process ends,
        // whatever order its statics are destroyed in.
        static const auto* const bus = new PrivateSessionBus(QStringList());
        const QByteArray made = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        // Creating the private bus put its address into the session variable. The old value is
        // restored, so that session bus users don't end up on the bus meant for system services.
        qputenv("DBUS_SESSION_BUS_ADDRESS", session);
        return bus ? made : QByteArray();
    }();
    return address;
}

/// Answers as logind does: an inhibitor is one end of a pipe, and lasts until that is closed.
class Logind : public QDBusVirtualObject {
public:
    Logind() {
        const QByteArray& address = SystemBusAddress();
        // Has to be set before the program first connects to the system bus, because it stays with
        // the bus found then.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
        connection = QDBusConnection::connectToBus(address, "logind");
        // The object is registered before the service name, so whoever sees the name appear can
        // already call it.
        connection.registerVirtualObject("/org/freedesktop/login1", this);
        connection.registerService("org.freedesktop.login1");
    }
    ~Logind() override {
        // Stops calls from reaching an object that is being destroyed. The connection closes once
        // the member that refers to it is gone too, and the service name is given up with it.
        connection.unregisterObject("/org/freedesktop/login1");
        QDBusConnection::disconnectFromBus("logind");
    }

    // Entries are never removed from the list, so the count asks the pipes themselves which
    // inhibitors are still held.
    int CountHeld(const QString& mode) {
        const std::scoped_lock lock(mutex);
        return static_cast<int>(std::ranges::count_if(inhibitors, [&](const auto& inhibitor) {
            // When the last write end is closed, poll reports a hang-up even though only POLLIN
            // was requested, and returns 1. While the program still holds its end there is nothing
            // to report, and with a timeout of 0 poll returns 0 at once.
            pollfd hangUp{inhibitor.second.Get(), POLLIN, 0};
            return inhibitor.first == mode && poll(&hangUp, 1, 0) == 0;
        }));
    }

    void PrepareForSleep(bool isGoingToSleep) {
        connection.send(
            QDBusMessage::createSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep")
            << isGoingToSleep);
    }

private:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& caller) override {
        int ends[2];
        // The member is tested first, so a pipe is opened for an Inhibit call alone. Returning
        // false tells Qt that the message was not handled.
        if (message.member() != "Inhibit" || pipe(ends) != 0)
            return false;
        // The reply carries a duplicate of this write end, and this copy closes on return. If it
        // stayed open, the read end would never see the hang-up and the inhibitor would count as
        // held for good.
        const FileDescriptor theirs(ends[1]);
        const std::scoped_lock lock(mutex);
        // Argument 3 of Inhibit is the mode, "delay" or "block" in these tests. The read end is
        // kept here.
        inhibitors.emplace_back(message.arguments().at(3).toString(), ends[0]);
        return caller.send(message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(theirs.Get()))));
    }
    QString introspect(const QString&) const override { return {}; }

    QDBusConnection connection{QString()};
    std::mutex mutex;
    std::vector<std::pair<QString, FileDescriptor>> inhibitors;
};

class Lifecycle : public testing::Test {
protected:
    // The file has to exist before the load reads it. A test that needs other stored data, such as
    // recent files, writes that before calling this.
    void Start(QByteArrayView storedSettings = "{}") {
        WriteDataFile("settings.json", storedSettings);
        AppSaveDataCombinedManager::AppManager().Initialize();
        Await(AppCombinedSettingsManager::AppManager().LoadSettingsAndInitialize());
    }

    // Hands the manager a whole changed copy, so it can compare old and new. The returned task may
    // be dropped, and the save then runs on in the background, as some tests need.
    template <class T>
    Task<bool> Set(T AppSettings::* setting, T value) {
        AppSettings copy = settings.Settings();
        copy.*setting = value;
        return settings.UpdateSettings(copy);
    }

    // Passes the same folder object on each call, which makes consecutive files look like steps
    // within one listing until a test replaces listed.
    void Open(const std::filesystem::path& name) {
        settings.UpdateLastOpenedFile({listed, false, StorageFile::FromPath(folder.Write(name)), listed});
    }

    TemporaryFolder folder;
    StorageFolderPtr listed = StorageFolder::FromPath(folder.Path());
    AppEventManager& events = AppEventManager::AppManager();
    AppSettingsManager& settings = AppSettingsManager::AppManager();
    AppStoredDataManager& lists = AppStoredDataManager::AppManager();
};

TEST_F(Lifecycle, ExitWaitsForAWriteThatIsRunning) {
    Start();
    Set(&AppSettings::AutoPlayOnStartup, true);
    // The write has already begun, so nothing is waiting to be saved. Exit must therefore also
    // wait for a save that is under way, not just start the missing ones.
    ASSERT_FALSE(settings.NeedsSaving());
    Await(events.InvokeApplicationExiting());
    EXPECT_FALSE(settings.NeedsSavingOrIsSaving());
    EXPECT_EQ(ReadDataFile("settings.json")["AutoPlayOnStartup"], true);
}

TEST_F(Lifecycle, ExitIsNotHeldByAStoreThatCannotBeWritten) {
    Start(R"({"EnableRecentFiles":true})");
    // Done after loading, so the change below reaches the manager but its save fails. The recent
    // file must still be written and the exit must still finish.
    MakeUnreadable("settings.json");
    Set(&AppSettings::AutoPlayOnStartup, true);
    Open("a.jpg");
    Await(events.InvokeApplicationExiting());
    EXPECT_EQ(ReadDataFile("app-stored-data.json")["RecentFiles"].size(), 1);
}

TEST_F(Lifecycle, APinIsSavedAtOnce) {
    Start();
    lists.QuickAccessItems().AddItem({.ItemType = QuickAccessItemType::Folder, .Folder = listed});
    // No exit is invoked here, so the file can appear only through a save that the pin itself
    // started.
    EXPECT_TRUE(WaitUntil([] { return exists(DataFile("app-stored-data.json")); }));
}

TEST_F(Lifecycle, TheMachineSleepsOnlyOnceTheDataIsSaved) {
    Logind logind;
    Start(R"({"EnableRecentFiles":true})");
    events.ListenToSystem();
    ASSERT_TRUE(WaitUntil([&] { return logind.CountHeld("delay") == 1; }));
    // Lets the work left over from starting finish, so that the opening below is what remains to
    // be saved when sleep is announced.
    ASSERT_TRUE(WaitForPool(std::chrono::seconds(20)));
    RunQueuedWork();

    Open("a.jpg");
    logind.PrepareForSleep(true);
    // Letting go of the delay inhibitor allows the machine to sleep, so the file is read straight
    // afterwards without another wait: by then it must hold the entry.
    ASSERT_TRUE(WaitUntil([&] { return logind.CountHeld("delay") == 0; }));
    EXPECT_EQ(ReadDataFile("app-stored-data.json")["RecentFiles"].size(), 1);

    // Created before the signal is sent, or a quick resumption could be missed. Waking must also
    // take a new delay inhibitor for the next sleep.
    const QSignalSpy resumptions(&events, &AppEventManager::ApplicationResuming);
    logind.PrepareForSleep(false);
    EXPECT_TRUE(WaitUntil([&] { return resumptions.size() == 1 && logind.CountHeld("delay") == 1; }));
}

TEST_F(Lifecycle, FileOperationsShareOneInhibitor) {
    Logind logind;
    auto first = AppSuspensionManager::AppManager().AddExtendedExecutionSessionRequest();
    auto second = AppSuspensionManager::AppManager().AddExtendedExecutionSessionRequest();
    first.Dispose();
    // The first request is already disposed of, so the inhibitor still held belongs to the second.
    // The call to the bus is asynchronous, hence the wait.
    ASSERT_TRUE(WaitUntil([&] { return logind.CountHeld("block") == 1; }));
    second.Dispose();
    EXPECT_TRUE(WaitUntil([&] { return logind.CountHeld("block") == 0; }));
}

TEST_F(Lifecycle, SettingsReachTheAppWideServices) {
    const auto* applier = &AppCombinedSettingsManager::AppManager();
    // Both spies come before Start, because loading already announces the text scaling.
    const QSignalSpy scalings(applier, &AppCombinedSettingsManager::SystemTextScalingChanged);
    const QSignalSpy clearings(applier, &AppCombinedSettingsManager::DefaultExportRenameProfileCleared);
    Start(R"({"ErrorLogging":1,"DefaultExportRenameProfile":"mine"})");
    EXPECT_TRUE(AppErrorLogger::AppManager().IsInitialized());

    Await(Set(&AppSettings::DisableSystemTextScaling, true));
    Await(settings.ResetSettings());
    EXPECT_FALSE(AppErrorLogger::AppManager().IsInitialized());
    // Loading announces true, disabling the scaling announces false and the reset announces true
    // again. The reset also clears the profile "mine", which is announced once.
    EXPECT_EQ(QList<QVariantList>(scalings), (QList<QVariantList>{{true}, {false}, {true}}));
    EXPECT_EQ(clearings.size(), 1);
}

TEST_F(Lifecycle, SwitchingRecentFilesOffForgetsThoseNotYetRead) {
    // This entry is on disk but not yet read when the setting is switched off. The switch must
    // still mark the lists for saving, or the old entry would survive in the file.
    WriteDataFile("app-stored-data.json", R"({"RecentFiles":[{"Path":"/private.jpg"}]})");
    Start(R"({"EnableRecentFiles":true})");
    Await(Set(&AppSettings::EnableRecentFiles, false));
    ASSERT_TRUE(WaitUntil([&] { return lists.NeedsSaving(); }));
    Open("a.jpg");
    Await(events.InvokeApplicationExiting());
    EXPECT_EQ(ReadDataFile("app-stored-data.json")["RecentFiles"].size(), 0);
}

TEST_F(Lifecycle, RecentFilesHoldOnlyFilesThatOutliveTheRun) {
    // A pasted picture's copy lives in this run's temporary folder, which the next run empties.
    Start(R"({"EnableRecentFiles":true})");
    Open(AppFolders::Temporary() / "temp" / "copied-data-1.png");
    // An ordinary file opened after the temporary one proves that recording works, so the single
    // entry is not just the result of a list that records nothing.
    Open("kept.jpg");
    Await(events.InvokeApplicationExiting());
    const Json saved = ReadDataFile("app-stored-data.json")["RecentFiles"];
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0]["Path"], (folder / "kept.jpg").string());
}

TEST_F(Lifecycle, ReadingTheRecentFilesDropsThoseThatAreGone) {
    const auto kept = folder.Write("kept.jpg");
    // This file exists, so a check for missing files alone would keep it. It must go because it
    // lies in the temporary folder.
    const auto stale = folder.Write(AppFolders::Temporary() / "temp" / "copied-data-2.png");
    Json stored = Json::array();
    for (const std::filesystem::path& path : {folder / "gone.jpg", kept, stale})
        stored.push_back(Json{{"Path", path.string()}});
    WriteDataFile("app-stored-data.json", QByteArray::fromStdString(Json{{"RecentFiles", stored}}.dump()));
    Start(R"({"EnableRecentFiles":true})");
    Await(lists.EnsureLoaded());
    ASSERT_EQ(lists.RecentFiles().GetItems().size(), 1);
    EXPECT_EQ(lists.RecentFiles().GetItems()[0]->Path, kept);
    // The file forgets them too.
    Await(events.InvokeApplicationExiting());
    EXPECT_EQ(ReadDataFile("app-stored-data.json")["RecentFiles"].size(), 1);
}

TEST_F(Lifecycle, TheDesktopHearsOfOpeningsNotOfSteps) {
    // The list may not exist before the first entry is written, so that counts as not listed.
    const auto isListed = [](const char* name) {
        const auto list = AppFolders::UserData() / "recently-used.xbel";
        return exists(list) && ReadFile(list).contains(name);
    };
    Start();
    Open("opened.jpg");
    Open("stepped.jpg");
    // A new folder object for the same path counts as a new opening, while a further file from the
    // same object is only a step.
    listed = StorageFolder::FromPath(folder.Path());
    Open("again.jpg");
    // Waits for the last opening first. The stepped file came earlier, so its absence now means
    // that it was skipped and not that it is late.
    ASSERT_TRUE(WaitUntil([&] { return isListed("again.jpg"); }));
    EXPECT_TRUE(isListed("opened.jpg"));
    EXPECT_FALSE(isListed("stepped.jpg"));

    Await(Set(&AppSettings::JumpListOption, JumpListOption::None));
    EXPECT_TRUE(WaitUntil([&] { return !isListed("opened.jpg"); }));
}

} // namespace
} // namespace Vistaloom
