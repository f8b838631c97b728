// The copy, move and export jobs on real files in a real window, their questions answered by clicks on the dialog.
#include "CoreComponents/PlainText.h"
#include "CoreDialogs/CustomMessageDialog.h"
#include "CoreDialogs/FileJobProgressDialog.h"
#include "ExportEngine/ExportCommonMessages.h"
#include "ExportEngine/ExportImageHelper.h"
#include "ExportJobs/ExportCopyMoveCustomFilesHelper.h"
#include "ExportJobs/ExportImageOptionsFromProfileHelper.h"
#include "ExportJobs/ExportModifyCustomFilesHelper.h"
#include "Imaging/Codecs/DecodeImage.h"
#include "Imaging/Codecs/Frames.h"
#include "Imaging/Codecs/ReadProperties.h"
#include "Imaging/Codecs/Worker/WorkerPool.h"
#include "Platform/FileError.h"
#include "Platform/JobThreads.h"
#include "Platform/JobWork.h"
#include "Platform/SystemCores.h"
#include "Platform/SystemMemory.h"
#include "Storage/CustomFile.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Support/Bus/PrivateSessionBus.h"
#include "Support/Media/FormatFixtures.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/PeakMemory.h"
#include "Support/SmallFileSystem.h"
#include "Support/StalledFileSystem.h"
#include "Support/Workers.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Window/FileJob.h"
#include "Workspace/Window/FileJobFailuresDialog.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <ranges>
#include <set>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace Vistaloom::Testing {
namespace {

namespace fs = std::filesystem;

/// Of the files given, the most that were open at once, by this process or its workers, as the system tells of each
/// open and close, so that none is missed however briefly it was open.
class OpenFilesWatch {
public:
    explicit OpenFilesWatch(const std::set<std::string>& files) : watched(files) {
        for (const std::string& file : files) {
            const std::string folder = fs::path(file).parent_path().string();
            if (const int watch = inotify_add_watch(events, folder.c_str(), IN_OPEN | IN_CLOSE); watch >= 0)
                folders[watch] = folder;
        }
    }
    ~OpenFilesWatch() { close(events); }
    OpenFilesWatch(const OpenFilesWatch&) = delete;
    OpenFilesWatch& operator=(const OpenFilesWatch&) = delete;

    /// The most files that were open at once, by any process, until now.
    int Most() {
        alignas(inotify_event) char buffer[1 << 16];
        for (ssize_t count; (count = read(events, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < count;) {
                const auto& event = *reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
                if (event.mask & IN_Q_OVERFLOW)
                    throw std::runtime_error("Too many opens and closes to be told.");
                const std::string file = folders[event.wd] + '/' + (event.len > 0 ? event.name : "");
                if (!watched.contains(file))
                    continue;
                int& opens = openings[file];
                opens += event.mask & IN_OPEN ? 1 : -1;
                if (opens <= 0)
                    openings.erase(file);
                most = std::max(most, static_cast<int>(openings.size()));
            }
        }
        return most;
    }

private:
    const std::set<std::string> watched;
    const int events = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    std::map<int, std::string> folders;
    /// How many times each file is open now.
    std::map<std::string, int> openings;
    int most = 0;
};

/// The files that this process writes in `folder` and has not yet given a name there, and that hold at least `bytes`
/// already: outputs made and waiting for their turn.
int HiddenFilesWrittenIn(const fs::path& folder, std::uint64_t bytes = 1) {
    int count = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", error)) {
        std::error_code gone;
        const fs::path file = fs::read_symlink(entry.path(), gone);
        const std::string name = file.filename().string();
        const bool isHidden = name.starts_with(".vistaloom-") || name.ends_with(" (deleted)");
        struct stat status{};
        if (!gone && file.parent_path() == folder && isHidden && stat(entry.path().c_str(), &status) == 0 &&
            std::uint64_t(status.st_size) >= bytes)
            ++count;
    }
    return count;
}

std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

/// Every output named "x" and the input's extension.
ExportRenameFilesOptions FixedName() {
    ExportRenameProfile profile = ExportRenameProfile::Default();
    profile.BaseNameOption = ExportRenameBaseNameOption::NewBaseName;
    profile.NewBaseName = "x";
    profile.AddPrefix = ExportRenameAffixOption::None;
    profile.AddSuffix = ExportRenameAffixOption::None;
    return {.IsRenameOn = true, .RenameProfile = profile};
}

struct FileJobs : testing::Test, TestWorkspace {
    FileJobs() { OpenPhotos(3); }

    CustomFileList Inputs() const { return Session.FilesFiltered(); }
    ExportDestinationOptions Into(const TemporaryFolder& folder) const {
        return {.SelectedExportFolder = StorageFolder::FromPath(folder.Path())};
    }
    Task<std::optional<ExportCustomFilesResult>> Run(ExportFileOperation operation, const TemporaryFolder& to,
                                                     std::optional<ExportRenameFilesOptions> rename = {}) {
        return ExportCopyMoveCustomFilesHelper::ExportFiles(operation, Inputs(), rename, true, Into(to), &Workspace);
    }
    FileJobProgressDialog& Dialog() const { return Find<FileJobProgressDialog>(Window); }
    /// Waits for the question and clicks the answer, ticking "apply to all" first when asked.
    void Answer(FileJobPromptKind kind, const QString& button, const QString& applyToAll = {}) {
        ASSERT_TRUE(
            WaitUntil([&] { return TryFind<FileJobProgressDialog>(Window) && Dialog().PendingPrompt() == kind; }));
        Settle();
        if (!applyToAll.isEmpty())
            Find<QCheckBox>(Window, applyToAll).setChecked(true);
        Click(Dialog(), button);
    }

    TemporaryFolder Target;
};

/// A share that answers until it is stopped, beside the folder of a job's inputs and the files of that job.
struct InputsBesideAShare {
    StalledFileSystem Share{StalledFileSystem::Begin::Answering};
    TemporaryFolder Inputs;
    CustomFileList Files;
};

TEST_F(FileJobs, CopiesNumberRepeatedNamesPastRealOnes) {
    // The existing "x.jpg" is kept; the numbers go on past the names that the run gave.
    Target.Write("x.jpg", "old");
    const auto result = Run(ExportFileOperation::Copy, Target, FixedName());
    Answer(FileJobPromptKind::FileExists, "Skip");
    const auto done = Await(result);
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->ExportedAny);
    EXPECT_EQ(NamesIn(Target.Path()), (std::set<std::string>{"x.jpg", "x (1).jpg", "x (2).jpg"}));
    EXPECT_EQ(Target.Read("x.jpg"), "old");
    EXPECT_EQ(Target.Read("x (1).jpg"), Folder.Read("img2.jpg"));
    EXPECT_EQ(NamesIn(Folder.Path()).size(), 3u);
}

TEST_F(FileJobs, TheExistingFileQuestionWithAndWithoutApplyToAll) {
    struct Case {
        QString Button;
        bool ApplyToAll;
        std::vector<std::string> Replaced;
    };
    for (const Case& c : {Case{"Replace", true, {"img1.jpg", "img2.jpg", "img3.jpg"}}, Case{"Skip", true, {}},
                          Case{"Replace", false, {"img1.jpg"}}}) {
        TemporaryFolder target;
        for (const char* name : {"img1.jpg", "img2.jpg", "img3.jpg"})
            target.Write(name, "old");
        const auto result = Run(ExportFileOperation::Copy, target);
        Answer(FileJobPromptKind::FileExists, c.Button, c.ApplyToAll ? "Do the same for every existing file" : "");
        if (!c.ApplyToAll) {
            Answer(FileJobPromptKind::FileExists, "Skip");
            Answer(FileJobPromptKind::FileExists, "Skip");
        }
        Await(result);
        for (const char* name : {"img1.jpg", "img2.jpg", "img3.jpg"}) {
            const bool isReplaced = std::ranges::count(c.Replaced, std::string(name)) > 0;
            EXPECT_EQ(target.Read(name) != "old", isReplaced) << c.Button.toStdString() << " " << name;
        }
    }
}

/// A job begun in the window while another asks about a file waits for that one's end: its dialog does not take the
/// place of the other's, which would end that job unseen, and each makes every output, the second after the first.
TEST_F(FileJobs, AJobBegunWhileAnotherRunsWaitsForItsEnd) {
    Target.Write("img2.jpg", "old");
    const auto first = Run(ExportFileOperation::Copy, Target);
    ASSERT_TRUE(WaitUntil([&] {
        return TryFind<FileJobProgressDialog>(Window) && Dialog().PendingPrompt() == FileJobPromptKind::FileExists;
    }));
    const FileJobProgressDialog* asking = &Dialog();
    const TemporaryFolder later;
    auto profile = std::make_shared<ExportProfile>(ExportProfile::Default());
    profile->ExportFormat = CustomExportImageFormat::Png;
    const auto second = ExportModifyCustomFilesHelper::ExportFiles(
        Inputs(), profile, {}, ExportFilesDestinationType::UseSelected, Into(later), &Workspace);
    Settle();
    ASSERT_EQ(TryFind<FileJobProgressDialog>(Window), asking);
    EXPECT_EQ(Dialog().PendingPrompt(), FileJobPromptKind::FileExists);
    const auto shownIn = [](const TemporaryFolder& folder) {
        std::set<std::string> names = NamesIn(folder.Path());
        std::erase_if(names, [](const std::string& name) { return name.starts_with('.'); });
        return names;
    };
    EXPECT_TRUE(shownIn(later).empty());
    Answer(FileJobPromptKind::FileExists, "Replace");
    const auto firstDone = Await(first);
    ASSERT_TRUE(firstDone);
    EXPECT_FALSE(firstDone->HasFailed);
    EXPECT_EQ(Target.Read("img2.jpg"), Folder.Read("img2.jpg"));
    EXPECT_EQ(shownIn(Target), (std::set<std::string>{"img1.jpg", "img2.jpg", "img3.jpg"}));
    const auto secondDone = Await(second);
    ASSERT_TRUE(secondDone && secondDone->ExportedAny);
    EXPECT_FALSE(secondDone->HasFailed);
    EXPECT_EQ(shownIn(later), (std::set<std::string>{"img1.png", "img2.png", "img3.png"}));
}

/// A message that the window shows while a job's dialog is up waits for the job's end: in the dialog's place it would
/// cancel the job after the file in hand. Once the job is over it shows, with the focus on its answer.
TEST_F(FileJobs, AMessageShownDuringAJobWaitsForItsEnd) {
    Target.Write("img2.jpg", "old");
    const auto result = Run(ExportFileOperation::Copy, Target);
    ASSERT_TRUE(WaitUntil([&] {
        return TryFind<FileJobProgressDialog>(Window) && Dialog().PendingPrompt() == FileJobPromptKind::FileExists;
    }));
    const Task<> message = ShowMessage(&Workspace, "Elsewhere", "Something that the window had to say.");
    Settle();
    EXPECT_FALSE(TryFind<CustomMessageDialog>(Window));
    ASSERT_TRUE(TryFind<FileJobProgressDialog>(Window));
    Answer(FileJobPromptKind::FileExists, "Replace");
    const auto done = Await(result);
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->HasFailed);
    EXPECT_EQ(NamesIn(Target.Path()), (std::set<std::string>{"img1.jpg", "img2.jpg", "img3.jpg"}));
    ASSERT_TRUE(WaitUntil([&] { return TryFind<CustomMessageDialog>(Window) != nullptr; }));
    EXPECT_TRUE(Find<QPushButton>(Find<CustomMessageDialog>(Window), "OK").hasFocus());
    Click(Find<CustomMessageDialog>(Window), "OK");
    EXPECT_TRUE(WaitUntil([&] { return message.IsCompleted(); }));
}

TEST_F(FileJobs, ACancelAtTheQuestionEndsTheRunAfterTheFileInHand) {
    Target.Write("img2.jpg", "old");
    const auto result = Run(ExportFileOperation::Move, Target);
    Answer(FileJobPromptKind::FileExists, "Cancel");
    const auto done = Await(result);
    ASSERT_TRUE(done);
    EXPECT_EQ(NamesIn(Target.Path()), (std::set<std::string>{"img1.jpg", "img2.jpg"}));
    EXPECT_EQ(Target.Read("img2.jpg"), "old");
    // Not reached: left where it was.
    EXPECT_TRUE(fs::exists(Folder / "img3.jpg"));
    EXPECT_FALSE(TryFind<FileJobProgressDialog>(Window));
    // The operation has ended, so the window may close.
    EXPECT_TRUE(WaitUntil([&] { return !Workspace.Operations().HasActiveAsyncFileOperations(); }));
}

