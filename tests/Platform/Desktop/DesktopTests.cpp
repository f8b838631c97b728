#include "Platform/AppFolders.h"
#include "Platform/Desktop/DataPackage.h"
#include "Platform/Desktop/DesktopApplications.h"
#include "Platform/Desktop/DisplayRequest.h"
#include "Platform/Desktop/Launcher.h"
#include "Platform/Desktop/RecentlyUsed.h"
#include "Platform/Desktop/SingleInstance.h"
#include "Platform/Desktop/TerminationSignals.h"
#include "Platform/Desktop/Trash.h"
#include "Platform/Desktop/Wallpaper.h"
#include "Platform/FileCommit.h"
#include "Platform/PathText.h"
#include "Platform/Pool.h"
#include "Support/Bus/PrivateSessionBus.h"
#include "Support/PrivateApplications.h"
#include "Support/StalledFileSystem.h"
#include "Support/TemporaryFolder.h"
#include "Support/Threads.h"
#include "Support/Wait.h"
#include "Support/WithoutPrivileges.h"

#include <QApplication>
#include <QDBusArgument>
#include <QMimeData>
#include <QScopeGuard>
#include <QSignalSpy>

#include <csignal>
#include <cstring>
#include <fstream>
#include <optional>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace Vistaloom::Testing {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

TEST(Trash, KeepsEveryFileOfOneNameWithARecordOfItsPlace) {
    const TemporaryFolder folder;
    const auto trash = AppFolders::UserData() / "Trash";
    MoveToTrash(folder.Write("a \xff.jpg", "first"));
    MoveToTrash(folder.Write("a \xff.jpg", "second"));

    EXPECT_TRUE(fs::is_empty(folder.Path()));
    EXPECT_EQ(ReadFile(trash / "files/a \xff.jpg"), "first");
    EXPECT_EQ(ReadFile(trash / "files/a \xff.2.jpg"), "second");
    EXPECT_THAT(ReadFile(trash / "info/a \xff.2.jpg.trashinfo").toStdString(),
                HasSubstr("\nPath=" + (folder / "a%20%FF.jpg").native() + "\nDeletionDate=2"));
}

TEST(Trash, TakesALinkItselfAndLeavesNoRecordOfAFailure) {
    const TemporaryFolder folder;
    const auto trash = AppFolders::UserData() / "Trash";
    fs::create_symlink(folder.Write("photo.jpg"), folder / "link.jpg");
    MoveToTrash(folder / "link.jpg");
    EXPECT_TRUE(fs::exists(folder / "photo.jpg"));
    EXPECT_TRUE(fs::is_symlink(trash / "files/link.jpg"));

    EXPECT_THROW(MoveToTrash(folder / "missing.jpg"), FileError);
    EXPECT_FALSE(fs::exists(trash / "info/missing.jpg.trashinfo"));
}

TEST(Trash, ARecordThatCannotBeWrittenGivesItsOwnReason) {
    // A limit on file size fails the record's write with a reason other than a full disk.
    const TemporaryFolder folder;
    const auto photo = folder.Write("photo.jpg", "kept");
    const auto signalAction = std::signal(SIGXFSZ, SIG_IGN);
    const auto restoreSignal = qScopeGuard([&] { std::signal(SIGXFSZ, signalAction); });
    rlimit normal{};
    getrlimit(RLIMIT_FSIZE, &normal);
    const rlimit none{0, normal.rlim_max};
    std::optional<FileError> failure;
    {
        setrlimit(RLIMIT_FSIZE, &none);
        const auto restoreLimit = qScopeGuard([&] { setrlimit(RLIMIT_FSIZE, &normal); });
        try {
            MoveToTrash(photo);
        } catch (const FileError& error) {
            failure = error;
        }
    }

    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Kind(), FileErrorKind::TooLarge);
    EXPECT_EQ(failure->Reason(), "File too large");
    EXPECT_EQ(ReadFile(photo), "kept");
    EXPECT_FALSE(fs::exists(AppFolders::UserData() / "Trash/info/photo.jpg.trashinfo"));
}

TEST(DesktopServices, ReachTheirServices) {
    PrivateSessionBus bus;
    const TemporaryFolder folder;
    const auto photo = folder.Write("a b.jpg");

    EXPECT_EQ(Await(Launcher::OpenWithChooser(photo)), Launcher::ChooserOutcome::Opened);
    auto arguments = bus.TakeCall("OpenFile").arguments();
    EXPECT_EQ(bus.PathOfDescriptor(arguments.value(1)), photo);
    EXPECT_EQ(qdbus_cast<QVariantMap>(arguments.value(2))["ask"], true);
    bus.PortalResponse = 1;
    EXPECT_EQ(Await(Launcher::OpenWithChooser(photo)), Launcher::ChooserOutcome::Declined);
    bus.PortalResponse = 2;
    EXPECT_EQ(Await(Launcher::OpenWithChooser(photo)), Launcher::ChooserOutcome::Unavailable);
    bus.PortalResponse = 0;

    EXPECT_TRUE(Await(Launcher::ShowInFolder(folder.Path(), {photo})));
    EXPECT_EQ(bus.TakeCall("ShowItems").arguments().value(0).toStringList(), QStringList(ToFileUri(photo)));

    EXPECT_TRUE(Await(Wallpaper::IsSupported()));
    EXPECT_TRUE(Await(Wallpaper::Set(photo, Wallpaper::Target::LockScreen)));
    arguments = bus.TakeCall("SetWallpaperFile").arguments();
    EXPECT_EQ(qdbus_cast<QVariantMap>(arguments.value(2))["set-on"], "lockscreen");

    KeepDisplayOn("Slideshow").Dispose();
    EXPECT_EQ(bus.TakeCall("UnInhibit").arguments(), QVariantList{42u});
}