TEST_F(FileJobs, AMoveFollowsTheFileAndKeepsItsModeAndTime) {
    const fs::path first = Folder / "img1.jpg";
    fs::permissions(first, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    struct stat before{};
    ::stat(first.c_str(), &before);
    const CustomFilePtr file = Inputs().front();
    Await(Run(ExportFileOperation::Move, Target));
    EXPECT_EQ(NamesIn(Target.Path()), (std::set<std::string>{"img1.jpg", "img2.jpg", "img3.jpg"}));
    EXPECT_TRUE(NamesIn(Folder.Path()).empty());
    EXPECT_EQ(file->File()->Path(), Target / "img1.jpg");
    struct stat after{};
    ::stat((Target / "img1.jpg").c_str(), &after);
    EXPECT_EQ(after.st_mode & 0777, before.st_mode & 0777);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
}

TEST_F(FileJobs, AMoveToAnotherFileSystemCommitsACopyBeforeTheInputGoes) {
    const fs::path other = fs::path("/dev/shm") / ("vistaloom-move-" + std::to_string(::getpid()));
    fs::create_directories(other);
    const fs::path source = Folder / "img1.jpg";
    ASSERT_EQ(::setxattr(source.c_str(), "user.note", "kept", 4, 0), 0);
    const std::string bytes = Folder.Read("img1.jpg");
    ExportCopyMoveCustomFilesHelper::MoveOneFile(source, other / "img1.jpg", false);
    EXPECT_FALSE(fs::exists(source));
    char value[8]{};
    EXPECT_EQ(::getxattr((other / "img1.jpg").c_str(), "user.note", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
    // Unasked, an existing file is not replaced, and the input stays.
    EXPECT_THROW(ExportCopyMoveCustomFilesHelper::MoveOneFile(Folder / "img2.jpg", other / "img1.jpg", false),
                 FileError);
    EXPECT_TRUE(fs::exists(Folder / "img2.jpg"));
    std::ifstream moved(other / "img1.jpg", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(moved), {}), bytes);
    // A read-only file stays read-only, as mv keeps it.
    fs::permissions(Folder / "img3.jpg", fs::perms::owner_read | fs::perms::group_read);
    ExportCopyMoveCustomFilesHelper::MoveOneFile(Folder / "img3.jpg", other / "img3.jpg", false);
    EXPECT_EQ(fs::status(other / "img3.jpg").permissions(), fs::perms::owner_read | fs::perms::group_read);
    fs::remove_all(other);
}

// An input that its folder lets go at first sight and refuses after all, as an immutable file: the copy made on the
// other disk goes again, and the failure names the input's folder.
TEST_F(FileJobs, AMoveToAnotherFileSystemThatTheInputCannotLeaveLeavesNoCopy) {
    const fs::path other = fs::path("/dev/shm") / ("vistaloom-stay-" + std::to_string(::getpid()));
    fs::create_directories(other);
    const fs::path source = Folder / "img1.jpg";
    const auto setImmutable = [&](bool isImmutable) {
        const int file = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0)
            return false;
        int flags = 0;
        bool isSet = ::ioctl(file, FS_IOC_GETFLAGS, &flags) == 0;
        flags = isImmutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        isSet = isSet && ::ioctl(file, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(file);
        return isSet;
    };
    if (!setImmutable(true)) {
        fs::remove_all(other);
        GTEST_SKIP() << "This file system or user cannot make a file immutable.";
    }
    const std::string bytes = Folder.Read("img1.jpg");
    try {
        ExportCopyMoveCustomFilesHelper::MoveOneFile(source, other / "img1.jpg", false);
        ADD_FAILURE() << "An immutable file was moved.";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Path(), Folder.Path());
        EXPECT_EQ(error.Code(), EPERM);
    }
    EXPECT_TRUE(setImmutable(false));
    EXPECT_FALSE(fs::exists(other / "img1.jpg"));
    EXPECT_EQ(Folder.Read("img1.jpg"), bytes);
    fs::remove_all(other);
}

TEST_F(FileJobs, AWriteThatFailsSaysWhyOnAFullDiskOrAReadOnlyFileSystem) {
    struct Case {
        const char* Name;
        bool IsReadOnly;
        QString Reason;
    };
    for (const Case& with : {Case{"full", false, ExportCommonMessages::DiskFullErrorMessage},
                             Case{"read-only", true, ExportCommonMessages::ReadOnlyFolderErrorMessage}}) {
        SCOPED_TRACE(with.Name);
        const SmallFileSystem disk;
        if (!disk.Unavailable().empty())
            GTEST_SKIP() << disk.Unavailable();
        if (with.IsReadOnly)
            disk.MakeReadOnly();
        else
            disk.Fill();
        const ExportDestinationOptions into{.SelectedExportFolder = StorageFolder::FromPath(disk.Path())};
        auto profile = std::make_shared<ExportProfile>(ExportProfile::Default());
        profile->ExportFormat = CustomExportImageFormat::Png;
        const auto exported = ExportModifyCustomFilesHelper::ExportFiles(
            Inputs(), profile, {}, ExportFilesDestinationType::UseSelected, into, &Workspace);
        ASSERT_TRUE(WaitUntil([&] { return ShowsText(Window, "Failed to export the file img1.jpg. " + with.Reason); }));
        Answer(FileJobPromptKind::Error, "Cancel");
        EXPECT_FALSE(Await(exported)->ExportedAny);

        const auto copied = ExportCopyMoveCustomFilesHelper::ExportFiles(ExportFileOperation::Copy, Inputs(), {}, true,
                                                                         into, &Workspace);
        ASSERT_TRUE(
            WaitUntil([&] { return ShowsText(Window, "Failed to create the output file img1.jpg. " + with.Reason); }));
        Answer(FileJobPromptKind::Error, "Cancel");
        EXPECT_FALSE(Await(copied)->ExportedAny);
        // Nothing but the ballast: no output, and no stray part of one.
        EXPECT_EQ(NamesIn(disk.Path()), with.IsReadOnly ? std::set<std::string>{} : std::set<std::string>{".ballast"});
    }
}

// A move out of a read-only file system is refused by the inputs' folder, and the advice is about that folder, whether
// the target is on another disk or on the same one. Nothing is left at the target, and the inputs stay.
TEST_F(FileJobs, AMoveOutOfAReadOnlyFolderIsToldAsThatFoldersRefusal) {
    const SmallFileSystem disk;
    if (!disk.Unavailable().empty())
        GTEST_SKIP() << disk.Unavailable();
    fs::create_directory(disk / "photos");
    fs::create_directory(disk / "elsewhere");
    CustomFileList inputs;
    for (const char* name : {"img1.jpg", "img2.jpg"}) {
        fs::copy_file(Folder / name, disk / "photos" / name);
        inputs.push_back(std::make_shared<CustomFile>(StorageFile::FromPath(disk / "photos" / name)));
    }
    disk.MakeReadOnly();
    const QString reason = ExportCommonMessages::ReadOnlySourceFolderErrorMessage;
    for (const fs::path& into : {Target.Path(), disk / "elsewhere"}) {
        SCOPED_TRACE(into.string());
        const auto moved = ExportCopyMoveCustomFilesHelper::ExportFiles(
            ExportFileOperation::Move, inputs, {}, true, {{.SelectedExportFolder = StorageFolder::FromPath(into)}},
            &Workspace);
        ASSERT_TRUE(WaitUntil([&] { return ShowsText(Window, "Failed to move the file img1.jpg. " + reason); }));
        Answer(FileJobPromptKind::Error, "Continue", "Continue after every error");
        const auto done = Await(moved);
        ASSERT_TRUE(done);
        EXPECT_FALSE(done->ExportedAny);
        EXPECT_TRUE(done->HasFailed);
        EXPECT_TRUE(NamesIn(into).empty());
        EXPECT_EQ(inputs.front()->File()->Path(), disk / "photos" / "img1.jpg");
    }

    // With one input there is no dialog, and the message says the same.
    ExportDestinationOptions destination = Into(Target);
    destination.ChooseExportFolder = true;
    const auto one = ExportCopyMoveCustomFilesHelper::ExportFiles(ExportFileOperation::Move, {inputs.back()}, {}, true,
                                                                  destination, &Workspace);
    AnswerDialog("Failed to move the file img2.jpg. " + reason, "OK");
    EXPECT_FALSE(Await(one)->ExportedAny);
    EXPECT_TRUE(NamesIn(Target.Path()).empty());
    EXPECT_EQ(NamesIn(disk / "photos"), (std::set<std::string>{"img1.jpg", "img2.jpg"}));
}

// In a folder that can be written to, an older output that is read-only is what refuses, and the advice is about it as
// an output: not about opening it somewhere else.
TEST_F(FileJobs, AReadOnlyOutputThatWouldBeReplacedIsToldAsTheFile) {
    const fs::path older = Target.Write("img1.jpg", "old");
    fs::permissions(older, fs::perms::owner_read);
    const QString reason = ExportCommonMessages::ReadOnlyOutputErrorMessage;
    const auto exported = ExportModifyCustomFilesHelper::ExportFiles(
        Inputs(), nullptr, {}, ExportFilesDestinationType::UseSelected, Into(Target), &Workspace);
    Answer(FileJobPromptKind::FileExists, "Replace");
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(Window, "Failed to export the file img1.jpg. " + reason); }));
    Answer(FileJobPromptKind::Error, "Cancel");
    Await(exported);

    const auto copied = ExportCopyMoveCustomFilesHelper::ExportFiles(ExportFileOperation::Copy, Inputs(), {}, true,
                                                                     Into(Target), &Workspace);
    Answer(FileJobPromptKind::FileExists, "Replace");
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(Window, "Failed to create the output file img1.jpg. " + reason); }));
    Answer(FileJobPromptKind::Error, "Cancel");
    Await(copied);
    EXPECT_EQ(Target.Read("img1.jpg"), "old");
}

TEST_F(FileJobs, AnOutputNeverTakesThePlaceOfAnInputStillToCome) {
    // Into the inputs' own folder under the name of the last input, which the run has not reached.
    ExportRenameFilesOptions rename = FixedName();
    rename.RenameProfile->NewBaseName = "img3";
    const std::string last = Folder.Read("img3.jpg");
    const auto result = ExportCopyMoveCustomFilesHelper::ExportFiles(ExportFileOperation::Move, Inputs(), rename, true,
                                                                     Into(Folder), &Workspace);
    ASSERT_TRUE(WaitUntil([&] {
        return ShowsText(Window, "Failed to move the file img1.jpg. " + ExportCommonMessages::PendingInputErrorMessage);
    }));
    Answer(FileJobPromptKind::Error, "Cancel");
    Await(result);
    // img3.jpg, not yet reached, is whole; img1.jpg was not moved over it.
    EXPECT_TRUE(fs::exists(Folder / "img1.jpg"));
    EXPECT_EQ(Folder.Read("img3.jpg"), last);

    // An export under that name fails before it is asked whether to replace.
    const auto exported = ExportModifyCustomFilesHelper::ExportFiles(
        Inputs(), nullptr, rename, ExportFilesDestinationType::UseSelected, Into(Folder), &Workspace);
    ASSERT_TRUE(WaitUntil([&] {
        return ShowsText(Window,
                         "Failed to export the file img1.jpg. " + ExportCommonMessages::PendingInputErrorMessage);
    }));
    Answer(FileJobPromptKind::Error, "Cancel");
    const auto done = Await(exported);
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->ExportedAny);
    EXPECT_EQ(Folder.Read("img3.jpg"), last);
    EXPECT_EQ(NamesIn(Folder.Path()).size(), 3u);
}

TEST_F(FileJobs, MovingOntoItselfTouchesNothingAndSucceeds) {
    const auto done = Await(ExportCopyMoveCustomFilesHelper::ExportFiles(ExportFileOperation::Move, Inputs(), {}, true,
                                                                         Into(Folder), &Workspace));
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->ExportedAny);
    EXPECT_EQ(NamesIn(Folder.Path()), (std::set<std::string>{"img1.jpg", "img2.jpg", "img3.jpg"}));
}

// One file copied onto itself changes nothing, and says so, whether the place was a chosen folder or the file itself
// was chosen in the desktop's save chooser, which has asked whether to replace it.
TEST_F(FileJobs, OneFileCopiedOntoItselfSaysThatNothingWasCopied) {
    PrivateSessionBus bus;
    const std::string photo = Folder.Read("img1.jpg");
    for (const bool isInAFolder : {true, false}) {
        SCOPED_TRACE(isInAFolder ? "into a folder" : "in the save chooser");
        ExportDestinationOptions destination = Into(Folder);
        destination.ChooseExportFolder = isInAFolder;
        bus.SetChosenFiles({Folder / "img1.jpg"});
        const auto copied = ExportCopyMoveCustomFilesHelper::ExportFiles(ExportFileOperation::Copy, {Inputs().front()},
                                                                         {}, true, destination, &Workspace);
        AnswerDialog("img1.jpg is already in the location " + QString::fromStdString(Folder.Path()) + ".", "OK");
        const auto done = Await(copied);
        ASSERT_TRUE(done);
        EXPECT_FALSE(done->ExportedAny);
        EXPECT_FALSE(done->HasFailed);
        EXPECT_EQ(NamesIn(Folder.Path()), (std::set<std::string>{"img1.jpg", "img2.jpg", "img3.jpg"}));
        EXPECT_EQ(Folder.Read("img1.jpg"), photo);
    }
}

TEST_F(FileJobs, AnExportBesideItsInputUnderItsOwnNameIsAskedAboutBeforeItReplacesIt) {
    for (const QString& answer : {QString("Skip"), QString("Replace")}) {
        const bool replaces = answer == "Replace";
        std::map<std::string, std::string> before;
        for (const std::string& name : NamesIn(Folder.Path()))
            before[name] = Folder.Read(name);
        const auto result = ExportModifyCustomFilesHelper::ExportFiles(
            Inputs(), nullptr, {}, ExportFilesDestinationType::UseInput, {}, &Workspace);
        Answer(FileJobPromptKind::FileExists, answer, "Do the same for every existing file");
        const auto done = Await(result);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->ExportedAny, replaces) << answer.toStdString();
        EXPECT_EQ(NamesIn(Folder.Path()).size(), 3u);
        for (const auto& [name, bytes] : before)
            EXPECT_EQ(Folder.Read(name) != bytes, replaces) << answer.toStdString() << " " << name;
    }
}

TEST_F(FileJobs, TheDialogNamesTheFilesBesideTheInputsAndGivesPathsIntoAFolder) {
    Target.Write("img1.jpg", "old");
    const std::string input = (Folder / "img1.jpg").string();
    struct Case {
        ExportFilesDestinationType Destination;
        QString Input, Output;
    };
    for (const Case& c : {Case{ExportFilesDestinationType::UseInput, "img1.jpg", ""},
                          Case{ExportFilesDestinationType::UseSelected, QString::fromStdString(input),
                               "To " + QString::fromStdString((Target / "img1.jpg").string())}}) {
        const auto result =
            ExportModifyCustomFilesHelper::ExportFiles(Inputs(), nullptr, {}, c.Destination, Into(Target), &Workspace);
        ASSERT_TRUE(WaitUntil([&] {
            return TryFind<FileJobProgressDialog>(Window) && Dialog().PendingPrompt() == FileJobPromptKind::FileExists;
        }));
        EXPECT_TRUE(ShowsText(Dialog(), c.Input)) << c.Input.toStdString();
        EXPECT_EQ(ShowsText(Dialog(), "To img1.jpg"), false);
        if (!c.Output.isEmpty())
            EXPECT_TRUE(ShowsText(Dialog(), c.Output)) << c.Output.toStdString();
        if (c.Destination == ExportFilesDestinationType::UseInput)
            EXPECT_FALSE(ShowsText(Dialog(), QString::fromStdString(input)));
        Answer(FileJobPromptKind::FileExists, "Skip", "Do the same for every existing file");
        ASSERT_TRUE(Await(result));
    }
}

// The question names the folder, and Enter keeps the file, as No does.
TEST_F(FileJobs, TheOneOutputInAChosenFolderReplacesAFileOnlyOnceAgreedTo) {
    for (const QString& answer : {QString("No"), QString("Enter"), QString("Yes")}) {
        SCOPED_TRACE(answer.toStdString());
        TemporaryFolder target;
        target.Write("img1.jpg", "old");
        ExportDestinationOptions destination = Into(target);
        destination.ChooseExportFolder = true;
        const auto result = ExportCopyMoveCustomFilesHelper::ExportFiles(ExportFileOperation::Copy, {File("img1.jpg")},
                                                                         {}, true, destination, &Workspace);
        const auto isAsked = [&] {
            return Workspace.CurrentlyOpenDialog() &&
                   std::ranges::any_of(Window.findChildren<QLabel*>(), [&](const QLabel* label) {
                       const QString text = label->text();
                       return label->isVisible() && text.contains(Isolated("img1.jpg") + " already exists") &&
                              text.contains("in the location " + Isolated(QString::fromStdString(target.Path())));
                   });
        };
        ASSERT_TRUE(WaitUntil(isAsked)) << "The question does not name the folder";
        Settle();
        if (answer == "Enter")
            QTest::keyClick(Workspace.CurrentlyOpenDialog()->focusWidget(), Qt::Key_Return);
        else
            Click(*Workspace.CurrentlyOpenDialog(), answer);
        const auto done = Await(result);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->ExportedAny, answer == "Yes");
        EXPECT_TRUE(done->NewSelectedExportFolder);
        EXPECT_EQ(target.Read("img1.jpg") == Folder.Read("img1.jpg"), answer == "Yes");
    }
}

TEST_F(FileJobs, TheOneOutputInAChosenFolderUnderANameTooLongIsReportedAsFailedWithWhy) {
    ExportRenameFilesOptions rename = FixedName();
    rename.SingleInputOutputFileNameWithExtension = QString(300, 'a') + ".jpg";
    ExportDestinationOptions destination = Into(Target);
    destination.ChooseExportFolder = true;
    const auto copied = ExportCopyMoveCustomFilesHelper::ExportFiles(ExportFileOperation::Copy, {File("img1.jpg")},
                                                                     rename, true, destination, &Workspace);
    AnswerDialog("Failed to create the output file " + QString(300, 'a') + ".jpg. " +
                     ExportCommonMessages::NameTooLongErrorMessage,
                 "OK");
    const auto done = Await(copied);
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->ExportedAny);

    const auto exported = ExportModifyCustomFilesHelper::ExportFiles(
        {File("img1.jpg")}, nullptr, rename, ExportFilesDestinationType::UseSelected, destination, &Workspace);
    // The name too long for a line is shown cut in its middle.
    ASSERT_TRUE(WaitUntil([&] {
        return std::ranges::any_of(Window.findChildren<QLabel*>(), [&](const QLabel* label) {
            const QString text = label->text();
            return label->isVisible() &&
                   text.startsWith("Failed to create the output file " + QString::fromStdString(Target.Path())) &&
                   text.endsWith("aaaa.jpg. " + ExportCommonMessages::NameTooLongErrorMessage) &&
                   text.contains(QChar(0x2026));
        });
    }));
    Answer(FileJobPromptKind::Error, "Close");
    const auto result = Await(exported);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ExportedAny);
    EXPECT_TRUE(NamesIn(Target.Path()).empty());
}

TEST_F(FileJobs, APatternOfBareDotsIsEachFilesFailureWithWhyAndWritesNoHiddenFile) {
    ExportRenameFilesOptions rename = FixedName();
    rename.RenameProfile->NewBaseName = "..";
    const auto result = Run(ExportFileOperation::Copy, Target, rename);
    ASSERT_TRUE(WaitUntil([&] {
        return ShowsText(Window,
                         "Failed to create the output file \"..\". The names \".\" and \"..\" stand for folders.");
    }));
    Answer(FileJobPromptKind::Error, "Continue", "Continue after every error");
    const auto done = Await(result);
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->ExportedAny);
    EXPECT_TRUE(NamesIn(Target.Path()).empty());
}

TEST_F(FileJobs, AFailedMoveIsReportedWithItsFileAndTheRestGoOn) {
    // A folder that has gone since it was chosen.
    const fs::path gone = Target.Path() / "gone";
    const auto result = ExportCopyMoveCustomFilesHelper::ExportFiles(
        ExportFileOperation::Move, Inputs(), {}, true, {{.SelectedExportFolder = StorageFolder::FromPath(gone)}},
        &Workspace);
    ASSERT_TRUE(WaitUntil(
        [&] { return ShowsText(Window, "Failed to move the file img1.jpg. The file or folder could not be found."); }));
    Answer(FileJobPromptKind::Error, "Continue", "Continue after every error");
    const auto done = Await(result);
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->ExportedAny);
    EXPECT_TRUE(done->HasFailed);
    EXPECT_EQ(NamesIn(Folder.Path()).size(), 3u);
}

TEST_F(FileJobs, ExportsToAnotherFormatIntoAFolderAndMovesTheCounterOn) {
    auto profile = std::make_shared<ExportProfile>(ExportProfile::Default());
    profile->ExportFormat = CustomExportImageFormat::Png;
    ExportRenameFilesOptions rename = FixedName();
    rename.RenameProfile->AddSuffix = ExportRenameAffixOption::Counter;
    rename.RenameProfile->CounterDigits = 1;
    rename.RenameProfile->IncreaseCounterAfterExport = true;
    rename.CounterCurrentOffset = 5;
    const auto done = Await(ExportModifyCustomFilesHelper::ExportFiles(
        Inputs(), profile, rename, ExportFilesDestinationType::UseSelected, Into(Target), &Workspace));
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->ExportedAny);
    // The counter is zero-based and shows from one.
    EXPECT_EQ(done->NewRenameCounterCurrentOffset.value_or(-1), 8);
    EXPECT_EQ(NamesIn(Target.Path()), (std::set<std::string>{"x-6.png", "x-7.png", "x-8.png"}));
    EXPECT_EQ(QImage(QString::fromStdString((Target / "x-6.png").string())).size(), QSize(64, 48));
}

TEST_F(FileJobs, AStillOfAVideoIsNamedAsThePngThatItIs) {
    const auto video = std::make_shared<CustomFile>(StorageFile::FromPath(MakeVideo(Folder / "clip.mp4")));
    const auto done = Await(ExportModifyCustomFilesHelper::ExportFiles(
        {video, File("img1.jpg")}, nullptr, {}, ExportFilesDestinationType::UseSelected, Into(Target), &Workspace));
    ASSERT_TRUE(done && done->ExportedAny);
    EXPECT_EQ(NamesIn(Target.Path()), (std::set<std::string>{"clip.png", "img1.jpg"}));
    EXPECT_EQ(QImage(QString::fromStdString((Target / "clip.png").string()), "PNG").size(), QSize(64, 48));
}

TEST_F(FileJobs, OnlyAFileThatWasWrittenOverLosesItsPendingTurn) {
    Folder.Write("img2.jpg", "not a picture");
    const CustomFileList files{File("img2.jpg"), File("img3.jpg")};
    for (const CustomFilePtr& file : files)
        file->SavedProperties().FlipRotation = CustomFlipRotation{.Rotation = 90};
    const std::string before = Folder.Read("img3.jpg");
    const auto result = ExportModifyCustomFilesHelper::ExportFiles(
        files, nullptr, {}, ExportFilesDestinationType::Overwrite, {}, &Workspace);
    Answer(FileJobPromptKind::Error, "Continue");
    const auto done = Await(result);
    ASSERT_TRUE(done && done->ExportedAny);
    EXPECT_NE(Folder.Read("img3.jpg"), before);
    EXPECT_FALSE(File("img3.jpg")->SavedProperties().FlipRotation);
    EXPECT_EQ(File("img2.jpg")->SavedProperties().FlipRotation, CustomFlipRotation{.Rotation = 90});
    EXPECT_EQ(Folder.Read("img2.jpg"), "not a picture");
}

TEST_F(FileJobs, AWarningIsAskedAboutOncePerJobAndLeavingOutWritesNothing) {
    // A profile file that is gone, and one to embed that is no profile: each output goes without it.
    Folder.Write("passwd", "root:x:0:0:root:/root:/bin/bash\n");
    struct ProfileProblem {
        std::function<void(ExportProfile&)> Make;
        bool IsEmbedding;
    };
    const std::vector<ProfileProblem> profileProblems{
        {[&](ExportProfile& profile) {
             profile.OutputImageColorProfileOption.Option = OutputImageColorProfileOption::Custom;
             profile.CustomOutputImageColorProfile.Path = Folder / "gone.icc";
         },
         false},
        {[&](ExportProfile& profile) {
             profile.ImageEncoding.EmbedColorProfileOption.Option = ExportEmbedColorProfileOption::Custom;
             profile.ImageEncoding.CustomEmbeddingColorProfile.Path = Folder / "passwd";
         },
         true}};
    for (const ProfileProblem& problem : profileProblems)
        for (const QString& answer : {QString("Leave it out"), QString("Write it anyway"), QString("Cancel")}) {
            SCOPED_TRACE(answer.toStdString());
            TemporaryFolder target;
            auto profile = std::make_shared<ExportProfile>(ExportProfile::Default());
            profile->ExportFormat = CustomExportImageFormat::Png;
            problem.Make(*profile);
            const auto result = ExportModifyCustomFilesHelper::ExportFiles(
                Inputs(), profile, {}, ExportFilesDestinationType::UseSelected, Into(target), &Workspace);
            Answer(FileJobPromptKind::Warning, answer);
            Await(result);
            std::set<std::string> expected{"img1.png", "img2.png", "img3.png"};
            if (answer == "Leave it out")
                expected.erase("img1.png");
            // A cancel leaves this one out and ends the run.
            if (answer == "Cancel")
                expected.clear();
            // One job reads the file once, so only its first output asks.
            EXPECT_EQ(NamesIn(target.Path()), expected);
            for (const std::string& name : expected)
                EXPECT_TRUE(!problem.IsEmbedding ||
                            DecodeImage(MediaInput::Open(target / name)).Frame->Color.IccProfile.isEmpty());
        }
}

TEST_F(FileJobs, AColourProfileFileThatFailedBeforeTheJobIsWarnedAboutInIt) {
    auto profile = std::make_shared<ExportProfile>(ExportProfile::Default());
    profile->ExportFormat = CustomExportImageFormat::Png;
    profile->OutputImageColorProfileOption.Option = OutputImageColorProfileOption::Custom;
    profile->CustomOutputImageColorProfile.Path = Folder / "gone.icc";
    // The panel's cache, which its preview has tried the file through.
    ExportImageOptionsCreationCache cache;
    EXPECT_TRUE(Await(ExportImageOptionsFromProfileHelper::GetExportImageOptions(
                          &Workspace, profile.get(), File("img1.jpg"), std::nullopt, 0, false, false, &cache))
                    .Warnings);
    const auto result = ExportModifyCustomFilesHelper::ExportFiles(
        Inputs(), profile, {}, ExportFilesDestinationType::UseSelected, Into(Target), &Workspace, &cache);
    Answer(FileJobPromptKind::Warning, "Leave it out");
    Await(result);
    EXPECT_EQ(NamesIn(Target.Path()), (std::set<std::string>{"img2.png", "img3.png"}));
}

TEST_F(FileJobs, OverwriteWithSeveralSizesOrFramesIsRefusedBeforeAnythingIsWritten) {
    auto profile = std::make_shared<ExportProfile>(ExportProfile::Default());
    profile->ResizeIsOn = true;
    profile->Resize.ResizeSizes = std::vector<Point>{{32, 24}, {16, 12}};
    const std::string before = Folder.Read("img1.jpg");
    const auto result = ExportModifyCustomFilesHelper::ExportFiles(
        Inputs(), profile, {}, ExportFilesDestinationType::Overwrite, {}, &Workspace);
    AnswerDialog("Each file can only be written over once. Export the frames or sizes into a folder instead, or "
                 "choose one frame and one size.",
                 "OK");
    const auto refused = Await(result);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->HasFailed);
    EXPECT_FALSE(refused->ExportedAny);
    EXPECT_EQ(Folder.Read("img1.jpg"), before);

    // The frames of one file apart, likewise.
    Folder.Write("b.gif", MakeGif());
    const std::string gif = Folder.Read("b.gif");
    auto frames = std::make_shared<ExportProfile>(ExportProfile::Default());
    frames->MultiFrameImage.FrameOption = OutputFrameOption::AllSeparate;
    const auto framed = ExportModifyCustomFilesHelper::ExportFiles(
        {std::make_shared<CustomFile>(StorageFile::FromPath(Folder / "b.gif"))}, frames, {},
        ExportFilesDestinationType::Overwrite, {}, &Workspace);
    AnswerDialog("Each file can only be written over once. Export the frames or sizes into a folder instead, or "
                 "choose one frame and one size.",
                 "OK");
    const auto refusedFrames = Await(framed);
    ASSERT_TRUE(refusedFrames);
    EXPECT_TRUE(refusedFrames->HasFailed);
    EXPECT_FALSE(refusedFrames->ExportedAny);
    EXPECT_EQ(Folder.Read("b.gif"), gif);
}

/// A file listed twice in an export over the inputs, under its own name or through a link, is read the second time
/// only once the first output has replaced it, as if the outputs were made one after another: halved twice, it is a
/// quarter of its width.
TEST_F(FileJobs, AFileWrittenOverTwiceIsReadAgainAfterTheFirstWrite) {
    auto profile = std::make_shared<ExportProfile>(ExportProfile::Default());
    profile->ResizeIsOn = true;
    profile->Resize.ResizeType = ExportProfileResizeType::SpecifyScale;
    profile->Resize.ResizeScales = std::vector<Point>{{1, 2}};
    fs::create_symlink("img1.jpg", Folder / "link.jpg");
    for (const char* first : {"img1.jpg", "link.jpg"}) {
        SCOPED_TRACE(first);
        Folder.Write("img1.jpg", MakeJpeg({.Size = {64, 48}}));
        const auto result = ExportModifyCustomFilesHelper::ExportFiles(
            {std::make_shared<CustomFile>(StorageFile::FromPath(Folder / first)), File("img1.jpg")}, profile, {},
            ExportFilesDestinationType::Overwrite, {}, &Workspace);
        const auto done = Await(result);
        ASSERT_TRUE(done && done->ExportedAny);
        EXPECT_FALSE(done->HasFailed);
        EXPECT_EQ(QImage(QString::fromStdString((Folder / "img1.jpg").string())).width(), 16);
        EXPECT_TRUE(fs::is_symlink(Folder / "link.jpg"));
    }
}

/// Over the inputs, a metadata-only export turns a JPEG by its tag alone, and leaves one that needs no turn untouched.
/// Neither is the picture on screen, whose turn is the window's.
TEST_F(FileJobs, AMetadataOnlyExportOverTheInputsChangesTheTagAloneOrNothing) {
    auto profile = std::make_shared<ExportProfile>(ExportProfile::Default());
    profile->ModifyMetadataOnly = true;
    profile->PreserveMetadata = CustomPreserveMetadataOption::All;
    profile->IncludeCurrentRotation = true;
    Folder.Write("img2.jpg", MakeJpeg({.Size = {40, 30}, .Orientation = 1}));
    Folder.Write("img3.jpg", MakeJpeg({.Size = {40, 30}, .Orientation = 1}));
    const std::string before = Folder.Read("img2.jpg");
    const auto untouched = fs::last_write_time(Folder / "img3.jpg");
    File("img2.jpg")->SavedProperties().FlipRotation = CustomFlipRotation{.Rotation = 90};
    const auto done = Await(ExportModifyCustomFilesHelper::ExportFiles(
        {File("img2.jpg"), File("img3.jpg")}, profile, {}, ExportFilesDestinationType::Overwrite, {}, &Workspace));
    ASSERT_TRUE(done && done->ExportedAny);
    EXPECT_FALSE(done->HasFailed);
    const std::string after = Folder.Read("img2.jpg");
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(std::ranges::count_if(std::views::iota(std::size_t{0}, after.size()),
                                    [&](std::size_t at) { return after[at] != before[at]; }),
              1);
    EXPECT_EQ(PropertyKeys::Orientation.Get(
                  ReadImageProperties(MediaInput::Open(Folder / "img2.jpg"), {PropertyKeys::Orientation})),
              6);
    EXPECT_EQ(fs::last_write_time(Folder / "img3.jpg"), untouched);
}

// Changing only the metadata while keeping none of it, or only the common part, is refused for what it keeps, rather
// than blamed on the orientation.
TEST_F(FileJobs, AMetadataOnlyExportThatKeepsLessThanAllSaysWhyItChangesNothing) {
    for (const auto& [kept, message] :
         {std::pair(CustomPreserveMetadataOption::None, ExportCommonMessages::NothingToChangeMessage),
          std::pair(CustomPreserveMetadataOption::Common, ExportCommonMessages::CannotKeepCommonMetadataMessage)}) {
        auto profile = std::make_shared<ExportProfile>(ExportProfile::Default());
        profile->ModifyMetadataOnly = true;
        profile->PreserveMetadata = kept;
        const auto inputs = Inputs();
        const std::string before = Folder.Read("img1.jpg");
        const auto result = ExportModifyCustomFilesHelper::ExportFiles(
            inputs, profile, {}, ExportFilesDestinationType::Overwrite, {}, &Workspace);
        ASSERT_TRUE(WaitUntil([&] { return ShowsText(Window, "Failed to export the file img1.jpg. " + message); }))
            << message.toStdString();
        Answer(FileJobPromptKind::Error, "Cancel");
        Await(result);
        EXPECT_EQ(Folder.Read("img1.jpg"), before);
    }
}

// An input that cannot be read says why, in the viewer's words; one deleted after it was chosen, in the program's.
TEST_F(FileJobs, AFailedExportSaysWhyLeavesNothingAndOnlySuccessesCount) {
    struct Case {
        std::optional<std::string> Bytes; ///< None: deleted once chosen.
        const char* Reason;
    };
    for (const Case& with :
         {Case{"", "The file is empty."}, Case{"not a picture", "The file's format is not recognized."},
          Case{UnsupportedKindOfHeif(), "This kind of HEIF file is not supported."},
          Case{std::nullopt, "The file or folder could not be found."}}) {
        SCOPED_TRACE(with.Reason);
        Folder.Write("img2.jpg", with.Bytes.value_or(MakeJpeg()));
        const auto inputs = Inputs();
        if (!with.Bytes)
            fs::remove(Folder / "img2.jpg");
        auto profile = std::make_shared<ExportProfile>(ExportProfile::Default());
        profile->ExportFormat = CustomExportImageFormat::Png;
        const TemporaryFolder into;
        const auto result = ExportModifyCustomFilesHelper::ExportFiles(
            inputs, profile, {}, ExportFilesDestinationType::UseSelected, Into(into), &Workspace);
        ASSERT_TRUE(WaitUntil(
            [&] { return ShowsText(Window, QString("Failed to export the file img2.jpg. ") + with.Reason); }));
        Answer(FileJobPromptKind::Error, "Continue");
        const auto done = Await(result);
        ASSERT_TRUE(done);
        EXPECT_EQ(NamesIn(into.Path()), (std::set<std::string>{"img1.png", "img3.png"}));
    }
}

/// Whether the worker holds mapped, as the palette maker does its input, pixels of at least `bytes` that this process
/// handed over in memory.
bool MapsPixelsOf(pid_t worker, std::size_t bytes) {
    std::ifstream maps("/proc/" + std::to_string(worker) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        if (!line.ends_with("/memfd:vistaloom (deleted)"))
            continue;
        std::size_t first = 0, last = 0;
        if (std::sscanf(line.c_str(), "%zx-%zx", &first, &last) == 2 && last - first >= bytes)
            return true;
    }
    return false;
}