TEST(DesktopServices, KeepTheDisplayOnThroughThePortalWithoutAScreenSaver) {
    PrivateSessionBus bus({"org.freedesktop.portal.Desktop"});
    auto request = KeepDisplayOn("Slideshow");
    EXPECT_EQ(bus.TakeCall("Inhibit").interface(), "org.freedesktop.portal.Inhibit");
    request.Dispose();
    EXPECT_EQ(bus.TakeCall("Close").path(), "/org/freedesktop/portal/desktop/request/1");
}

// A bus that goes and comes again, as when the session's bus is started anew, is reached again, and a call while there
// is none fails as without a bus.
TEST(DesktopServices, ReachABusThatWasStartedAgain) {
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        PrivateSessionBus bus;
        KeepDisplayOn("Slideshow").Dispose();
        EXPECT_EQ(bus.TakeCall("UnInhibit").arguments(), QVariantList{42u});
    }
    KeepDisplayOn("Slideshow").Dispose();
    EXPECT_FALSE(Await(Wallpaper::IsSupported()));
    EXPECT_TRUE(WaitForPool(std::chrono::seconds(20)));

    // Started again where the session's address says, under the guid of the one before.
    const TemporaryFolder place;
    QByteArray sessionAddress;
    {
        PrivateSessionBus bus(PrivateSessionBus::DesktopServices(), place / "bus");
        sessionAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        ASSERT_THAT(sessionAddress.toStdString(), HasSubstr("guid="));
        KeepDisplayOn("Slideshow").Dispose();
        EXPECT_EQ(bus.TakeCall("UnInhibit").arguments(), QVariantList{42u});
    }
    PrivateSessionBus again(PrivateSessionBus::DesktopServices(), place / "bus");
    ASSERT_NE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), sessionAddress);
    qputenv("DBUS_SESSION_BUS_ADDRESS", sessionAddress);
    KeepDisplayOn("Slideshow").Dispose();
    EXPECT_EQ(again.TakeCall("UnInhibit").arguments(), QVariantList{42u});
    EXPECT_TRUE(WaitForPool(std::chrono::seconds(20)));
}

TEST(DesktopServices, FailCleanlyWithoutABus) {
    const TemporaryFolder folder;
    const auto photo = folder.Write("a.jpg");
    EXPECT_EQ(Await(Launcher::OpenWithChooser(photo)), Launcher::ChooserOutcome::Unavailable);
    EXPECT_FALSE(Await(Wallpaper::IsSupported()));
    EXPECT_FALSE(Await(Wallpaper::Set(photo, Wallpaper::Target::Background)));
    KeepDisplayOn("Slideshow").Dispose();
    EXPECT_TRUE(WaitForPool(std::chrono::seconds(20)));
}

// The programs for a file's type come from the desktop entries that name it, or a type that it is a kind of, the
// default of the desktop's list first and the rest by name. Hidden ones, those that need a terminal, that are not
// installed or that the list takes away are left out, but not one that is only kept out of the menus; of two entries
// with one ID, the first folder's counts.
TEST(DesktopApplications, AreThoseForTheTypeWithTheDefaultFirst) {
    const PrivateApplications desktop;
    const fs::path photo = desktop.Folder.Write("a.jpg", "\xFF\xD8\xFF\xE0");
    desktop.AddEntry("viewer.desktop", "Viewer", "image/png;image/jpeg;", "true %f");
    desktop.AddEntry("org.example.Zed.desktop", "Zed", "image/jpeg;", "true %U");
    desktop.AddEntry("texts.desktop", "Texts", "text/plain;", "true %f");
    desktop.AddEntry("anything.desktop", "Anything", "application/octet-stream;", "true %f");
    desktop.AddEntry("hidden.desktop", "Hidden", "image/jpeg;", "true %f", "Hidden=true\n");
    desktop.AddEntry("helper.desktop", "Helper", "image/jpeg;", "true %f", "NoDisplay=true\n");
    desktop.AddEntry("console.desktop", "Console", "image/jpeg;", "true %f", "Terminal=true\n");
    desktop.AddEntry("gone.desktop", "Gone", "image/jpeg;", "not-installed-program %f");
    desktop.AddEntry("tried.desktop", "Tried", "image/jpeg;", "true %f", "TryExec=not-installed-program\n");
    desktop.AddEntry("taken.desktop", "Taken", "image/jpeg;", "true %f");
    desktop.Folder.Write("more/applications/viewer.desktop",
                         "[Desktop Entry]\nType=Application\nName=Other viewer\nMimeType=image/jpeg;\nExec=true\n");
    desktop.Folder.Write("more/applications/kde/folders.desktop",
                         "[Desktop Entry]\nType=Application\nName=Folders\nMimeType=inode/directory;\nExec=true %u\n");
    const auto names = [](const fs::path& item) {
        QStringList names;
        for (const DesktopApplications::Application& program : DesktopApplications::For(item))
            names << program.Name + (program.IsDefault ? " (default)" : "");
        return names;
    };
    EXPECT_EQ(names(photo), QStringList({"Helper", "Taken", "Viewer", "Zed"}));
    desktop.SetAssociations("[Default Applications]\nimage/jpeg=gone.desktop;org.example.Zed.desktop\n"
                            "[Removed Associations]\nimage/jpeg=taken.desktop\n");
    EXPECT_EQ(names(photo), QStringList({"Zed (default)", "Helper", "Viewer"}));
    EXPECT_EQ(names(desktop.Folder.Path()), QStringList({"Folders"}));
    EXPECT_EQ(DesktopApplications::For(desktop.Folder.Path()).front().Id, "kde-folders.desktop");
    EXPECT_EQ(names(desktop.Folder.Write("notes.txt", "words")), QStringList({"Texts"}));
    EXPECT_EQ(names(desktop.Folder.Write("blob", std::string("\0\1\2", 3))), QStringList({"Anything"}));

    // The default for the type itself, in a list below, wins over that of a type it is a kind of, and is offered
    // though its entry names another type.
    desktop.AddEntry("code.desktop", "Code", "application/x-other;", "true %f");
    desktop.SetAssociations("[Default Applications]\ntext/plain=texts.desktop\n");
    desktop.Folder.Write("more/applications/mimeapps.list", "[Default Applications]\ntext/x-csrc=code.desktop\n");
    EXPECT_EQ(names(desktop.Folder.Write("main.c", "int main;")), QStringList({"Code (default)", "Texts"}));
}