// The palette of a GIF is made in a worker, which the picture's colours steer: a worker that dies while it makes one
// costs that file after the second try that any stopped worker is given, and the job goes on to the next file. A fault
// of its own is told as the encoder's stop over the picture; a kill from outside, as such, since the file is not to
// blame.
TEST_F(FileJobs, AWorkerThatDiesWhileItMakesAPaletteFailsThatFileAlone) {
    const std::array cases{
        std::pair{SIGSEGV, "The encoder stopped while writing the file, probably over something in the picture."},
        std::pair{SIGKILL, "The encoder was ended from outside Vistaloom while writing the file, by another program "
                           "or by the system when memory ran short. Try again."}};
    for (const auto& [signal, reason] : cases) {
        SCOPED_TRACE(strsignal(signal));
        const TemporaryFolder inputs, into;
        const QSize large(3000, 2000);
        CustomFileList files;
        for (const auto& [name, picture] :
             {std::pair{"large.png", GrainyPicture(large)}, std::pair{"next.png", GrainyPicture({64, 48})}})
            files.push_back(std::make_shared<CustomFile>(StorageFile::FromPath(inputs.Write(name, MakePng(picture)))));
        auto profile = std::make_shared<ExportProfile>(ExportProfile::Default());
        profile->ExportFormat = CustomExportImageFormat::Gif;

        // Each worker that takes the large picture's pixels is ended as it holds them.
        std::atomic<int> killed = 0;
        std::jthread killer([&, signal = signal](const std::stop_token& stop) {
            std::set<pid_t> seen;
            while (!stop.stop_requested()) {
                for (const pid_t worker : WorkerProcesses()) {
                    if (!seen.contains(worker) &&
                        MapsPixelsOf(worker, std::size_t{4} * large.width() * large.height())) {
                        seen.insert(worker);
                        kill(worker, signal);
                        ++killed;
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        const auto result = ExportModifyCustomFilesHelper::ExportFiles(
            files, profile, {}, ExportFilesDestinationType::UseSelected, Into(into), &Workspace);
        ASSERT_TRUE(
            WaitUntil([&] { return ShowsText(Window, QString("Failed to export the file large.png. ") + reason); },
                      std::chrono::minutes(2)));
        EXPECT_EQ(killed, 2);
        Answer(FileJobPromptKind::Error, "Continue");
        const auto done = Await(result);
        killer.request_stop();
        ASSERT_TRUE(done);
        EXPECT_TRUE(done->ExportedAny);
        EXPECT_EQ(NamesIn(into.Path()), std::set<std::string>{"next.gif"});
        EXPECT_EQ(DecodeImage(MediaInput::Open(into / "next.gif")).Info.Size, QSize(64, 48));
    }
}

/// Six photos, each of its own width, so that an output tells which input it was made from; the fourth is broken.
/// They go to PNGs named x-1.png to x-6.png in a folder that already holds x-2.png.
struct ManyOutputs {
    ManyOutputs(FileJobs& test) {
        for (int number = 1; number <= 6; ++number) {
            const std::string name = "many" + std::to_string(number) + ".jpg";
            test.Folder.Write(name, number == 4 ? std::string("not a picture")
                                                : MakeJpeg({.Size = QSize(Width(number), 24)}));
            Files.push_back(std::make_shared<CustomFile>(StorageFile::FromPath(test.Folder / name)));
        }
        test.Target.Write("x-2.png", "old");
        Rename.RenameProfile->AddSuffix = ExportRenameAffixOption::Counter;
        Rename.RenameProfile->CounterDigits = 1;
        Rename.RenameProfile->IncreaseCounterAfterExport = true;
        Profile->ExportFormat = CustomExportImageFormat::Png;
    }
    static int Width(int number) { return 20 + 4 * number; }

    CustomFileList Files;
    ExportRenameFilesOptions Rename = FixedName();
    std::shared_ptr<ExportProfile> Profile = std::make_shared<ExportProfile>(ExportProfile::Default());
};

TEST_F(FileJobs, AnExportOfManyAsksWritesAndReportsInTheJobsOrder) {
    const ManyOutputs many(*this);
    const auto result = ExportModifyCustomFilesHelper::ExportFiles(
        many.Files, many.Profile, many.Rename, ExportFilesDestinationType::UseSelected, Into(Target), &Workspace);
    // Outputs made ahead wait for their turn: none is written before the question about the one before it.
    ASSERT_TRUE(WaitUntil([&] {
        return TryFind<FileJobProgressDialog>(Window) && Dialog().PendingPrompt() == FileJobPromptKind::FileExists;
    }));
    EXPECT_EQ(Dialog().ProgressText(), "2 of 6");
    EXPECT_EQ(Dialog().CurrentFileOutputName(), QString::fromStdString((Target / "x-2.png").string()));
    EXPECT_EQ(NamesIn(Target.Path()), (std::set<std::string>{"x-1.png", "x-2.png"}));
    EXPECT_EQ(Target.Read("x-2.png"), "old");
    Answer(FileJobPromptKind::FileExists, "Replace");

    ASSERT_TRUE(WaitUntil([&] {
        return ShowsText(Window, "Failed to export the file many4.jpg. The file's format is not recognized.");
    }));
    EXPECT_EQ(Dialog().ProgressText(), "4 of 6");
    EXPECT_EQ(NamesIn(Target.Path()), (std::set<std::string>{"x-1.png", "x-2.png", "x-3.png"}));
    Answer(FileJobPromptKind::Error, "Continue");

    const auto done = Await(result);
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->ExportedAny);
    EXPECT_TRUE(done->HasFailed);
    EXPECT_EQ(done->NewRenameCounterCurrentOffset.value_or(-1), 6);
    EXPECT_EQ(NamesIn(Target.Path()), (std::set<std::string>{"x-1.png", "x-2.png", "x-3.png", "x-5.png", "x-6.png"}));
    // Each name went to its own input's picture.
    for (const int number : {1, 2, 3, 5, 6}) {
        const std::string name = "x-" + std::to_string(number) + ".png";
        EXPECT_EQ(QImage(QString::fromStdString((Target / name).string()), "PNG").width(), ManyOutputs::Width(number))
            << name;
    }
}

/// While the job asks about one output, those after it are made, each into its own hidden file beside its place.
TEST_F(FileJobs, TheOutputsAfterTheOneInHandAreMadeMeanwhile) {
    if (SystemCores::Usable() < 2)
        GTEST_SKIP() << "One core makes one output at a time.";
    const ManyOutputs many(*this);
    const auto result = ExportModifyCustomFilesHelper::ExportFiles(
        many.Files, many.Profile, many.Rename, ExportFilesDestinationType::UseSelected, Into(Target), &Workspace);
    ASSERT_TRUE(WaitUntil([&] {
        return TryFind<FileJobProgressDialog>(Window) && Dialog().PendingPrompt() == FileJobPromptKind::FileExists;
    }));
    // The one asked about, and at least the next.
    EXPECT_TRUE(WaitUntil([&] { return HiddenFilesWrittenIn(Target.Path()) >= 2; }));
    EXPECT_EQ(NamesIn(Target.Path()), (std::set<std::string>{"x-1.png", "x-2.png"}));
    Answer(FileJobPromptKind::FileExists, "Replace");
    Answer(FileJobPromptKind::Error, "Continue");
    ASSERT_TRUE(Await(result));
    EXPECT_EQ(HiddenFilesWrittenIn(Target.Path()), 0);
}

/// Photos of 300 x 200, p1.jpg on, that go to BMPs of one size in a folder: outputs that take a known room on a disk.
struct BmpOutputs {
    BmpOutputs(FileJobs& test, int count) : Workspace(&test.Workspace) {
        for (int number = 1; number <= count; ++number)
            Files.push_back(std::make_shared<CustomFile>(StorageFile::FromPath(
                Inputs.Write("p" + std::to_string(number) + ".jpg", MakeJpeg({.Size = QSize(300, 200)})))));
        Profile->ExportFormat = CustomExportImageFormat::Bmp;
    }
    Task<std::optional<ExportCustomFilesResult>> Into(const fs::path& folder) const {
        return ExportModifyCustomFilesHelper::ExportFiles(
            Files, Profile, {}, ExportFilesDestinationType::UseSelected,
            ExportDestinationOptions{.SelectedExportFolder = StorageFolder::FromPath(folder)}, Workspace);
    }

    CombinedWorkspace* Workspace;
    TemporaryFolder Inputs;
    CustomFileList Files;
    std::shared_ptr<ExportProfile> Profile = std::make_shared<ExportProfile>(ExportProfile::Default());
};

/// On a disk with room for one and a half outputs, the outputs after the first, made ahead while the first is held
/// back, take the room first. Still the first is written, as one after another it would be, and each one after it
/// finds the disk full and is told so; a copy of the same files does the same. Nothing else is left on the disk.
TEST_F(FileJobs, ADiskThatFillsGetsTheFilesThatOneAfterAnotherWouldWrite) {
    if (SystemCores::Usable() < 2)
        GTEST_SKIP() << "One core makes one output at a time.";
    const BmpOutputs bmps(*this, 6);
    const auto exportInto = [&](const fs::path& folder) { return bmps.Into(folder); };
    // With room enough, six outputs of one size.
    const auto roomy = Await(exportInto(Target.Path()));
    ASSERT_TRUE(roomy && !roomy->HasFailed);
    const std::uint64_t size = fs::file_size(Target / "p1.bmp");
    const std::set<std::string> onlyTheFirst{".ballast", "p1.bmp"};
    const QString full = ExportCommonMessages::DiskFullErrorMessage;

    struct HoldsOutputs {
        std::vector<TaskCompletionSource<>> Held = std::vector<TaskCompletionSource<>>(6);
        std::set<std::size_t> Begun;
        HoldsOutputs() {
            ExportModifyCustomFilesHelper::BeforeMakingOutput = [this](std::size_t output) {
                Begun.insert(output);
                return Held[output].GetTask();
            };
        }
        ~HoldsOutputs() { ExportModifyCustomFilesHelper::BeforeMakingOutput = nullptr; }
    };
    {
        const SmallFileSystem disk(4 << 20);
        if (!disk.Unavailable().empty())
            GTEST_SKIP() << disk.Unavailable();
        disk.Fill(size * 3 / 2);
        HoldsOutputs holds;
        const auto result = exportInto(disk.Path());
        ASSERT_TRUE(WaitUntil([&] { return holds.Begun.contains(0) && holds.Begun.contains(1); }));
        // The second is made whole, and the rest find what room it left; only then is the first made.
        holds.Held[1].SetResult();
        ASSERT_TRUE(WaitUntil([&] { return HiddenFilesWrittenIn(disk.Path(), size) == 1; }));
        for (std::size_t later = 2; later < holds.Held.size(); ++later)
            holds.Held[later].SetResult();
        holds.Held[0].SetResult();
        ASSERT_TRUE(WaitUntil([&] {
            return TryFind<FileJobProgressDialog>(Window) && Dialog().PendingPrompt() == FileJobPromptKind::Error;
        }));
        EXPECT_TRUE(ShowsText(Window, "Failed to export the file p2.jpg. " + full));
        EXPECT_EQ(Dialog().ProgressText(), "2 of 6");
        Answer(FileJobPromptKind::Error, "Continue", "Continue after every error");
        const auto done = Await(result);
        ASSERT_TRUE(done);
        EXPECT_TRUE(done->ExportedAny);
        EXPECT_TRUE(done->HasFailed);
        ASSERT_EQ(NamesIn(disk.Path()), onlyTheFirst);
        EXPECT_EQ(HiddenFilesWrittenIn(disk.Path()), 0);
        EXPECT_EQ(fs::file_size(disk / "p1.bmp"), size);
        EXPECT_EQ(QImage(QString::fromStdString((disk / "p1.bmp").string()), "BMP").size(), QSize(300, 200));
    }
    {
        const SmallFileSystem disk(4 << 20);
        disk.Fill(size * 3 / 2);
        CustomFileList outputs;
        for (int number = 1; number <= 6; ++number)
            outputs.push_back(
                std::make_shared<CustomFile>(StorageFile::FromPath(Target / ("p" + std::to_string(number) + ".bmp"))));
        const auto result = ExportCopyMoveCustomFilesHelper::ExportFiles(
            ExportFileOperation::Copy, outputs, {}, true,
            ExportDestinationOptions{.SelectedExportFolder = StorageFolder::FromPath(disk.Path())}, &Workspace);
        ASSERT_TRUE(WaitUntil([&] {
            return TryFind<FileJobProgressDialog>(Window) && Dialog().PendingPrompt() == FileJobPromptKind::Error;
        }));
        EXPECT_TRUE(ShowsText(Window, "Failed to create the output file p2.bmp. " + full));
        Answer(FileJobPromptKind::Error, "Continue", "Continue after every error");
        const auto done = Await(result);
        ASSERT_TRUE(done && done->ExportedAny && done->HasFailed);
        ASSERT_EQ(NamesIn(disk.Path()), onlyTheFirst);
        EXPECT_EQ(fs::file_size(disk / "p1.bmp"), size);
    }
}

/// An output made ahead finds the disk full while the one before it holds room there, in its hidden file beside the old
/// file that it is to replace. That one is left out, and its room comes back: the output is made again at its turn, and
/// written, as one after another it would be.
TEST_F(FileJobs, AnOutputMadeAheadIntoRoomThatTheOneBeforeItHeldIsMadeAgainAtItsTurn) {
    if (SystemCores::Usable() < 2)
        GTEST_SKIP() << "One core makes one output at a time.";
    const BmpOutputs bmps(*this, 2);
    const auto exportInto = [&](const fs::path& folder) { return bmps.Into(folder); };
    ASSERT_TRUE(Await(exportInto(Target.Path())));
    const std::uint64_t size = fs::file_size(Target / "p1.bmp");

    const SmallFileSystem disk(4 << 20);
    if (!disk.Unavailable().empty())
        GTEST_SKIP() << disk.Unavailable();
    std::ofstream(disk / "p1.bmp") << "old";
    disk.Fill(size * 3 / 2);
    std::vector<TaskCompletionSource<>> held(2);
    held[0].SetResult();
    std::vector<int> begun(2), made(2);
    struct LeavesNoHooks {
        ~LeavesNoHooks() {
            ExportModifyCustomFilesHelper::BeforeMakingOutput = nullptr;
            ExportModifyCustomFilesHelper::AfterMakingOutput = nullptr;
        }
    } const leavesNoHooks;
    ExportModifyCustomFilesHelper::BeforeMakingOutput = [&](std::size_t output) {
        ++begun[output];
        return held[output].GetTask();
    };
    ExportModifyCustomFilesHelper::AfterMakingOutput = [&](std::size_t output) { ++made[output]; };
    const auto result = exportInto(disk.Path());
    // The first is made whole while it is asked about; only then is the second made, into what room is left.
    ASSERT_TRUE(WaitUntil([&] {
        return TryFind<FileJobProgressDialog>(Window) && Dialog().PendingPrompt() == FileJobPromptKind::FileExists &&
               HiddenFilesWrittenIn(disk.Path(), size) == 1 && begun[1] == 1;
    }));
    held[1].SetResult();
    ASSERT_TRUE(WaitUntil([&] { return made[1] == 1; }));
    Answer(FileJobPromptKind::FileExists, "Skip");
    ASSERT_TRUE(WaitUntil([&] {
        return result.IsCompleted() ||
               (TryFind<FileJobProgressDialog>(Window) && Dialog().PendingPrompt() == FileJobPromptKind::Error);
    }));
    EXPECT_FALSE(ShowsText(Window, "Failed to export the file p2.jpg. " + ExportCommonMessages::DiskFullErrorMessage));
    if (!result.IsCompleted())
        Answer(FileJobPromptKind::Error, "Cancel");
    const auto done = Await(result);
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->ExportedAny);
    EXPECT_FALSE(done->HasFailed);
    EXPECT_EQ(begun[1], 2);
    ASSERT_EQ(NamesIn(disk.Path()), (std::set<std::string>{".ballast", "p1.bmp", "p2.bmp"}));
    std::string old;
    std::ifstream(disk / "p1.bmp") >> old;
    EXPECT_EQ(old, "old");
    EXPECT_EQ(fs::file_size(disk / "p2.bmp"), size);
    EXPECT_EQ(HiddenFilesWrittenIn(disk.Path()), 0);
}

/// A large output goes into its file as it is made: beside the picture that it is made of, the job never holds it
/// whole, not even when it is alone.
TEST_F(FileJobs, ALargeOutputIsStreamedIntoItsFileAndNotHeldWhole) {
#if __has_feature(address_sanitizer) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "The sanitizer keeps freed memory aside, and its own beside each block.";
#endif
    const TemporaryFolder inputs;
    const QSize size(8000, 6000);
    const fs::path input = inputs.Write("large.jpg", MakeJpeg({.Size = size}));
    auto profile = std::make_shared<ExportProfile>(ExportProfile::Default());
    profile->ExportFormat = CustomExportImageFormat::Bmp;
    ResetPeakResident();
    const std::uint64_t before = PeakResident();
    const auto done = Await(ExportModifyCustomFilesHelper::ExportFiles(
        {std::make_shared<CustomFile>(StorageFile::FromPath(input))}, profile, {},
        ExportFilesDestinationType::UseSelected,
        ExportDestinationOptions{.ChooseExportFolder = true,
                                 .SelectedExportFolder = StorageFolder::FromPath(Target.Path())},
        &Workspace));
    ASSERT_TRUE(done && done->ExportedAny && !done->HasFailed);
    const std::uint64_t output = fs::file_size(Target / "large.bmp");
    ASSERT_GE(output, std::uint64_t(size.width()) * size.height() * 3);
    const std::uint64_t picture = std::uint64_t(size.width()) * size.height() * 4;
    EXPECT_LT(PeakResident() - before, picture + output / 2);
}

/// What an export of large photos on every core took goes back to the system when it ends: the process is as large as
/// it was before, not by megabytes for each thread that made outputs.
TEST_F(FileJobs, TheMemoryOfAnExportGoesBackWhenItEnds) {
#if __has_feature(address_sanitizer) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "The sanitizer keeps freed memory aside, and its own beside each block.";
#endif
    const TemporaryFolder inputs, warmed;
    // With grain, as a camera's photo has it: its PNG is some 12 MB, which a flat picture would not come near. A frame
    // of its size, 24 MB, lies below the largest block whose free raises glibc's thresholds; a larger photo's does not.
    const std::string photo = MakeJpeg(GrainyPicture({3000, 2000}));
    CustomFileList files;
    for (int i = 0; i < 16; ++i)
        files.push_back(std::make_shared<CustomFile>(
            StorageFile::FromPath(inputs.Write("photo" + std::to_string(100 + i) + ".jpg", photo))));
    auto profile = std::make_shared<ExportProfile>(ExportProfile::Default());
    profile->ExportFormat = CustomExportImageFormat::Png;
    // A job of small photos first, for the threads, the dialog and what stays of them.
    const auto small = Await(ExportModifyCustomFilesHelper::ExportFiles(
        Inputs(), profile, {}, ExportFilesDestinationType::UseSelected, Into(warmed), &Workspace));
    ASSERT_TRUE(small && !small->HasFailed);
    SystemMemory::ReleaseFreed();
    const std::uint64_t before = SystemMemory::Usage();

    // Sixteen such PNGs take a second or two on an idle machine, and many times that on one that is busy with other
    // work, whose disk is slow to take the files: the limit only ends a job that does not.
    auto job = ExportModifyCustomFilesHelper::ExportFiles(files, profile, {}, ExportFilesDestinationType::UseSelected,
                                                          Into(Target), &Workspace);
    ASSERT_TRUE(WaitUntil([&] { return job.IsCompleted(); }, std::chrono::minutes(2)));
    const auto done = std::move(job).Result();
    ASSERT_TRUE(done && done->ExportedAny && !done->HasFailed);
    ASSERT_EQ(NamesIn(Target.Path()).size(), files.size());
    // Each photo was 24 MB of pixels, rendered in strips of about 4 MB on each thread, which kept megabytes of them in
    // its heap; what small blocks leave at the top of each heap stays, half a megabyte or so. The kept blocks go back
    // half a second after their last use, from a thread of their own, which a busy machine may hold up.
    const std::uint64_t allowed = (8 + SystemCores::Usable() * 3 / 2) << 20;
    EXPECT_TRUE(WaitUntil([&] { return SystemMemory::Usage() < before + allowed; }))
        << "kept " << (SystemMemory::Usage() - std::min(SystemMemory::Usage(), before)) / (1 << 20) << " MB";
}

/// A copy of more files than the process may hold open at once waits with no more of them than it may: every file is
/// copied.
TEST_F(FileJobs, ACopyOfManyFilesHoldsNoMoreOpenThanTheProcessMay) {
    const TemporaryFolder inputs;
    CustomFileList files;
    for (int i = 0; i < 300; ++i)
        files.push_back(std::make_shared<CustomFile>(
            StorageFile::FromPath(inputs.Write("file" + std::to_string(1000 + i) + ".jpg", std::to_string(i)))));
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit fewer = before;
    fewer.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &fewer), 0);
    const auto restore = qScopeGuard([&] { setrlimit(RLIMIT_NOFILE, &before); });
    const auto done = Await(ExportCopyMoveCustomFilesHelper::ExportFiles(ExportFileOperation::Copy, files, {}, true,
                                                                         Into(Target), &Workspace));
    ASSERT_TRUE(done && done->ExportedAny);
    EXPECT_FALSE(done->HasFailed);
    EXPECT_EQ(NamesIn(Target.Path()).size(), 300u);
    EXPECT_EQ(Target.Read("file1299.jpg"), "299");
}

/// With "Read only one file at a time", an export and a copy have one input open at any moment, where otherwise they
/// read one a core at once. Each input is open long enough to be seen: a photo while it is decoded, a file of
/// megabytes while it is copied.
TEST_F(FileJobs, ReadingOneFileAtATimeKeepsOneInputOpen) {
    ChangeAppSettings([](AppSettings& settings) { settings.DisableParallelFileReads = true; });
    const TemporaryFolder inputs, copies;
    CustomFileList files, large;
    std::set<std::string> paths;
    for (int i = 0; i < 8; ++i) {
        const fs::path path = inputs.Write("photo" + std::to_string(i) + ".jpg", MakeJpeg({.Size = {1200, 900}}));
        files.push_back(std::make_shared<CustomFile>(StorageFile::FromPath(path)));
        const fs::path big = inputs.Write("large" + std::to_string(i) + ".jpg", std::string(8 << 20, char('a' + i)));
        large.push_back(std::make_shared<CustomFile>(StorageFile::FromPath(big)));
        paths.insert({path.string(), big.string()});
    }
    auto profile = std::make_shared<ExportProfile>(ExportProfile::Default());
    profile->ExportFormat = CustomExportImageFormat::Png;
    {
        OpenFilesWatch watch(paths);
        const auto done = Await(ExportModifyCustomFilesHelper::ExportFiles(
            files, profile, {}, ExportFilesDestinationType::UseSelected, Into(Target), &Workspace));
        ASSERT_TRUE(done && done->ExportedAny && !done->HasFailed);
        EXPECT_EQ(watch.Most(), 1);
    }
    {
        OpenFilesWatch watch(paths);
        const auto done = Await(ExportCopyMoveCustomFilesHelper::ExportFiles(ExportFileOperation::Copy, large, {}, true,
                                                                             Into(copies), &Workspace));
        ASSERT_TRUE(done && done->ExportedAny && !done->HasFailed);
        EXPECT_EQ(watch.Most(), 1);
    }
    EXPECT_EQ(NamesIn(Target.Path()).size(), 8u);
    EXPECT_EQ(NamesIn(copies.Path()).size(), 8u);
}

/// A copy that replaces a file at the user's word is made into the room that the copies after it, made ahead of their
/// turns, would hold: on a disk with room for one, the one in hand is in place and those after it fail, as one after
/// another they would.
TEST_F(FileJobs, ACopyMadeAtItsTurnTakesTheRoomThatCopiesAheadOfItHeld) {
    const SmallFileSystem disk(4 << 20);
    if (!disk.Unavailable().empty())
        GTEST_SKIP() << disk.Unavailable();
    const TemporaryFolder inputs;
    CustomFileList files;
    for (int i = 0; i < 3; ++i)
        files.push_back(std::make_shared<CustomFile>(StorageFile::FromPath(
            inputs.Write("p" + std::to_string(10 + i) + ".jpg", std::string(1 << 20, char('a' + i))))));
    std::ofstream(disk / "p10.jpg") << "old";
    disk.Fill((3 << 20) / 2);
    const auto result = ExportCopyMoveCustomFilesHelper::ExportFiles(
        ExportFileOperation::Copy, files, {}, true, {{.SelectedExportFolder = StorageFolder::FromPath(disk.Path())}},
        &Workspace);
    Answer(FileJobPromptKind::FileExists, "Replace");
    ASSERT_TRUE(WaitUntil([&] {
        return result.IsCompleted() ||
               (TryFind<FileJobProgressDialog>(Window) && Dialog().PendingPrompt() == FileJobPromptKind::Error);
    }));
    if (!result.IsCompleted())
        Answer(FileJobPromptKind::Error, "Continue", "Continue after every error");
    const auto done = Await(result);
    ASSERT_TRUE(done && done->ExportedAny);
    EXPECT_TRUE(done->HasFailed);
    EXPECT_EQ(fs::file_size(disk / "p10.jpg"), std::uintmax_t{1} << 20);
    EXPECT_FALSE(fs::exists(disk / "p12.jpg"));
}

/// With "Read only one file at a time", a copy reads no input ahead of the one in hand, which here waits for the
/// question on the file that it would replace, nor while it is copied after it.
TEST_F(FileJobs, ACopyReadingOneFileAtATimeReadsNoInputAheadOfTheOneInHand) {
    ChangeAppSettings([](AppSettings& settings) { settings.DisableParallelFileReads = true; });
    const TemporaryFolder inputs;
    CustomFileList files;
    std::set<std::string> later, all;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "p" + std::to_string(10 + i) + ".jpg";
        const fs::path path =
            inputs.Write(name, i == 0 || i >= 32 ? std::string(8 << 20, char('a' + i % 26)) : std::to_string(i));
        files.push_back(std::make_shared<CustomFile>(StorageFile::FromPath(path)));
        all.insert(path.string());
        if (i >= 32)
            later.insert(path.string());
    }
    Target.Write("p10.jpg", "old");
    OpenFilesWatch watchAll(all);
    std::optional<OpenFilesWatch> watchLater(std::in_place, later);
    const auto result = ExportCopyMoveCustomFilesHelper::ExportFiles(ExportFileOperation::Copy, files, {}, true,
                                                                     Into(Target), &Workspace);
    ASSERT_TRUE(WaitUntil([&] {
        return TryFind<FileJobProgressDialog>(Window) && Dialog().PendingPrompt() == FileJobPromptKind::FileExists;
    }));
    Settle();
    EXPECT_EQ(watchLater->Most(), 0);
    watchLater.reset();
    Answer(FileJobPromptKind::FileExists, "Replace");
    const auto done = Await(result);
    ASSERT_TRUE(done && done->ExportedAny);
    EXPECT_FALSE(done->HasFailed);
    EXPECT_EQ(NamesIn(Target.Path()).size(), 40u);
    EXPECT_EQ(Target.Read("p10.jpg").size(), std::size_t{8} << 20);
    EXPECT_EQ(Target.Read("p11.jpg"), "1");
    EXPECT_EQ(watchAll.Most(), 1);
}

/// A folder on a share that no longer answers, the outputs' or the inputs', holds up the pool, never the window: every
/// look at the disk, of an export and of a copy, is made there, and the job ends with the share's failure once it gives
/// up.
TEST_F(FileJobs, AShareThatNoLongerAnswersIsNeverWaitedForOnTheInterfaceThread) {
    auto profile = std::make_shared<ExportProfile>(ExportProfile::Default());
    profile->ExportFormat = CustomExportImageFormat::Png;
    for (const auto& [isCopy, holdsInputs] : {std::pair(false, false), {true, false}, {false, true}, {true, true}}) {
        SCOPED_TRACE(std::string(isCopy ? "copy" : "export") + (holdsInputs ? ", inputs there" : ", into it"));
        StalledFileSystem share;
        if (!share.Unavailable().empty())
            GTEST_SKIP() << share.Unavailable();
        const TemporaryFolder outputs;
        CustomFileList inputs = Inputs();
        if (holdsInputs)
            for (CustomFilePtr& input : inputs)
                input = std::make_shared<CustomFile>(
                    StorageFile::FromPath(share.Path() / input->File()->Path().filename()));
        const ExportDestinationOptions into{.SelectedExportFolder =
                                                StorageFolder::FromPath(holdsInputs ? outputs.Path() : share.Path())};
        const auto result = isCopy ? ExportCopyMoveCustomFilesHelper::ExportFiles(ExportFileOperation::Copy, inputs, {},
                                                                                  true, into, &Workspace)
                                   : ExportModifyCustomFilesHelper::ExportFiles(inputs, profile, {},
                                                                                ExportFilesDestinationType::UseSelected,
                                                                                into, &Workspace);
        ASSERT_TRUE(WaitUntil([&] { return share.Stalled() > 0 && TryFind<FileJobProgressDialog>(Window); }));
        EXPECT_EQ(share.FromWatchedThread(), 0);
        share.Release();
        Answer(FileJobPromptKind::Error, "Continue", "Continue after every error");
        const auto done = Await(result);
        ASSERT_TRUE(done);
        EXPECT_TRUE(done->HasFailed);
        EXPECT_FALSE(done->ExportedAny);
        EXPECT_EQ(share.FromWatchedThread(), 0);
        EXPECT_TRUE(NamesIn(outputs.Path()).empty());
    }
}