// A program that the bus starts is asked there to open the file, by the name and path that its ID gives; where the
// bus has no such program, its Exec line starts it. An entry with neither is none.
TEST(DesktopApplications, StartOnTheBusThoseActivatedThere) {
    const PrivateApplications desktop;
    PrivateSessionBus bus({"org.example.Viewer"});
    const fs::path photo = desktop.Folder.Write("a b.jpg");
    const fs::path recorder = desktop.AddRecorder("recorder");
    desktop.AddEntry("org.example.Viewer.desktop", "Viewer", "image/jpeg;", "", "DBusActivatable=true\n");
    desktop.AddEntry("org.example.Other-App.desktop", "Other", "image/jpeg;", recorder.native() + " %f",
                     "DBusActivatable=true\n");
    desktop.AddEntry("without.desktop", "Without", "image/jpeg;", "");
    const std::vector<DesktopApplications::Application> programs = DesktopApplications::For(photo);
    ASSERT_EQ(programs.size(), 2u);
    EXPECT_EQ(programs[0].Name, "Other");

    // On the pool, as the window starts them, since the bus's stand-in answers on this thread.
    const auto start = [&](const DesktopApplications::Application& program) {
        return Await(RunOnPool([program, photo] { return DesktopApplications::Start(program, photo); }));
    };
    ASSERT_TRUE(start(programs[1]));
    const QDBusMessage call = bus.TakeCall("Open");
    EXPECT_EQ(call.path(), "/org/example/Viewer");
    EXPECT_EQ(call.interface(), "org.freedesktop.Application");
    EXPECT_EQ(call.arguments().value(0).toStringList(), QStringList(ToFileUri(photo)));

    ASSERT_TRUE(start(programs[0]));
    EXPECT_EQ(desktop.RecordedArguments(recorder).at(0), photo.native());
}

// Each field code of an Exec line gives whole arguments, whatever the file's name holds, for it never passes through
// a shell; one that breaks the rules of desktop entries starts nothing.
TEST(DesktopApplications, StartWithTheFileAsOneArgumentOfTheExecLine) {
    const PrivateApplications desktop;
    const fs::path file = desktop.Folder.Write("a b \"$(touch made)\";%f 'c'.jpg");
    const std::string path = file.native();
    const std::string uri = ToFileUri(file).toStdString();
    const DesktopApplications::Application program{
        .Id = "viewer.desktop", .Name = "The Viewer", .Icon = "viewer", .Entry = "/e/viewer.desktop"};
    const struct {
        const char* Exec;
        std::optional<std::vector<std::string>> Command;
    } cases[] = {
        {"viewer %f", {{"viewer", path}}},
        {"viewer --open %U --new", {{"viewer", "--open", uri, "--new"}}},
        {"viewer --file=%f", {{"viewer", "--file=" + path}}},
        {"viewer", {{"viewer", path}}},
        {"\"/opt/my viewer/run\" \"a \\\"quoted\\\" word\" %i %c %k 100%% %d%f",
         {{"/opt/my viewer/run", "a \"quoted\" word", "--icon", "viewer", "The Viewer", "/e/viewer.desktop", "100%",
           path}}},
        {"viewer \"%f", std::nullopt},
        {"viewer %x", std::nullopt},
        {"viewer %", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [exec, command] : cases) {
        DesktopApplications::Application withExec = program;
        withExec.Exec = exec;
        EXPECT_EQ(DesktopApplications::CommandLineFor(withExec, file), command) << exec;
    }

    const fs::path recorder = desktop.AddRecorder("recorder");
    DesktopApplications::Application recording = program;
    recording.Exec = QString::fromStdString(recorder.native()) + " --open %f";
    recording.WorkingFolder = desktop.Folder.Path();
    ASSERT_TRUE(DesktopApplications::Start(recording, file));
    EXPECT_EQ(desktop.RecordedArguments(recorder),
              std::vector<std::string>({"--open", path, desktop.Folder.Path().native()}));
    EXPECT_FALSE(fs::exists(desktop.Folder / "made"));
    recording.Exec = "/nowhere/viewer %f";
    EXPECT_FALSE(DesktopApplications::Start(recording, file));

    // In an entry, the escapes of its values come off before the quotes are read, so that a quote written with one
    // backslash or two is a quote in the argument.
    desktop.AddEntry("quoting.desktop", "Quoting", "image/jpeg;", R"(true "say \"hi\" \\"there\\"" %f)");
    const auto programs = DesktopApplications::For(file);
    const auto quoting = std::ranges::find(programs, QString("quoting.desktop"), &DesktopApplications::Application::Id);
    ASSERT_NE(quoting, programs.end());
    EXPECT_EQ(DesktopApplications::CommandLineFor(*quoting, file),
              std::vector<std::string>({"true", R"(say "hi" "there")", path}));
}

TEST(DataPackage, CarriesFilesWithTheirCutMarkAndEncodedPictures) {
    const std::vector<fs::path> files{"/a/b c.jpg", "/a/\xff\n.jpg"};
    for (const auto operation : {DataPackage::Operation::Copy, DataPackage::Operation::Cut}) {
        const auto data = DataPackage::FromFiles(files, operation);
        EXPECT_EQ(DataPackage::Files(*data), files);
        EXPECT_EQ(DataPackage::RequestedOperation(*data), operation);
        EXPECT_FALSE(DataPackage::HasImage(*data));
    }

    QMimeData fromBrowser;
    fromBrowser.setData("text/uri-list", "https://example.org/a.png\r\n");
    fromBrowser.setData("image/jpeg", "jpeg");
    fromBrowser.setData("image/png", "png");
    EXPECT_TRUE(DataPackage::Files(fromBrowser).empty());
    EXPECT_EQ(DataPackage::Image(fromBrowser)->Bytes, "png");
}

/// The program's files: its socket in the folder of the user's sockets, and the record of where its socket lies in the
/// data folder, which it locks itself.
std::vector<fs::path> InstanceFiles() {
    std::vector<fs::path> files;
    for (const fs::path& folder : {fs::path(qgetenv("XDG_RUNTIME_DIR").toStdString()), AppFolders::LocalData()}) {
        std::error_code none;
        for (const auto& entry : fs::directory_iterator(folder, none)) {
            const std::string name = entry.path().filename();
            if (name.starts_with("vistaloom-") || name.starts_with("instance."))
                files.push_back(entry.path());
        }
    }
    std::ranges::sort(files);
    return files;
}

TEST(SingleInstance, ASecondStartHandsOverUntilTheFirstHasEndedAndNothingOfItIsLeft) {
    const Invocation invocation{"/home/\xff", {"a b.jpg", "", "--Subfolders"}};
    const auto startAgain = [invocation] {
        return RunOnPool([invocation] { return SingleInstance().HandOver(invocation); });
    };
    {
        SingleInstance first;
        ASSERT_EQ(first.HandOver({}), HandOverOutcome::Instance);
        std::optional<Invocation> received;
        QObject::connect(&first, &SingleInstance::Invoked, [&](const Invocation& given) { received = given; });
        const auto second = startAgain();
        first.Listen();
        EXPECT_EQ(Await(second), HandOverOutcome::HandedOver);
        EXPECT_TRUE(WaitUntil([&] { return received == invocation; }));
        ASSERT_EQ(InstanceFiles().size(), 2);
    }
    EXPECT_TRUE(WaitUntil([] { return InstanceFiles().empty(); }));
    EXPECT_EQ(Await(startAgain()), HandOverOutcome::Instance);
    EXPECT_TRUE(WaitUntil([] { return InstanceFiles().empty(); }));
}

TEST(SingleInstance, TakesOverTheSocketAndLockThatAKilledInstanceLeft) {
    std::vector<fs::path> files;
    {
        SingleInstance earlier;
        ASSERT_EQ(earlier.HandOver({}), HandOverOutcome::Instance);
        files = InstanceFiles();
    }
    ASSERT_EQ(files.size(), 2);
    ASSERT_TRUE(WaitUntil([] { return InstanceFiles().empty(); }));
    // What a killed instance leaves: the record of its socket, and a socket that nobody listens on.
    const auto socketFile = std::ranges::find_if(
        files, [](const fs::path& file) { return file.filename().native().starts_with("vistaloom-"); });
    ASSERT_NE(socketFile, files.end());
    for (const fs::path& file : files)
        if (file != *socketFile)
            ASSERT_TRUE(FileDescriptor(open(file.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600)));
    CommitFile(AppFolders::LocalData() / "instance.socket", socketFile->native(), NameCollisionOption::ReplaceExisting);
    sockaddr_un address{AF_UNIX};
    ASSERT_LT(socketFile->native().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketFile->c_str());
    {
        const FileDescriptor killed(socket(AF_UNIX, SOCK_STREAM, 0));
        ASSERT_EQ(bind(killed.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    ASSERT_EQ(InstanceFiles(), files);
    {
        SingleInstance next;
        ASSERT_EQ(next.HandOver({}), HandOverOutcome::Instance);
        std::optional<Invocation> received;
        QObject::connect(&next, &SingleInstance::Invoked, [&](const Invocation& given) { received = given; });
        next.Listen();
        const Invocation invocation{"/", {"a.jpg"}};
        EXPECT_EQ(Await(RunOnPool([&] { return SingleInstance().HandOver(invocation); })), HandOverOutcome::HandedOver);
        EXPECT_TRUE(WaitUntil([&] { return received == invocation; }));
    }
    EXPECT_TRUE(WaitUntil([] { return InstanceFiles().empty(); }));
}

// An instance that takes no start, as one that was stopped does not, still holds the data folder: a start gives up
// within a second or two, and does not take its place. Once it goes on, it finds that start withdrawn.
TEST(SingleInstance, AStartThatTheInstanceDoesNotAnswerGivesUpSoonAndLeavesItInPlace) {
    SingleInstance first;
    ASSERT_EQ(first.HandOver({}), HandOverOutcome::Instance);
    std::vector<Invocation> received;
    QObject::connect(&first, &SingleInstance::Invoked, [&](const Invocation& given) { received.push_back(given); });

    SingleInstance second;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Await(RunOnPool([&] { return second.HandOver({"/", {"a.jpg"}}); })), HandOverOutcome::Unanswered);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(second.UnansweringInstance(), getpid());
    second.End();
    EXPECT_TRUE(WaitForPool(std::chrono::seconds(5)));
    EXPECT_EQ(InstanceFiles().size(), 2);

    first.Listen();
    const Invocation later{"/", {"b.jpg"}};
    EXPECT_EQ(Await(RunOnPool([&] { return SingleInstance().HandOver(later); })), HandOverOutcome::HandedOver);
    EXPECT_TRUE(WaitUntil([&] { return !received.empty(); }));
    EXPECT_TRUE(WaitForPool(std::chrono::seconds(5)));
    RunQueuedWork();
    EXPECT_EQ(received, std::vector<Invocation>{later});
}

// An instance that is closing takes no more starts but holds the data folder until it has ended: a start waits a
// while for that, and never becomes a second instance beside it.
TEST(SingleInstance, AStartDuringACloseBecomesTheInstanceOnlyOnceTheLockIsFree) {
    const auto start = [] { return RunOnPool([] { return SingleInstance().HandOver({"/", {"a.jpg"}}); }); };
    SingleInstance closing;
    ASSERT_EQ(closing.HandOver({}), HandOverOutcome::Instance);
    closing.Listen();
    closing.Close();
    EXPECT_EQ(Await(start()), HandOverOutcome::Closing);
    EXPECT_TRUE(WaitUntil([] { return InstanceFiles().empty(); }));

    // One that ends while the start still tries gives way to it. The start has not given up once it has slept between
    // its tries a while.
    const auto starter = std::make_shared<std::atomic<pid_t>>(0);
    auto waiting = RunOnPool([starter] {
        *starter = gettid();
        return SingleInstance().HandOver({"/", {"a.jpg"}});
    });
    ASSERT_TRUE(WaitUntil([&] { return *starter != 0; }));
    const long long sleeps = SleepsOf(*starter);
    ASSERT_TRUE(WaitUntil([&] { return waiting.IsCompleted() || SleepsOf(*starter) >= sleeps + 20; }));
    ASSERT_FALSE(waiting.IsCompleted());
    closing.End();
    EXPECT_EQ(Await(waiting), HandOverOutcome::Instance);
}

// Without a runtime folder to write, the lock lies in the data folder; one of mode 555 has no room for it, and the
// folder itself is locked then: a start beside the instance never becomes a second one. Nor has it room for the
// socket: a start is told that the instance runs but cannot be reached, and once it closes, that it closes.
TEST(SingleInstance, AFolderWithNoRoomForTheLockFileIsLockedItself) {
    const WithoutPrivileges asAUser;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const auto restore = qScopeGuard([&] {
        chmod(AppFolders::LocalData().c_str(), 0700);
        qputenv("XDG_RUNTIME_DIR", runtime);
    });
    qunsetenv("XDG_RUNTIME_DIR");
    CreatePrivateFolder(AppFolders::LocalData());
    ASSERT_EQ(chmod(AppFolders::LocalData().c_str(), 0555), 0);
    const auto start = [] { return RunOnPool([] { return SingleInstance().HandOver({"/", {"a.jpg"}}); }); };

    SingleInstance first;
    ASSERT_EQ(first.HandOver({}), HandOverOutcome::Instance);
    first.Listen();
    SingleInstance unreachable;
    EXPECT_EQ(Await(RunOnPool([&] { return unreachable.HandOver({"/", {"a.jpg"}}); })), HandOverOutcome::Unreachable);
    EXPECT_EQ(unreachable.WhySocketless(), SocketAbsence::NeverMade);
    first.Close();
    EXPECT_EQ(Await(start()), HandOverOutcome::Closing);
    first.End();
    EXPECT_EQ(Await(start()), HandOverOutcome::Instance);
}

// The starts that wait for the same program meet, so that one window stands for them all and their files open in the
// one that goes on: with a data folder and a runtime folder to write, and also with neither, as a data folder of mode
// 555 without a runtime folder has. Once the one that they met ends, the next start is the one that the others meet.
TEST(SingleInstance, StartsThatWaitMeetWhetherOrNotAFolderMayBeWritten) {
    const WithoutPrivileges asAUser;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const auto restore = qScopeGuard([&] {
        chmod(AppFolders::LocalData().c_str(), 0700);
        qputenv("XDG_RUNTIME_DIR", runtime);
    });
    CreatePrivateFolder(AppFolders::LocalData());
    const auto wait = [](const Invocation& invocation) {
        return RunOnPool([invocation] { return SingleInstance("waiting").HandOver(invocation); });
    };
    for (const bool mayBeWritten : {true, false}) {
        SCOPED_TRACE(mayBeWritten ? "folders that may be written" : "no folder that may be written");
        if (!mayBeWritten) {
            qunsetenv("XDG_RUNTIME_DIR");
            ASSERT_EQ(chmod(AppFolders::LocalData().c_str(), 0555), 0);
        }
        {
            SingleInstance first("waiting");
            ASSERT_EQ(first.HandOver({"/", {"a.jpg"}}), HandOverOutcome::Instance);
            std::vector<Invocation> received;
            QObject::connect(&first, &SingleInstance::Invoked,
                             [&](const Invocation& given) { received.push_back(given); });
            first.Listen();
            const Invocation second{"/", {"b.jpg"}}, third{"/home", {"c.jpg"}};
            EXPECT_EQ(Await(wait(second)), HandOverOutcome::HandedOver);
            EXPECT_EQ(Await(wait(third)), HandOverOutcome::HandedOver);
            EXPECT_TRUE(WaitUntil([&] { return received.size() == 2; }));
            EXPECT_THAT(received, testing::UnorderedElementsAre(second, third));
            // Another program's start is not waited for in another's place.
            SingleInstance program;
            EXPECT_EQ(Await(RunOnPool([&] { return program.HandOver({}); })), HandOverOutcome::Instance);
        }
        SingleInstance next("waiting");
        EXPECT_EQ(Await(RunOnPool([&] { return next.HandOver({}); })), HandOverOutcome::Instance);
        next.Listen();
        EXPECT_EQ(Await(wait({"/", {"d.jpg"}})), HandOverOutcome::HandedOver);
        next.End();
        EXPECT_TRUE(WaitForPool(std::chrono::seconds(5)));
    }
}

/// The program's data folder, for as long as this lives, is `place` itself: XDG_DATA_HOME names a folder in which the
/// program's own name leads there.
class DataFolderOn {
public:
    explicit DataFolderOn(const fs::path& place)
        : data(qEnvironmentVariableIsSet("XDG_DATA_HOME") ? std::optional(qgetenv("XDG_DATA_HOME")) : std::nullopt) {
        fs::create_directory_symlink(place, dataHome / "vistaloom");
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dataHome.Path()));
    }
    ~DataFolderOn() { data ? qputenv("XDG_DATA_HOME", *data) : qunsetenv("XDG_DATA_HOME"); }
    DataFolderOn(const DataFolderOn&) = delete;
    DataFolderOn& operator=(const DataFolderOn&) = delete;

private:
    const TemporaryFolder dataHome;
    const std::optional<QByteArray> data;
};

// One lock on one object, whatever the path: a start through a read-only mount of the data folder, as a container or a
// sandbox gives one, and a start through its own path meet, whichever comes first, and the second hands over.
TEST(SingleInstance, StartsThroughAReadOnlyMountOfTheDataFolderMeetThoseThroughItsPath) {
    CreatePrivateFolder(AppFolders::LocalData());
    const TemporaryFolder view;
    if (mount(AppFolders::LocalData().c_str(), view.Path().c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "A bind mount cannot be made here: " << std::strerror(errno);
    const auto unmount = qScopeGuard([&] { umount2(view.Path().c_str(), MNT_DETACH); });
    ASSERT_EQ(mount(nullptr, view.Path().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
    const auto startThrough = [&](bool isReadOnly, const Invocation& invocation) {
        std::optional<DataFolderOn> readOnly;
        if (isReadOnly)
            readOnly.emplace(view.Path());
        return Await(RunOnPool([invocation] { return SingleInstance().HandOver(invocation); }));
    };
    for (const bool isReadOnlyFirst : {false, true}) {
        SCOPED_TRACE(isReadOnlyFirst ? "read-only first" : "read-only second");
        SingleInstance first;
        {
            std::optional<DataFolderOn> readOnly;
            if (isReadOnlyFirst)
                readOnly.emplace(view.Path());
            ASSERT_EQ(first.HandOver({}), HandOverOutcome::Instance);
        }
        std::optional<Invocation> received;
        QObject::connect(&first, &SingleInstance::Invoked, [&](const Invocation& given) { received = given; });
        first.Listen();
        const Invocation second{"/", {"a.jpg"}};
        EXPECT_EQ(startThrough(!isReadOnlyFirst, second), HandOverOutcome::HandedOver);
        EXPECT_TRUE(WaitUntil([&] { return received == second; }));
        first.Close();
        EXPECT_EQ(startThrough(!isReadOnlyFirst, second), HandOverOutcome::Closing);
        first.End();
        EXPECT_TRUE(WaitForPool(std::chrono::seconds(5)));
    }
}

// An instance whose socket has gone, with the runtime folder that a logout removes or by itself, is told as such, and
// not as one that could not write its folder.
TEST(SingleInstance, AStartToldThatTheSocketHasGoneIsToldWhereFrom) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", runtime); });
    const TemporaryFolder session;
    const fs::path folder = session / "runtime";
    fs::create_directory(folder);
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(folder));
    SingleInstance instance;
    ASSERT_EQ(instance.HandOver({}), HandOverOutcome::Instance);
    instance.Listen();
    fs::remove_all(folder);
    const auto start = [] {
        return Await(RunOnPool([] {
            SingleInstance start;
            const HandOverOutcome outcome = start.HandOver({"/", {"a.jpg"}});
            return std::tuple(outcome, start.WhySocketless(), start.RecordedSocket());
        }));
    };
    const auto [outcome, why, socket] = start();
    EXPECT_EQ(outcome, HandOverOutcome::Unreachable);
    EXPECT_EQ(why, SocketAbsence::FolderGone);
    EXPECT_EQ(socket.parent_path(), folder);
    // A new session has the folder again, without the socket.
    fs::create_directory(folder);
    EXPECT_EQ(std::get<1>(start()), SocketAbsence::Removed);
}

// A lock on the data folder that another program holds, as a backup tool or a script may take, is told as its, with
// the process, and not as a Vistaloom that is closing.
TEST(SingleInstance, ALockThatAnotherProgramHoldsIsToldAsIts) {
    CreatePrivateFolder(AppFolders::LocalData());
    const FileDescriptor other(open(AppFolders::LocalData().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_EQ(flock(other.Get(), LOCK_EX), 0);
    SingleInstance start;
    EXPECT_EQ(Await(RunOnPool([&] { return start.HandOver({"/", {"a.jpg"}}); })), HandOverOutcome::HeldByAnother);
    EXPECT_EQ(start.UnansweringInstance(), getpid());
}

// An instance whose data folder lies on a share that has stopped answering lets go of it away from the interface
// thread, which never waits on the share; the lock goes with the process all the same.
TEST(SingleInstance, ItsEndNeverWaitsOnAFolderThatDoesNotAnswer) {
    StalledFileSystem share(StalledFileSystem::Begin::Answering, StalledFileSystem::Watch::OnceStopped);
    if (!share.Unavailable().empty())
        GTEST_SKIP() << share.Unavailable();
    // The share is the data folder itself: it holds files, not folders.
    const DataFolderOn dataFolder(share.Path());
    {
        SingleInstance instance;
        ASSERT_EQ(instance.HandOver({}), HandOverOutcome::Instance);
        instance.Listen();
        // The record of where the socket lies. Asked through the share, which so has answered what the start left
        // behind it, as the release of the record once written, before it stops.
        ASSERT_TRUE(fs::exists(share.Path() / "instance.socket"));
        share.Stop();
        const auto release = qScopeGuard([&] { share.Release(); });
        instance.Close();
        instance.End();
        EXPECT_TRUE(WaitUntil([&] { return share.Stalled() > 0; }));
    }
    EXPECT_EQ(share.FromWatchedThread(), 0);
    share.Release();
    EXPECT_TRUE(WaitForPool(std::chrono::seconds(5)));
}

// A close that is not agreed to takes starts again: its socket and record come back away from the interface thread,
// in turn after the close's, and a close that comes before they are back takes them away again.
TEST(SingleInstance, TakesStartsAgainOnceResumedAndNotWhenClosedAgainMeanwhile) {
    const auto start = [] { return RunOnPool([] { return SingleInstance().HandOver({"/", {"a.jpg"}}); }); };
    SingleInstance instance;
    ASSERT_EQ(instance.HandOver({}), HandOverOutcome::Instance);
    instance.Listen();
    std::vector<Invocation> received;
    QObject::connect(&instance, &SingleInstance::Invoked, [&](const Invocation& given) { received.push_back(given); });
    instance.Close();
    instance.Resume();
    EXPECT_EQ(Await(start()), HandOverOutcome::HandedOver);
    EXPECT_TRUE(WaitUntil([&] { return received.size() == 1; }));

    instance.Close();
    instance.Resume();
    instance.Close();
    EXPECT_TRUE(WaitForPool(std::chrono::seconds(5)));
    RunQueuedWork();
    EXPECT_EQ(Await(start()), HandOverOutcome::Closing);
    EXPECT_TRUE(InstanceFiles().empty());
}

// Nor does a resumption wait on a data folder whose share has stopped answering.
TEST(SingleInstance, ItsResumptionNeverWaitsOnAFolderThatDoesNotAnswer) {
    StalledFileSystem share(StalledFileSystem::Begin::Answering, StalledFileSystem::Watch::OnceStopped);
    if (!share.Unavailable().empty())
        GTEST_SKIP() << share.Unavailable();
    const DataFolderOn dataFolder(share.Path());
    {
        SingleInstance instance;
        ASSERT_EQ(instance.HandOver({}), HandOverOutcome::Instance);
        instance.Listen();
        instance.Close();
        // The close's turn has taken the record away through the share before it stops.
        ASSERT_TRUE(WaitUntil([&] { return !fs::exists(share.Path() / "instance.socket"); }));
        share.Stop();
        const auto release = qScopeGuard([&] { share.Release(); });
        instance.Resume();
        EXPECT_TRUE(WaitUntil([&] { return share.Stalled() > 0 || share.FromWatchedThread() > 0; }));
        RunQueuedWork();
    }
    EXPECT_EQ(share.FromWatchedThread(), 0);
    share.Release();
    EXPECT_TRUE(WaitForPool(std::chrono::seconds(5)));
}

/// A signal to the whole process, as kill sends it: any thread may take it that does not block it.
void Send(int number) {
    kill(getpid(), number);
}

/// A child that fork made beside the pool's threads could find a lock held for good: a death test runs the test binary
/// again instead, while this lasts.
struct InAProcessOfItsOwn {
    InAProcessOfItsOwn() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    ~InAProcessOfItsOwn() { GTEST_FLAG_SET(death_test_style, before); }
    const std::string before = GTEST_FLAG_GET(death_test_style);
};

/// Runs `test` in a child of its own, which a signal taken wrongly ends: the child's status says whether it passed.
void ExpectToLiveThrough(const std::function<bool()>& test) {
    const InAProcessOfItsOwn style;
    EXPECT_EXIT(
        {
            // A child of fork has the signals unblocked, as a program started from here has them.
            TerminationSignals::BlockInEveryThread();
            std::exit(test() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

/// Whether `number` waits to be taken by any thread.
bool IsPending(int number) {
    sigset_t pending;
    sigemptyset(&pending);
    return sigpending(&pending) == 0 && sigismember(&pending, number) == 1;
}

/// Waits until a thread has taken `number`, without the event loop, which would hand it on; whether one did in time.
bool WaitUntilTaken(int number) {
    const auto sentAt = std::chrono::steady_clock::now();
    while (IsPending(number))
        if (std::chrono::steady_clock::now() - sentAt > std::chrono::seconds(20))
            return false;
    return true;
}

// Each one, so that a later signal can answer what the first one asked, also one that comes long after the last was
// taken: only one left untaken that long ends the program. What an earlier object left untaken as it went is not the
// later one's.
TEST(TerminationSignals, ArriveThroughTheEventLoopEachTime) {
    ExpectToLiveThrough([] {
        {
            const TerminationSignals earlier;
            Send(SIGTERM);
            // Taken by its thread, while the event loop, which would hand it on, does not run.
            if (!WaitUntilTaken(SIGTERM))
                return false;
        }
        const TerminationSignals termination;
        const QSignalSpy received(&termination, &TerminationSignals::Received);
        for (const int number : {SIGTERM, SIGTERM, SIGINT, SIGHUP}) {
            const auto before = received.size();
            Send(number);
            if (!WaitUntil([&] { return received.size() == before + 1; }))
                return false;
        }
        const auto takenAt = std::chrono::steady_clock::now();
        std::ignore =
            WaitUntil([&] { return std::chrono::steady_clock::now() - takenAt > std::chrono::milliseconds(1200); });
        Send(SIGTERM);
        return WaitUntil([&] { return received.size() == 5; });
    });
}

// A closed terminal sends its program two SIGHUPs, and a logout a SIGTERM and a SIGHUP, before the event loop has run:
// one request to end, which the program gets to carry out, however close together they come. Only a thread that
// leaves one untaken for long is not waited for.
TEST(TerminationSignals, ThoseThatComeTogetherAreOneAndOnlyAStuckThreadIsNotWaitedFor) {
    ExpectToLiveThrough([] {
        const TerminationSignals termination;
        int taken = 0;
        QObject::connect(&termination, &TerminationSignals::Received, [&] { ++taken; });
        for (int round = 0; round < 50; ++round) {
            const int before = taken;
            std::atomic<bool> go = false;
            std::thread logout([&] {
                while (!go) {
                }
                Send(SIGHUP);
            });
            go = true;
            Send(SIGTERM);
            logout.join();
            // The two may be taken as one or one after the other.
            if (!WaitUntil([&] { return taken > before; }))
                return false;
        }
        return true;
    });
    const InAProcessOfItsOwn style;
    EXPECT_EXIT(
        {
            TerminationSignals::BlockInEveryThread();
            const TerminationSignals termination;
            Send(SIGTERM);
            // Long after the first was taken, and never merged with it.
            if (!WaitUntilTaken(SIGTERM))
                std::exit(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1200));
            Send(SIGTERM);
            std::this_thread::sleep_for(std::chrono::seconds(20));
            std::exit(0);
        },
        testing::KilledBySignal(SIGTERM), "");
}

TEST(RecentlyUsed, LeavesOtherProgramsEntriesAndDamagedListsAlone) {
    const auto list = AppFolders::UserData() / "recently-used.xbel";
    RecentlyUsed::Add("/a/shared.jpg", "image/jpeg");
    CommitFile(list, ReadFile(list).replace("Vistaloom", "Other"), NameCollisionOption::ReplaceExisting);
    for (const auto* file : {"/a/shared.jpg", "/a/own.jpg", "/a/own.jpg"})
        RecentlyUsed::Add(file, "image/jpeg");
    EXPECT_EQ(ReadFile(list).count("<bookmark "), 2);
    EXPECT_THAT(ReadFile(list).toStdString(), HasSubstr("count=\"2\""));

    RecentlyUsed::RemoveOwnEntries();
    EXPECT_THAT(ReadFile(list).toStdString(),
                AllOf(HasSubstr("file:///a/shared.jpg"), Not(HasSubstr("own.jpg")), Not(HasSubstr("Vistaloom"))));

    CommitFile(list, "<xbel><book", NameCollisionOption::ReplaceExisting);
    RecentlyUsed::Add("/a/own.jpg", "image/jpeg");
    EXPECT_EQ(ReadFile(list), "<xbel><book");
}

} // namespace
} // namespace Vistaloom::Testing