/// What a job reads of its inputs ahead of making them (their frames, their sizes for a crop to the view, their dates
/// for a name) is asked of the job's own decoding workers, lowered as they start, also for inputs that the window lists
/// and has not read yet: no worker of the window's is started for it.
TEST_F(FileJobs, AJobsReadsGoToTheJobsOwnWorkers) {
    ExportRenameFilesOptions byDate = FixedName();
    byDate.RenameProfile->AddPrefix = ExportRenameAffixOption::DateModified;
    const auto withCrop = [](ExportProfileCropType type) {
        return [type](ExportProfile& profile) {
            profile.CropIsOn = true;
            profile.Crop.CropType = type;
        };
    };
    const struct {
        const char* Case;
        std::function<void(ExportProfile&)> Change;
        std::optional<ExportRenameFilesOptions> Rename;
        bool IsCopy = false;
        std::size_t Outputs = 2;
    } cases[] = {
        {"every frame apart",
         [](ExportProfile& profile) { profile.MultiFrameImage.FrameOption = OutputFrameOption::AllSeparate; },
         {},
         false,
         4},
        {"cropped to the visible area", withCrop(ExportProfileCropType::ToVisible), {}},
        {"cropped to the clip", withCrop(ExportProfileCropType::ToClip), {}},
        {"named by its date", [](ExportProfile&) {}, byDate},
        {"copied under its date", {}, byDate, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        ASSERT_TRUE(StopEveryWorker());
        const TemporaryFolder inputs, into;
        CustomFileList files;
        for (const char* name : {"a.tiff", "b.tiff"}) {
            const fs::path path = inputs.Write(name, MakeTiff({TestCardPage({64, 48}), TestCardPage({32, 24})}));
            fs::last_write_time(path,
                                std::chrono::file_clock::from_sys(std::chrono::sys_seconds(
                                    std::chrono::sys_days(std::chrono::year(2001) / 2 / 3) + std::chrono::hours(12))));
            auto file = std::make_shared<CustomFile>(StorageFile::FromPath(path));
            file->SetMediaLoader(&Session.FileMediaLoader());
            files.push_back(std::move(file));
        }
        auto profile = std::make_shared<ExportProfile>(ExportProfile::Default());
        profile->ExportFormat = CustomExportImageFormat::Png;
        if (c.Change)
            c.Change(*profile);
        const auto done = Await(
            c.IsCopy ? ExportCopyMoveCustomFilesHelper::ExportFiles(ExportFileOperation::Copy, files, c.Rename, true,
                                                                    Into(into), &Workspace)
                     : ExportModifyCustomFilesHelper::ExportFiles(
                           files, profile, c.Rename, ExportFilesDestinationType::UseSelected, Into(into), &Workspace));
        ASSERT_TRUE(done && done->ExportedAny);
        EXPECT_FALSE(done->HasFailed);
        const std::set<std::string> names = NamesIn(into.Path());
        EXPECT_EQ(names.size(), c.Outputs);
        if (c.Rename)
            for (const std::string& name : names)
                EXPECT_TRUE(name.starts_with("2001")) << name;
        const std::vector<pid_t> workers = WorkerProcesses();
        EXPECT_FALSE(workers.empty());
        for (const pid_t worker : workers)
            EXPECT_EQ(PriorityOf(worker), std::pair(19, SCHED_BATCH)) << worker;
        for (const CustomFilePtr& file : files)
            EXPECT_FALSE(file->BasicMediaProperties()) << file->File()->Name().toStdString();
    }
    EXPECT_TRUE(StopEveryWorker());
}

/// Failures that "Continue after every error" answered unseen are each named at the job's end, with how many: an
/// export's inputs that are no pictures, a copy's inputs that have gone. A job cancelled later, at the question about
/// an existing output, says how many it did before it stopped, and which it did and did not.
TEST_F(FileJobs, AJobWithFailuresEndsSayingHowManyAndNamingEach) {
    auto profile = std::make_shared<ExportProfile>(ExportProfile::Default());
    profile->ExportFormat = CustomExportImageFormat::Png;
    for (const bool isCopy : {false, true})
        for (const bool isCancelled : {false, true}) {
            SCOPED_TRACE(std::string(isCopy ? "copy" : "export") + (isCancelled ? ", cancelled" : ""));
            const TemporaryFolder inputs, into;
            CustomFileList files;
            std::vector<std::string> failing;
            const int count = isCancelled ? 6 : 5;
            for (int i = 1; i <= count; ++i) {
                const std::string name = "f" + std::to_string(i) + ".jpg";
                const bool fails = i == 2 || i == 4;
                inputs.Write(name, fails && !isCopy ? std::string("not a picture") : MakeJpeg());
                files.push_back(std::make_shared<CustomFile>(StorageFile::FromPath(inputs / name)));
                if (fails)
                    failing.push_back(name);
            }
            if (isCopy)
                for (const std::string& name : failing)
                    fs::remove(inputs / name);
            if (isCancelled)
                into.Write(isCopy ? "f5.jpg" : "f5.png", "old");
            const auto result =
                isCopy ? ExportCopyMoveCustomFilesHelper::ExportFiles(ExportFileOperation::Copy, files, {}, true,
                                                                      Into(into), &Workspace)
                       : ExportModifyCustomFilesHelper::ExportFiles(
                             files, profile, {}, ExportFilesDestinationType::UseSelected, Into(into), &Workspace);
            Answer(FileJobPromptKind::Error, "Continue", "Continue after every error");
            if (isCancelled)
                Answer(FileJobPromptKind::FileExists, "Cancel");
            ASSERT_TRUE(Await(result));
            const QString done = isCopy ? "copied" : "exported";
            ASSERT_TRUE(WaitUntil([&] { return TryFind<CustomMessageDialog>(Window); }));
            const QString message = Find<CustomMessageDialog>(Window).Message();
            // The two failed alike: the reason is given once, with both.
            const QString bothFailed = "\nThe same for " + Isolated(QString::fromStdString(failing.back())) + ".";
            EXPECT_TRUE(message.contains(QString::fromStdString(failing.front()))) << message.toStdString();
            if (isCancelled) {
                const QString expected =
                    QString("Before the job stopped, 2 of the 6 files were %1:\n\n%2 was %1.\nThe same for %3.\n\n"
                            "4 of the 6 files were not %1:\n\n")
                        .arg(done, Isolated("f1.jpg"), Isolated("f3.jpg"));
                EXPECT_TRUE(message.startsWith(expected)) << message.toStdString();
                EXPECT_TRUE(message.contains(bothFailed + "\n\n")) << message.toStdString();
                EXPECT_TRUE(message.endsWith(
                    QString("%1 was not %2.\nThe same for %3.").arg(Isolated("f5.jpg"), done, Isolated("f6.jpg"))))
                    << message.toStdString();
            } else {
                EXPECT_TRUE(message.startsWith(QString("2 of the %1 files were not %2:").arg(count).arg(done)))
                    << message.toStdString();
                EXPECT_EQ(message.count("\n\n"), 1) << message.toStdString();
                EXPECT_TRUE(message.endsWith(bothFailed)) << message.toStdString();
            }
            Click(Find<CustomMessageDialog>(Window), "OK");
            EXPECT_FALSE(fs::exists(into / "f6.png") || fs::exists(into / "f6.jpg"));
        }
}

/// A job stopped before its end, by the dialog's Cancel or by the window's close at its question about an existing
/// output, says how many it did and which it did and did not, though nothing failed: in a message, or, once the window
/// has gone, for the next start.
TEST_F(FileJobs, AStoppedJobSaysWhatItDidAndDidNot) {
    for (const bool isClosed : {false, true}) {
        SCOPED_TRACE(isClosed ? "window closed" : "cancelled");
        const TemporaryFolder inputs, into;
        CustomFileList files;
        for (int i = 1; i <= 5; ++i)
            files.push_back(std::make_shared<CustomFile>(
                StorageFile::FromPath(inputs.Write("f" + std::to_string(i) + ".jpg", MakeJpeg()))));
        into.Write("f3.jpg", "old");
        const auto result = ExportCopyMoveCustomFilesHelper::ExportFiles(ExportFileOperation::Copy, files, {}, true,
                                                                         Into(into), &Workspace);
        ASSERT_TRUE(WaitUntil([&] {
            return TryFind<FileJobProgressDialog>(Window) && Dialog().PendingPrompt() == FileJobPromptKind::FileExists;
        }));
        if (isClosed)
            Workspace.Operations().CancelAllAsyncOperations();
        else
            Click(Dialog(), "Cancel");
        ASSERT_TRUE(Await(result));
        const QString expected =
            QString("Before the job stopped, 2 of the 5 files were copied:\n\n%1 was copied.\nThe same for %2.\n\n"
                    "3 of the 5 files were not copied:\n\n%3 was not copied.\nThe same for %4 and %5.")
                .arg(Isolated("f1.jpg"), Isolated("f2.jpg"), Isolated("f3.jpg"), Isolated("f4.jpg"),
                     Isolated("f5.jpg"));
        const QStringList stopped = FileJob::TakeStoppedRuns();
        if (isClosed) {
            RunQueuedWork();
            EXPECT_FALSE(TryFind<CustomMessageDialog>(Window));
            ASSERT_EQ(stopped.size(), 1);
            EXPECT_EQ(
                stopped.front().toStdString(),
                "The files being copied when the job stopped, as its window closed:\n"
                "Before the job stopped, 2 of the 5 files were copied:\nf1.jpg was copied.\nf2.jpg was copied.\n\n"
                "3 of the 5 files were not copied:\nf3.jpg was not copied.\nf4.jpg was not copied.\n"
                "f5.jpg was not copied.");
        } else {
            EXPECT_TRUE(stopped.isEmpty());
            ASSERT_TRUE(WaitUntil([&] { return TryFind<CustomMessageDialog>(Window); }));
            EXPECT_EQ(Find<CustomMessageDialog>(Window).Message(), expected);
            Click(Find<CustomMessageDialog>(Window), "OK");
        }
        EXPECT_TRUE(fs::exists(into / "f2.jpg"));
        EXPECT_FALSE(fs::exists(into / "f4.jpg"));
    }
}

/// A job that still waits for its turn behind another as the program ends now did none of its files, and says so at
/// the next start, as the one in hand says what it did.
TEST_F(FileJobs, AJobThatWaitsForItsTurnAtTheEndSaysItDidNone) {
    const TemporaryFolder inputs, into;
    CustomFileList first, second;
    for (int i = 1; i <= 3; ++i) {
        first.push_back(std::make_shared<CustomFile>(
            StorageFile::FromPath(inputs.Write("a" + std::to_string(i) + ".jpg", MakeJpeg()))));
        second.push_back(std::make_shared<CustomFile>(
            StorageFile::FromPath(inputs.Write("b" + std::to_string(i) + ".jpg", MakeJpeg()))));
    }
    into.Write("a2.jpg", "old");
    const auto inHand = ExportCopyMoveCustomFilesHelper::ExportFiles(ExportFileOperation::Copy, first, {}, true,
                                                                     Into(into), &Workspace);
    ASSERT_TRUE(WaitUntil([&] {
        return TryFind<FileJobProgressDialog>(Window) && Dialog().PendingPrompt() == FileJobPromptKind::FileExists;
    }));
    const auto waiting = ExportCopyMoveCustomFilesHelper::ExportFiles(ExportFileOperation::Copy, second, {}, true,
                                                                      Into(into), &Workspace);
    // As the end takes them, with both jobs still running.
    QStringList stopped;
    EXPECT_TRUE(WaitUntil([&] { return (stopped = FileJob::TakeStoppedRuns()).size() == 2; }))
        << stopped.join("\n---\n").toStdString();
    if (stopped.size() == 2)
        EXPECT_EQ(stopped.back().toStdString(),
                  "The files being copied when the job stopped, as its window closed:\n"
                  "The job stopped before any of the 3 files was copied:\nb1.jpg was not copied.\n"
                  "b2.jpg was not copied.\nb3.jpg was not copied.");
    Workspace.Operations().CancelAllAsyncOperations();
    ASSERT_TRUE(Await(inHand));
    ASSERT_TRUE(Await(waiting));
    // What the cancel left to tell is not this test's.
    FileJob::TakeStoppedRuns();
    EXPECT_FALSE(fs::exists(into / "b1.jpg"));
}

/// The question about a failure shows the file that failed and its place, whichever of the inputs fails and however
/// early it fails: the count never runs ahead of the name, nor the name behind the count.
TEST_F(FileJobs, AFailureIsAskedAboutBesideItsFileAndItsPlace) {
    auto profile = std::make_shared<ExportProfile>(ExportProfile::Default());
    profile->ExportFormat = CustomExportImageFormat::Png;
    for (const int failing : {1, 2, 3}) {
        SCOPED_TRACE("input " + std::to_string(failing) + " of 3 fails");
        const TemporaryFolder inputs, into;
        CustomFileList files;
        for (int i = 1; i <= 3; ++i)
            files.push_back(std::make_shared<CustomFile>(StorageFile::FromPath(inputs.Write(
                "f" + std::to_string(i) + ".jpg", i == failing ? std::string("not a picture") : MakeJpeg()))));
        const auto result = ExportModifyCustomFilesHelper::ExportFiles(
            files, profile, {}, ExportFilesDestinationType::UseSelected, Into(into), &Workspace);
        ASSERT_TRUE(WaitUntil([&] { return TryFind<FileJobProgressDialog>(Window) && Dialog().PendingPrompt(); }));
        EXPECT_EQ(Dialog().ProgressText(), QString("%1 of 3").arg(failing));
        EXPECT_TRUE(
            ShowsText(Dialog(), QString::fromStdString((inputs / ("f" + std::to_string(failing) + ".jpg")).string())));
        Click(Dialog(), "Cancel");
        Await(result);
    }
}

/// A copy of twelve files into a folder that refuses them all: the end gives the reason once, with the first file in
/// its words and a few more by name, and the whole list, every file with its reason, goes to the clipboard or a file.
TEST_F(FileJobs, AJobsEndGivesEachReasonOnceWithItsFilesAndTheWholeListToCopyOrSave) {
    const SmallFileSystem disk;
    if (!disk.Unavailable().empty())
        GTEST_SKIP() << disk.Unavailable();
    disk.MakeReadOnly();
    const TemporaryFolder inputs;
    CustomFileList files;
    for (int i = 0; i < 12; ++i) {
        const std::string name = "f" + std::to_string(10 + i) + ".jpg";
        inputs.Write(name, "bytes");
        files.push_back(std::make_shared<CustomFile>(StorageFile::FromPath(inputs / name)));
    }
    const auto copied = ExportCopyMoveCustomFilesHelper::ExportFiles(
        ExportFileOperation::Copy, files, {}, true,
        ExportDestinationOptions{.SelectedExportFolder = StorageFolder::FromPath(disk.Path())}, &Workspace);
    Answer(FileJobPromptKind::Error, "Continue", "Continue after every error");
    ASSERT_FALSE(Await(copied)->ExportedAny);
    ASSERT_TRUE(WaitUntil([&] { return TryFind<FileJobFailuresDialog>(Window); }));
    FileJobFailuresDialog& end = Find<FileJobFailuresDialog>(Window);
    const QString reason = ExportCommonMessages::ReadOnlyFolderErrorMessage;
    EXPECT_EQ(end.Message(), "None of the 12 files were copied:\n\nFailed to create the output file " +
                                 Isolated("f10.jpg") + ". " + reason + "\nThe same for " + Isolated("f11.jpg") + ", " +
                                 Isolated("f12.jpg") + ", " + Isolated("f13.jpg") + ", " + Isolated("f14.jpg") +
                                 " and 7 more.");

    // The note that tells what became of the list comes below the message, whole, and the dialog stays where it is.
    Settle();
    const QPoint place = end.mapTo(end.window(), QPoint());
    const auto expectTheNoteWholeInPlace = [&] {
        Settle();
        EXPECT_EQ(end.mapTo(end.window(), QPoint()), place);
        const QLabel* note = nullptr;
        for (const QLabel* label : end.findChildren<QLabel*>())
            if (label->isVisible() && label->text() == end.Note())
                note = label;
        ASSERT_TRUE(note) << end.Note().toStdString();
        EXPECT_GE(note->height(), note->heightForWidth(note->width()));
        EXPECT_TRUE(end.rect().contains(QRect(note->mapTo(&end, QPoint()), note->size())));
    };
    QGuiApplication::clipboard()->clear();
    Click(end, "Copy the list");
    expectTheNoteWholeInPlace();
    QString list = "None of the 12 files were copied:\n";
    for (int i = 0; i < 12; ++i)
        list += QString("Failed to create the output file f%1.jpg. ").arg(10 + i) + reason + "\n";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), list);
    // Saved through the picker, over a file of that name that the picker let the user replace.
    inputs.Write("failures.txt", "older");
    Click(end, "Save the list");
    AnswerFilePicker(inputs / "failures.txt");
    EXPECT_TRUE(WaitUntil([&] { return end.Note().startsWith("The list was saved as "); }));
    EXPECT_EQ(QString::fromStdString(inputs.Read("failures.txt")), list);
    // One that cannot be written says why, and the message stays.
    Click(end, "Save the list");
    AnswerFilePicker(disk / "failures.txt");
    const QString unsaved = QString("The list could not be saved as %1. ")
                                .arg(WithWholeName(QString::fromStdString((disk / "failures.txt").string())));
    EXPECT_TRUE(WaitUntil([&] { return end.Note() == unsaved + reason; })) << end.Note().toStdString();
    expectTheNoteWholeInPlace();
    Click(end, "OK");
    EXPECT_FALSE(TryFind<FileJobFailuresDialog>(Window));
}

/// Names that hold characters of patterns and formats, a name that begins another, and words that name no file: each
/// reason once, with the files it befell by name, and in the list every failure with its file.
TEST(FileJobFailures, EachReasonGivesTheNamesOfItsFilesWhateverTheyHoldAndWhereverTheWordsNameNone) {
    const QString odd = R"(a%1$[b]\(c).jpg)";
    const QString noRoom = "Failed to create the output file %1. There is no room.";
    const QString unnamed = "The folder cannot be written.";
    const std::vector<FileJobFailure> failures{
        {noRoom.arg(odd), odd}, {noRoom.arg(odd + ".jpg"), odd + ".jpg"}, {unnamed, "c.jpg"}, {unnamed, "d.jpg"},
        {unnamed, ""},
    };
    EXPECT_EQ(FileJobFailureSummary({{"5 of 9:", failures}}),
              "5 of 9:\n\n" + noRoom.arg(Isolated(odd)) + "\nThe same for " + Isolated(odd + ".jpg") + ".\n\n" +
                  unnamed + "\nFor " + Isolated("c.jpg") + ", " + Isolated("d.jpg") + " and 1 more.");
    EXPECT_EQ(FileJobFailureSummary({{"2 of 9:", {{unnamed, ""}, {unnamed, ""}}}}),
              "2 of 9:\n\n" + unnamed + "\nFor 2 more.");
    // A right-to-left name keeps its extension at its end, in the failure's words and among other names.
    const QString arabic = "00338 صورة العائلة النهائية.jpg";
    EXPECT_EQ(FileJobFailureSummary({{"2 of 9:", {{noRoom.arg(arabic), arabic}, {noRoom.arg("b.jpg"), "b.jpg"}}}}),
              "2 of 9:\n\n" + noRoom.arg(Isolated(arabic)) + "\nThe same for " + Isolated("b.jpg") + ".");
    EXPECT_EQ(FileJobFailureSummary({{"2 of 9:", {{unnamed, "b.jpg"}, {unnamed, arabic}}}}),
              "2 of 9:\n\n" + unnamed + "\nFor " + Isolated("b.jpg") + " and " + Isolated(arabic) + ".");
    EXPECT_EQ(FileJobFailureList({{"5 of 9:", failures}}), "5 of 9:\n" + noRoom.arg(odd) + "\n" +
                                                               noRoom.arg(odd + ".jpg") + "\nc.jpg: " + unnamed +
                                                               "\nd.jpg: " + unnamed + "\n" + unnamed + "\n");
}

/// However many files fail and for however many reasons, the end's message is a few lines: a few reasons, a few names
/// each, and counts for the rest.
TEST(FileJobFailures, TheMessageStaysShortForAnyNumberOfFailures) {
    std::vector<FileJobFailure> failures;
    for (int i = 0; i < 10000; ++i) {
        const QString name = QString("p%1.jpg").arg(i);
        // Most alike, named twice (as in a path); every tenth with a reason of its own.
        const QString reason =
            i % 10 ? QString("It is in /photos/%1 and cannot be read.").arg(name) : QString("Reason %1.").arg(i);
        failures.push_back({QString("Failed to export the file %1. ").arg(name) + reason, name});
    }
    const QString summary = FileJobFailureSummary({{"None of the 10000 files were exported:", failures}});
    const auto named = [](QString text) {
        for (const QString name : {"p0.jpg", "p10.jpg", "p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg", "p5.jpg"})
            text.replace(QRegularExpression("\\b" + QRegularExpression::escape(name)), Isolated(name));
        return text;
    };
    EXPECT_TRUE(summary.startsWith(named("None of the 10000 files were exported:\n\nFailed to export the file p0.jpg. "
                                         "Reason 0.\n\nFailed to export the file p1.jpg. It is in /photos/p1.jpg and "
                                         "cannot be read.\nThe same for p2.jpg, p3.jpg, p4.jpg, p5.jpg and 8995 "
                                         "more.\n\nFailed to export the file p10.jpg. Reason 10.")))
        << summary.toStdString();
    EXPECT_TRUE(summary.endsWith("\n\n993 more failed for other reasons.")) << summary.toStdString();
    EXPECT_LT(summary.count('\n'), 30);
    EXPECT_EQ(FileJobFailureList({{"None:", failures}}).count('\n'), 10001);
}

/// An output written over its input and then not renamed was exported: the job's end counts it apart from the files
/// that were not, and says what failed, its rename; a job stopped at that question has exported it all the same. Here
/// the names, as long as a name may be, are taken, and the next free one ("... (2).jpg") would be too long.
TEST_F(FileJobs, AnOutputWrittenButNotRenamedIsCountedAsExportedAndItsRenameNamedAtTheEnd) {
    ExportRenameFilesOptions rename = FixedName();
    const std::string base(NAME_MAX - 6, 'n');
    rename.RenameProfile->NewBaseName = QString::fromStdString(base);
    rename.RenameProfile->AddSuffix = ExportRenameAffixOption::Counter;
    rename.RenameProfile->CounterDigits = 1;
    const struct {
        const char* Name;
        bool HasInputThatFails;
        bool Stops;
    } cases[] = {
        {"every input written", false, false},
        {"with an input that fails", true, false},
        {"stopped at the first rename", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TemporaryFolder inputs;
        CustomFileList files;
        const std::string jpeg = MakeJpeg();
        for (const std::string name : {"f1.jpg", "f2.jpg", "f3.jpg"}) {
            const bool fails = name == "f3.jpg";
            if (fails && !c.HasInputThatFails)
                continue;
            files.push_back(std::make_shared<CustomFile>(
                StorageFile::FromPath(inputs.Write(name, fails ? std::string("not a picture") : jpeg))));
        }
        const std::string taken1 = base + "-1.jpg", taken2 = base + "-2.jpg";
        inputs.Write(taken1, "taken");
        inputs.Write(taken2, "taken");
        const auto result = ExportModifyCustomFilesHelper::ExportFiles(
            files, nullptr, rename, ExportFilesDestinationType::Overwrite, {}, &Workspace);
        if (c.Stops)
            Answer(FileJobPromptKind::Error, "Cancel");
        else
            Answer(FileJobPromptKind::Error, "Continue", "Continue after every error");
        const auto done = Await(result);
        ASSERT_TRUE(done);
        EXPECT_TRUE(done->ExportedAny);
        EXPECT_TRUE(done->HasFailed);
        EXPECT_NE(inputs.Read("f1.jpg"), jpeg);
        EXPECT_EQ(inputs.Read("f2.jpg") == jpeg, c.Stops);
        EXPECT_EQ(inputs.Read(taken1), "taken");
        EXPECT_EQ(inputs.Read(taken2), "taken");
        if (c.Stops) {
            // What it did before it stopped, and what came after that failed.
            ASSERT_TRUE(WaitUntil([&] { return TryFind<CustomMessageDialog>(Window); }));
            const QString message = Find<CustomMessageDialog>(Window).Message();
            EXPECT_TRUE(message.startsWith(QString("Before the job stopped, one of the 3 files was exported:\n\n"
                                                   "%1 was exported.\n\n2 of the 3 files were not exported:")
                                               .arg(Isolated("f1.jpg"))))
                << message.toStdString();
            EXPECT_TRUE(message.contains(Isolated("f2.jpg") + " was not exported.")) << message.toStdString();
            EXPECT_TRUE(message.contains(QString("Overwrote the file f1.jpg, but failed to rename it to %1.")
                                             .arg(Isolated(QString::fromStdString(taken1)))))
                << message.toStdString();
            Click(Find<CustomMessageDialog>(Window), "OK");
            continue;
        }

        const QString renames = QString("2 of the %1 files were exported, but then these failed:\n\n"
                                        "Overwrote the file f1.jpg, but failed to rename it to %2.\n\n"
                                        "Overwrote the file f2.jpg, but failed to rename it to %3.")
                                    .arg(QString::number(files.size()), Isolated(QString::fromStdString(taken1)),
                                         Isolated(QString::fromStdString(taken2)));
        ASSERT_TRUE(WaitUntil([&] { return TryFind<CustomMessageDialog>(Window); }));
        const QString message = Find<CustomMessageDialog>(Window).Message();
        if (c.HasInputThatFails) {
            EXPECT_TRUE(message.startsWith("One of the 3 files was not exported:\n\n")) << message.toStdString();
            EXPECT_TRUE(message.contains("f3.jpg")) << message.toStdString();
            EXPECT_TRUE(message.endsWith("\n\n" + renames)) << message.toStdString();
        } else {
            EXPECT_EQ(message, renames);
        }
        Click(Find<CustomMessageDialog>(Window), "OK");
    }
}

/// Counts the paints of what it watches.
struct PaintCounter : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
        Count += event->type() == QEvent::Paint;
        return false;
    }
    int Count = 0;
};

/// A copy of many small files shows the file in hand and the count about once a frame, not once a file: laying out and
/// painting the dialog for each would be the window's work between the files.
TEST_F(FileJobs, ACopyOfManySmallFilesPaintsItsDialogAboutOnceAFrameNotOnceAFile) {
    const TemporaryFolder inputs;
    CustomFileList files;
    for (int i = 0; i < 200; ++i)
        files.push_back(std::make_shared<CustomFile>(
            StorageFile::FromPath(inputs.Write("s" + std::to_string(100 + i) + ".jpg", std::string(1024, 'x')))));
    PaintCounter paints;
    const auto result = ExportCopyMoveCustomFilesHelper::ExportFiles(ExportFileOperation::Copy, files, {}, true,
                                                                     Into(Target), &Workspace);
    ASSERT_TRUE(TryFind<FileJobProgressDialog>(Window));
    Dialog().installEventFilter(&paints);
    const auto start = std::chrono::steady_clock::now();
    const auto done = Await(result);
    const auto frames = (std::chrono::steady_clock::now() - start) / std::chrono::milliseconds(40);
    ASSERT_TRUE(done && done->ExportedAny);
    EXPECT_EQ(NamesIn(Target.Path()).size(), 200u);
    // A frame's paint for the count and one for the file in hand, and a few besides.
    EXPECT_LE(paints.Count, 2 * frames + 10) << "in " << frames << " frames";
}

/// The dialog of a copy tells the place of the file that it names, "n of m" beside the n-th input, while its bar counts
/// a file as done only once it is in place with its batch: the files before those that the bar has passed are in the
/// target, so that a kill then loses none that it had passed.
TEST_F(FileJobs, ACopysDialogCountsTheFileItNamesAndItsBarOnlyThoseInPlace) {
    const TemporaryFolder inputs;
    CustomFileList files;
    for (int i = 0; i < 120; ++i)
        files.push_back(std::make_shared<CustomFile>(StorageFile::FromPath(
            inputs.Write("c" + std::to_string(100 + i) + ".jpg", std::string(256 << 10, char('a' + i % 26))))));
    // The batches are held before they are put in place, until the count has come to the last file.
    TaskCompletionSource<> placing;
    ExportCopyMoveCustomFilesHelper::BeforePlacingBatch = [&] { return placing.GetTask(); };
    const auto reset = qScopeGuard([&] {
        placing.SetResult();
        ExportCopyMoveCustomFilesHelper::BeforePlacingBatch = nullptr;
    });
    const auto result = ExportCopyMoveCustomFilesHelper::ExportFiles(ExportFileOperation::Copy, files, {}, true,
                                                                     Into(Target), &Workspace);
    std::string shown, passedBeforeInPlace, namedElsewhere, lastNamed;
    ASSERT_TRUE(WaitUntil([&] {
        if (const auto* dialog = TryFind<FileJobProgressDialog>(Window)) {
            const int counted = dialog->FilesFinished();
            const auto inPlace = static_cast<int>(NamesIn(Target.Path()).size());
            const std::string progress = dialog->ProgressText().toStdString();
            shown = progress;
            if (inPlace < std::min(counted, 120) && passedBeforeInPlace.empty())
                passedBeforeInPlace = progress + " with " + std::to_string(inPlace);
            const fs::path named = inputs / ("c" + std::to_string(100 + dialog->CurrentFileIndex()) + ".jpg");
            // Before the first file is begun, none is named.
            const auto labels = dialog->findChildren<QLabel*>();
            const bool namesAny = std::ranges::any_of(labels, [&](const QLabel* label) {
                return label->text().startsWith(QString::fromStdString(inputs.Path().string()));
            });
            if (namesAny && !ShowsText(*dialog, QString::fromStdString(named.string())) && namedElsewhere.empty())
                namedElsewhere = progress + " beside another file than " + named.filename().string();
            if (progress == "120 of 120" && namesAny && lastNamed.empty())
                lastNamed = named.filename().string() + " with " + std::to_string(inPlace) + " in place";
        }
        if (!lastNamed.empty())
            placing.SetResult();
        return result.IsCompleted();
    })) << "the count stood at "
        << (shown.empty() ? "nothing" : shown);
    EXPECT_EQ(passedBeforeInPlace, "");
    EXPECT_EQ(namedElsewhere, "");
    // The count came to the last file while none was in place.
    EXPECT_EQ(lastNamed, "c219.jpg with 0 in place");
    const auto done = Await(result);
    ASSERT_TRUE(done && done->ExportedAny);
    EXPECT_EQ(NamesIn(Target.Path()).size(), 120u);
}

/// On a share whose file system flushes nothing to its server when the program syncs it whole, each copy is flushed
/// itself before it is put in place, as each export is.
TEST_F(FileJobs, CopiesToAShareThatASyncOfItAllDoesNotFlushAreFlushedEach) {
    InputsBesideAShare setup;
    auto& [share, inputs, files] = setup;
    if (!share.Unavailable().empty())
        GTEST_SKIP() << share.Unavailable();
    for (int i = 0; i < 20; ++i)
        files.push_back(std::make_shared<CustomFile>(
            StorageFile::FromPath(inputs.Write("s" + std::to_string(10 + i) + ".jpg", MakeJpeg()))));
    const auto done = Await(ExportCopyMoveCustomFilesHelper::ExportFiles(
        ExportFileOperation::Copy, files, {}, true,
        ExportDestinationOptions{.SelectedExportFolder = StorageFolder::FromPath(share.Path())}, &Workspace));
    ASSERT_TRUE(done && done->ExportedAny);
    EXPECT_FALSE(done->HasFailed);
    EXPECT_EQ(NamesIn(share.Backing()).size(), 20u);
    EXPECT_GE(share.Flushes(), 20);
}

/// Should the window wait for `share` after all, the share gives up after `limit`, so that the test fails rather than
/// hangs. Past() ends the watch, and tells whether the share had to give up.
class GiveUpAfter {
public:
    GiveUpAfter(StalledFileSystem& share, std::chrono::seconds limit)
        : thread([this, &share, limit, whenPast = past.get_future()] {
              if (whenPast.wait_for(limit) == std::future_status::timeout) {
                  gaveUp = true;
                  share.Release();
              }
          }) {}
    ~GiveUpAfter() { Past(); }
    GiveUpAfter(const GiveUpAfter&) = delete;
    GiveUpAfter& operator=(const GiveUpAfter&) = delete;

    bool Past() {
        if (thread.joinable()) {
            past.set_value();
            thread.join();
        }
        return gaveUp;
    }
    bool GaveUp() const { return gaveUp; }

private:
    std::promise<void> past;
    std::atomic<bool> gaveUp = false;
    std::thread thread;
};

/// Outputs made ahead into a share, which then stops answering while the job asks about the one in hand: Skip, and then
/// Cancel and the job's end, or a window that closes, let those outputs go on the pool, and the window never waits for
/// the share.
TEST_F(FileJobs, OutputsMadeAheadOnAShareThatStopsAnsweringAreLetGoOffTheInterfaceThread) {
    if (SystemCores::Usable() < 2)
        GTEST_SKIP() << "One core makes one output at a time.";
    for (const bool isWindowClosing : {false, true}) {
        SCOPED_TRACE(isWindowClosing ? "the window closes" : "Skip, then Cancel");
        InputsBesideAShare setup;
        auto& [share, inputs, files] = setup;
        if (!share.Unavailable().empty())
            GTEST_SKIP() << share.Unavailable();
        for (int i = 0; i < 30; ++i) {
            const std::string name = "p" + std::to_string(10 + i);
            files.push_back(std::make_shared<CustomFile>(
                StorageFile::FromPath(inputs.Write(name + ".jpg", MakeJpeg({.Size = QSize(64, 48)})))));
            std::ofstream(share.Backing() / (name + ".png")) << "old";
        }
        auto profile = std::make_shared<ExportProfile>(ExportProfile::Default());
        profile->ExportFormat = CustomExportImageFormat::Png;
        std::set<std::size_t> made;
        ExportModifyCustomFilesHelper::AfterMakingOutput = [&](std::size_t output) { made.insert(output); };
        const auto forget = qScopeGuard([] { ExportModifyCustomFilesHelper::AfterMakingOutput = nullptr; });
        const auto result = ExportModifyCustomFilesHelper::ExportFiles(
            files, profile, {}, ExportFilesDestinationType::UseSelected,
            ExportDestinationOptions{.SelectedExportFolder = StorageFolder::FromPath(share.Path())}, &Workspace);
        // The one asked about, and one after it, wait in their hidden files there.
        ASSERT_TRUE(WaitUntil([&] {
            return TryFind<FileJobProgressDialog>(Window) &&
                   Dialog().PendingPrompt() == FileJobPromptKind::FileExists && made.contains(0) && made.size() >= 2;
        }));
        share.Stop();
        GiveUpAfter giveUp(share, std::chrono::seconds(20));
        if (isWindowClosing) {
            Workspace.Operations().CancelAllAsyncOperations();
        } else {
            Answer(FileJobPromptKind::FileExists, "Skip", "Do the same for every existing file");
            EXPECT_TRUE(WaitUntil([&] { return Dialog().ProgressText() == "2 of 30"; }));
            Settle();
            EXPECT_EQ(share.FromWatchedThread(), 0);
            Click(Dialog(), "Cancel");
        }
        Settle();
        EXPECT_FALSE(giveUp.Past());
        EXPECT_EQ(share.FromWatchedThread(), 0);
        share.Release();
        ASSERT_TRUE(Await(result));
        Settle();
        EXPECT_EQ(share.FromWatchedThread(), 0);
    }
}

/// A copy named by the inputs' dates, whose later inputs lie on a share that stops answering while the job asks about
/// the one in hand: reading those dates to name the outputs after it, ahead of their turns, holds up neither the next
/// question about the file in hand nor Cancel and the job's end.
TEST_F(FileJobs, NamingOutputsAheadByDateOnAShareThatStopsAnsweringHoldsUpNeitherTheFileInHandNorCancel) {
    InputsBesideAShare setup;
    auto& [share, inputs, files] = setup;
    if (!share.Unavailable().empty())
        GTEST_SKIP() << share.Unavailable();
    // Two of the inputs are missing, so that their copies fail where they are asked about; the last third lie there.
    for (int i = 0; i < 96; ++i) {
        const std::string name = "d" + std::to_string(10 + i) + ".jpg";
        fs::path path = inputs / name;
        if (i >= 64) {
            std::ofstream(share.Backing() / name) << "photo";
            path = share.Path() / name;
        } else if (i != 31 && i != 32) {
            path = inputs.Write(name, "photo");
        }
        files.push_back(std::make_shared<CustomFile>(StorageFile::FromPath(path)));
    }
    ExportRenameFilesOptions byDate = FixedName();
    byDate.RenameProfile->AddPrefix = ExportRenameAffixOption::DateModified;
    const auto result = ExportCopyMoveCustomFilesHelper::ExportFiles(ExportFileOperation::Copy, files, byDate, true,
                                                                     Into(Target), &Workspace);
    ASSERT_TRUE(WaitUntil([&] {
        return TryFind<FileJobProgressDialog>(Window) && Dialog().PendingPrompt() == FileJobPromptKind::Error &&
               Dialog().ProgressText() == "32 of 96";
    }));
    share.Stop();
    GiveUpAfter giveUp(share, std::chrono::seconds(15));
    Answer(FileJobPromptKind::Error, "Continue");
    EXPECT_TRUE(WaitUntil(
        [&] { return Dialog().PendingPrompt() == FileJobPromptKind::Error && Dialog().ProgressText() == "33 of 96"; },
        std::chrono::seconds(10)));
    EXPECT_FALSE(giveUp.GaveUp());
    Click(Dialog(), "Cancel");
    const bool isOver = WaitUntil([&] { return result.IsCompleted(); }, std::chrono::seconds(10));
    EXPECT_FALSE(giveUp.Past());
    EXPECT_TRUE(isOver);
    EXPECT_EQ(share.FromWatchedThread(), 0);
    share.Release();
    const auto done = Await(result);
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->HasFailed);
    Settle();
}

/// Two small TIFFs, which the decoding workers read, and a profile that makes PNGs of them.
struct TiffOutputs {
    TiffOutputs() {
        for (const char* name : {"a.tiff", "b.tiff"})
            Files.push_back(std::make_shared<CustomFile>(
                StorageFile::FromPath(Inputs.Write(name, MakeTiff({TestCardPage({64, 48})})))));
        Profile->ExportFormat = CustomExportImageFormat::Png;
    }

    TemporaryFolder Inputs;
    CustomFileList Files;
    std::shared_ptr<ExportProfile> Profile = std::make_shared<ExportProfile>(ExportProfile::Default());
};

/// `tiffs` exported into `folder`, once the job's dialog says `text`.
Task<std::optional<ExportCustomFilesResult>>
ExportUntilItsDialogSays(FileJobs& test, const TiffOutputs& tiffs, const TemporaryFolder& folder, const QString& text) {
    auto result = ExportModifyCustomFilesHelper::ExportFiles(
        tiffs.Files, tiffs.Profile, {}, ExportFilesDestinationType::UseSelected, test.Into(folder), &test.Workspace);
    EXPECT_TRUE(WaitUntil([&] {
        return TryFind<FileJobProgressDialog>(test.Window) && ShowsText(test.Dialog(), text);
    })) << text.toStdString();
    return result;
}

/// An output that no decoder begins, as when the workers were stopped from outside, says in the dialog what it waits
/// for, and goes on once another worker takes over.
TEST_F(FileJobs, AnOutputThatNoDecoderBeginsSaysWhatItWaitsFor) {
    const TiffOutputs tiffs;
    const auto exportInto = [&](const TemporaryFolder& folder) {
        return ExportModifyCustomFilesHelper::ExportFiles(
            tiffs.Files, tiffs.Profile, {}, ExportFilesDestinationType::UseSelected, Into(folder), &Workspace);
    };
    // Workers are warm once one export has been through them.
    const TemporaryFolder first;
    ASSERT_TRUE(Await(exportInto(first)));
    ASSERT_FALSE(WorkerProcesses().empty());
    // The warm workers, and any started for the export, stay stopped until they are killed.
    std::optional<FrozenWorkers> frozen(std::in_place);
    const QString waiting = "Waiting for the decoder, which has not begun this file. If it does not within a minute, "
                            "another one takes its place.";
    const auto result = exportInto(Target);
    EXPECT_TRUE(WaitUntil([&] { return TryFind<FileJobProgressDialog>(Window) && ShowsText(Dialog(), waiting); }));
    EXPECT_EQ(Dialog().ProgressText(), "1 of 2");
    frozen.reset();
    const auto done = Await(result);
    ASSERT_TRUE(done && done->ExportedAny);
    EXPECT_FALSE(done->HasFailed);
    EXPECT_EQ(NamesIn(Target.Path()), (std::set<std::string>{"a.png", "b.png"}));
}

/// While every turn at the decoders that jobs may take is held by other requests, the output in hand says that it waits
/// for its turn, not for a decoder that has not begun it, also while what it reads first (its size for a crop to the
/// view) waits; it goes on once a turn comes free.
TEST_F(FileJobs, AnOutputThatWaitsForItsTurnAtTheDecodersSaysSo) {
    for (const bool isCropped : {false, true}) {
        SCOPED_TRACE(isCropped ? "cropped to the visible area" : "whole");
        ASSERT_TRUE(StopEveryWorker());
        const TiffOutputs tiffs;
        const TemporaryFolder into;
        tiffs.Profile->CropIsOn = isCropped;
        tiffs.Profile->Crop.CropType = ExportProfileCropType::ToVisible;
        std::optional<FrozenWorkers> frozen(std::in_place);
        std::vector<std::unique_ptr<BasicCancellationObject>> holdersStops;
        std::vector<std::future<void>> holders;
        for (unsigned turn = 0; turn < WorkerTurnsOfThisMachine().ForJobs; ++turn) {
            const auto& stop = holdersStops.emplace_back(std::make_unique<BasicCancellationObject>());
            holders.push_back(
                std::async(std::launch::async, [input = tiffs.Files.front()->File()->Path(), token = stop->Token()] {
                    const JobWork asAJob;
                    try {
                        DecodeImage(MediaInput::Open(input), {}, token);
                    } catch (const std::exception&) {
                    }
                }));
        }
        // The holders are let go before they are waited for, also when the test ends early.
        const auto letGo = qScopeGuard([&] {
            frozen.reset();
            for (const auto& stop : holdersStops)
                stop->Cancel();
        });
        // Every turn is taken before the export asks for one; on a busy machine the holders may start late.
        ASSERT_TRUE(WaitUntil([&] {
            return std::ranges::all_of(holdersStops,
                                       [](const auto& stop) { return IsWaitingForAWorker(stop->Token()); });
        }));
        const auto result = ExportUntilItsDialogSays(
            *this, tiffs, into, "Waiting for its turn at the decoders, which are busy with other files.");
        EXPECT_EQ(Dialog().ProgressText(), "1 of 2");
        // Their workers killed, the holders' requests fail or go on to workers that answer, and give their turns back.
        frozen.reset();
        for (const auto& stop : holdersStops)
            stop->Cancel();
        for (std::future<void>& holder : holders)
            holder.get();
        const auto done = Await(result);
        ASSERT_TRUE(done && done->ExportedAny);
        EXPECT_FALSE(done->HasFailed);
        EXPECT_EQ(NamesIn(into.Path()), (std::set<std::string>{"a.png", "b.png"}));
    }
}

/// Work on the job's threads that holds one until it is let go.
class HeldJobThreads {
public:
    HeldJobThreads() = default;
    HeldJobThreads(const HeldJobThreads&) = delete;
    HeldJobThreads& operator=(const HeldJobThreads&) = delete;
    ~HeldJobThreads() { Release(); }

    /// `asHelp`: queued as help to work begun, which goes before other work.
    void Hold(unsigned count, bool asHelp) {
        for (unsigned i = 0; i < count; ++i)
            JobThreads::Post(
                [running = running, released = released] {
                    ++*running;
                    released.wait();
                },
                asHelp);
    }
    int Running() const { return *running; }
    void Release() {
        if (!std::exchange(isReleased, true))
            release.set_value();
    }

private:
    bool isReleased = false;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::shared_ptr<std::atomic<int>> running = std::make_shared<std::atomic<int>>(0);
};

/// While every thread of the job's is busy with other work, the output in hand says that it waits for the processor;
/// and it takes the first thread that comes free, before work that was queued ahead of it and before the help to work
/// begun that overtakes the outputs made ahead.
TEST_F(FileJobs, TheOutputInHandTakesTheFirstFreeThreadOfTheJobsAndSaysWhileItWaitsForOne) {
    const TiffOutputs tiffs;
    HeldJobThreads holders, help;
    holders.Hold(JobThreads::Count(), false);
    ASSERT_TRUE(WaitUntil([&] { return holders.Running() == int(JobThreads::Count()); }));
    std::vector<std::size_t> made;
    ExportModifyCustomFilesHelper::AfterMakingOutput = [&](std::size_t output) { made.push_back(output); };
    const auto reset = qScopeGuard([] { ExportModifyCustomFilesHelper::AfterMakingOutput = nullptr; });
    const auto result = ExportUntilItsDialogSays(
        *this, tiffs, Target, "Waiting for its turn on the processor, which is busy with other files.");
    EXPECT_EQ(Dialog().ProgressText(), "1 of 2");
    // More than the threads: whatever comes free is theirs, but for the output in hand.
    help.Hold(JobThreads::Count(), true);
    holders.Release();
    EXPECT_TRUE(WaitUntil([&] { return !made.empty(); })) << "the output in hand is made while the help waits";
    EXPECT_EQ(made, std::vector<std::size_t>{0});
    help.Release();
    const auto done = Await(result);
    ASSERT_TRUE(done && done->ExportedAny);
    EXPECT_EQ(made, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(NamesIn(Target.Path()), (std::set<std::string>{"a.png", "b.png"}));
}

/// Three small TIFFs to HEIC, those of `held` held back before they are made (the first, unless told otherwise), so
/// that those after them wait with their encodes.
struct ThreeHeicsHeld : TiffOutputs {
    explicit ThreeHeicsHeld(std::initializer_list<std::size_t> held = {0}) {
        Files.push_back(std::make_shared<CustomFile>(
            StorageFile::FromPath(Inputs.Write("c.tiff", MakeTiff({TestCardPage({64, 48})})))));
        Profile->ExportFormat = CustomExportImageFormat::Heic;
        for (std::size_t output = 0; output < Held.size(); ++output)
            if (std::ranges::find(held, output) == held.end())
                Held[output].SetResult();
        ExportModifyCustomFilesHelper::BeforeMakingOutput = [this](std::size_t output) {
            return Held[output].GetTask();
        };
    }
    ~ThreeHeicsHeld() {
        ExportModifyCustomFilesHelper::BeforeMakingOutput = nullptr;
        ExportModifyCustomFilesHelper::AfterMakingOutput = nullptr;
    }
    ThreeHeicsHeld(const ThreeHeicsHeld&) = delete;
    ThreeHeicsHeld& operator=(const ThreeHeicsHeld&) = delete;

    std::vector<TaskCompletionSource<>> Held = std::vector<TaskCompletionSource<>>(3);
};

/// An output made ahead codes its HEIC, which takes every core, only once the outputs before it have coded theirs:
/// beside the output in hand it would share the cores with it and be done as soon or sooner. With the first two held
/// back before they are made, the last waits with its encode; the first made, it still waits for the one before it;
/// that one let go, all three are made.
TEST_F(FileJobs, OutputsMadeAheadCodeTheirHeicsOnlyAfterTheOutputsBeforeThem) {
    if (SystemCores::Usable() < 3)
        GTEST_SKIP() << "Fewer cores make fewer outputs ahead.";
    ThreeHeicsHeld heics({0, 1});
    std::vector<std::size_t> made;
    ExportModifyCustomFilesHelper::AfterMakingOutput = [&](std::size_t output) { made.push_back(output); };
    const auto result = ExportModifyCustomFilesHelper::ExportFiles(
        heics.Files, heics.Profile, {}, ExportFilesDestinationType::UseSelected, Into(Target), &Workspace);
    ASSERT_TRUE(WaitUntil([&] { return !made.empty() || JobThreads::WaitingForEveryCore() == 1; }));
    EXPECT_EQ(made, std::vector<std::size_t>{}) << "made ahead while the output in hand waits";
    heics.Held[0].SetResult();
    ASSERT_TRUE(
        WaitUntil([&] { return made.size() > 1 || (made.size() == 1 && JobThreads::WaitingForEveryCore() == 1); }));
    EXPECT_EQ(made, std::vector<std::size_t>{0}) << "made ahead of the output before it, which waits";
    heics.Held[1].SetResult();
    const auto done = Await(result);
    ASSERT_TRUE(done && done->ExportedAny);
    EXPECT_FALSE(done->HasFailed);
    EXPECT_EQ(std::set(made.begin(), made.end()), (std::set<std::size_t>{0, 1, 2}));
    EXPECT_EQ(NamesIn(Target.Path()), (std::set<std::string>{"a.heic", "b.heic", "c.heic"}));
}

/// A cancel while outputs made ahead wait to code their HEICs, the output before them still unmade, ends their waits at
/// once: none is left waiting, and none is written.
TEST_F(FileJobs, ACancelEndsTheWaitsOfOutputsMadeAheadForTheirHeics) {
    if (SystemCores::Usable() < 3)
        GTEST_SKIP() << "Fewer cores make fewer outputs ahead.";
    ThreeHeicsHeld heics;
    const auto result = ExportModifyCustomFilesHelper::ExportFiles(
        heics.Files, heics.Profile, {}, ExportFilesDestinationType::UseSelected, Into(Target), &Workspace);
    ASSERT_TRUE(WaitUntil([&] { return JobThreads::WaitingForEveryCore() == 2; }));
    ASSERT_TRUE(WaitUntil([&] { return TryFind<FileJobProgressDialog>(Window) != nullptr; }));
    Click(Dialog(), "Cancel");
    EXPECT_TRUE(WaitUntil([&] { return JobThreads::WaitingForEveryCore() == 0; }));
    heics.Held[0].SetResult();
    const auto done = Await(result);
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->ExportedAny);
    EXPECT_EQ(NamesIn(Target.Path()), std::set<std::string>{});
}

TEST_F(FileJobs, ACancelStopsEveryOutputInFlightAndLeavesNoneOfThem) {
    const ManyOutputs many(*this);
    const auto result = ExportModifyCustomFilesHelper::ExportFiles(
        many.Files, many.Profile, many.Rename, ExportFilesDestinationType::UseSelected, Into(Target), &Workspace);
    Answer(FileJobPromptKind::FileExists, "Cancel");
    const auto done = Await(result);
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->ExportedAny);
    // The two started: the counter goes on from the one at the question.
    EXPECT_EQ(done->NewRenameCounterCurrentOffset.value_or(-1), 2);
    // Those made ahead are dropped, with no trace of them.
    EXPECT_EQ(NamesIn(Target.Path()), (std::set<std::string>{"x-1.png", "x-2.png"}));
    EXPECT_EQ(Target.Read("x-2.png"), "old");
    EXPECT_TRUE(WaitUntil([&] { return !Workspace.Operations().HasActiveAsyncFileOperations(); }));
}

/// A window that closes, or an app that exits, cancels the job while it asks: the question is answered as its
/// Cancel would be, so that the run ends and lets the app go.
TEST_F(FileJobs, AWindowThatClosesDuringAQuestionEndsTheRunAndWritesNothingMore) {
    for (const FileJobPromptKind question : {FileJobPromptKind::FileExists, FileJobPromptKind::Error}) {
        SCOPED_TRACE(static_cast<int>(question));
        for (const auto& entry : fs::directory_iterator(Target.Path()))
            fs::remove(entry.path());
        const ManyOutputs many(*this);
        // Without the file that is asked about, the question is the fourth input's failure.
        if (question == FileJobPromptKind::Error)
            fs::remove(Target / "x-2.png");
        const auto result = ExportModifyCustomFilesHelper::ExportFiles(
            many.Files, many.Profile, many.Rename, ExportFilesDestinationType::UseSelected, Into(Target), &Workspace);
        ASSERT_TRUE(
            WaitUntil([&] { return TryFind<FileJobProgressDialog>(Window) && Dialog().PendingPrompt() == question; }));
        Workspace.Operations().CancelAllAsyncOperations();
        const auto done = Await(result);
        ASSERT_TRUE(done);
        EXPECT_TRUE(done->ExportedAny);
        std::set<std::string> written{"x-1.png", "x-2.png"};
        if (question == FileJobPromptKind::Error)
            written.insert("x-3.png");
        EXPECT_EQ(NamesIn(Target.Path()), written);
        if (question == FileJobPromptKind::FileExists)
            EXPECT_EQ(Target.Read("x-2.png"), "old");
        EXPECT_TRUE(WaitUntil([&] { return !Workspace.Operations().HasActiveAsyncFileOperations(); }));
    }
}

TEST_F(FileJobs, AFileWrittenOverAndRenamedIsReadAgainAndTheListSortedByNameOnly) {
    for (const OrderOption order : {OrderOption::NameAscending, OrderOption::RatingAscending}) {
        TestWorkspace app;
        app.OpenPhotos(3);
        app.ChangeSettings([&](SessionSettings& settings) {
            settings.OrderOption = order;
            settings.ReorderAfterEdit = true;
        });
        ExportRenameFilesOptions rename = FixedName();
        rename.SingleInputOutputFileNameWithExtension = "zz.jpg";
        const auto done = Await(ExportModifyCustomFilesHelper::ExportFiles(
            {app.File("img1.jpg")}, nullptr, rename, ExportFilesDestinationType::Overwrite, {}, &app.Workspace));
        ASSERT_TRUE(done && done->ExportedAny);
        EXPECT_EQ(NamesIn(app.Folder.Path()), (std::set<std::string>{"zz.jpg", "img2.jpg", "img3.jpg"}));
        if (order == OrderOption::NameAscending) {
            EXPECT_TRUE(WaitUntil([&] { return app.Names() == QStringList{"img2.jpg", "img3.jpg", "zz.jpg"}; }))
                << app.Names().join(", ").toStdString();
        } else {
            RunQueuedWork();
            EXPECT_EQ(app.Names().front(), "zz.jpg");
        }
    }
}

TEST_F(FileJobs, AnExportReplacesAFileThatAppearedOnlyWhenTold) {
    Target.Write("out.png", "someone else's");
    auto options = std::make_shared<ExportImageOptions>();
    options->ExportFormat = CustomExportImageFormat::Png;
    EXPECT_THROW(Await(ExportImageHelper::ExportImage(Folder / "img1.jpg", Target / "out.png", options, true, {},
                                                      NameCollisionOption::FailIfExists)),
                 FileError);
    EXPECT_EQ(Target.Read("out.png"), "someone else's");
    EXPECT_EQ(NamesIn(Target.Path()), std::set<std::string>{"out.png"});
    EXPECT_EQ(Await(ExportImageHelper::ExportImage(Folder / "img1.jpg", Target / "out.png", options, true, {},
                                                   NameCollisionOption::ReplaceExisting)),
              CustomExportResult::Success);
    EXPECT_NE(Target.Read("out.png"), "someone else's");
}

TEST_F(FileJobs, TheClipboardGetsTheOutputAndAPngOfItOnlyWhenTheExportSucceeds) {
    QGuiApplication::clipboard()->setText("before");
    Folder.Write("broken.jpg", "not a picture");
    const auto broken = std::make_shared<CustomFile>(StorageFile::FromPath(Folder / "broken.jpg"));
    const auto failed = ExportModifyCustomFilesHelper::ExportFileToClipboard(broken, nullptr, &Workspace);
    AnswerDialog("Failed to export the file broken.jpg to the clipboard. The file's format is not recognized.", "OK");
    EXPECT_TRUE(Await(failed).HasFailed);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");

    const ExportCustomFilesResult copied =
        Await(ExportModifyCustomFilesHelper::ExportFileToClipboard(File("img1.jpg"), nullptr, &Workspace));
    EXPECT_TRUE(copied.ExportedAny);
    EXPECT_FALSE(copied.HasFailed);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasFormat("image/jpeg"));
    EXPECT_TRUE(QImage::fromData(data->data("image/png"), "PNG").size() == QSize(64, 48));
}

TEST_F(FileJobs, AThrowingStepIsThatFilesFailureAndTheRunEndsAlike) {
    bool closed = false;
    FileJob job(Workspace, {.Title = "Test progress",
                            .TotalFiles = 3,
                            .FailureText = [](std::size_t i) { return QString("Step %1 broke.").arg(i + 1); },
                            .BeforeComplete = [&] { closed = true; }});
    std::vector<std::size_t> ran;
    const auto run = job.Run(3, [&](std::size_t i) -> Task<FileJobStep> {
        ran.push_back(i);
        if (i == 1)
            throw std::runtime_error("broken");
        return Task<FileJobStep>::FromResult(FileJobStep::Continue);
    });
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(Window, "Step 2 broke."); }));
    Answer(FileJobPromptKind::Error, "Continue");
    Await(run);
    EXPECT_EQ(ran, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(WaitUntil([&] { return !Workspace.Operations().HasActiveAsyncFileOperations(); }));
}

TEST_F(FileJobs, AQuestionAfterTheDialogWasDismissedIsAnsweredAtOnce) {
    FileJob job(Workspace, {.Title = "Test progress", .TotalFiles = 2});
    Settle();
    Click(Dialog(), "Cancel");
    const auto overwrite = job.PromptOverwriteFile();
    const auto warning = job.PromptContinueOnWarning("Careful");
    const auto error = job.PromptContinueOnError("Broken");
    EXPECT_TRUE(overwrite.IsCompleted() && warning.IsCompleted() && error.IsCompleted());
    EXPECT_EQ(Await(overwrite), ExportFileExistsOption::Skip);
    EXPECT_FALSE(Await(warning));
    EXPECT_FALSE(Await(error));
    EXPECT_TRUE(job.IsCanceled());
}

} // namespace
} // namespace Vistaloom::Testing
