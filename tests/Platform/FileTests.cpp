#include "Platform/FileCommit.h"
#include "Platform/Guid.h"
#include "Platform/MountTable.h"
#include "Platform/PathText.h"
#include "Platform/StorageItem.h"
#include "Platform/SystemCores.h"
#include "Platform/SystemMemory.h"
#include "Support/KillAtRename.h"
#include "Support/Printers.h"
#include "Support/SmallFileSystem.h"
#include "Support/StalledFileSystem.h"
#include "Support/TemporaryFolder.h"
#include "Support/Threads.h"
#include "Support/Wait.h"

#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fstream>
#include <random>
#include <thread>

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

/// The device whose flushes are counted, while a count runs; and the counts.
std::atomic<dev_t> countedDevice = 0;
std::atomic<int> countedSyncfs = 0, countedFileFsyncs = 0, countedDataFlushes = 0;

template <typename Function>
Function* Real(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

bool IsCounted(int descriptor, bool onlyFiles) {
    struct stat info{};
    return countedDevice != 0 && fstat(descriptor, &info) == 0 && info.st_dev == countedDevice &&
           (!onlyFiles || S_ISREG(info.st_mode));
}

} // namespace

// The system's own, counted on their way to it.
extern "C" int syncfs(int descriptor) {
    static auto* const real = Real<int(int)>("syncfs");
    if (IsCounted(descriptor, false))
        ++countedSyncfs;
    return real(descriptor);
}

extern "C" int fsync(int descriptor) {
    static auto* const real = Real<int(int)>("fsync");
    if (IsCounted(descriptor, true))
        ++countedFileFsyncs;
    return real(descriptor);
}

extern "C" int fdatasync(int descriptor) {
    static auto* const real = Real<int(int)>("fdatasync");
    if (IsCounted(descriptor, true))
        ++countedDataFlushes;
    return real(descriptor);
}

namespace Vistaloom {
namespace {

namespace fs = std::filesystem;
using enum NameCollisionOption;

/// Counts, while it lasts, the syncfs calls on the file system that holds `folder`, and the fsync calls of its files.
class CountedFlushes {
public:
    explicit CountedFlushes(const fs::path& folder) {
        countedSyncfs = countedFileFsyncs = countedDataFlushes = 0;
        struct stat info{};
        countedDevice = stat(folder.c_str(), &info) == 0 ? info.st_dev : 0;
    }
    ~CountedFlushes() { countedDevice = 0; }
    CountedFlushes(const CountedFlushes&) = delete;
    CountedFlushes& operator=(const CountedFlushes&) = delete;

    int Syncfs() const { return countedSyncfs; }
    int FileFsyncs() const { return countedFileFsyncs; }
    /// Of the list of pending commits, the one file that is flushed so.
    int DataFlushes() const { return countedDataFlushes; }
};

std::optional<FileErrorKind> ErrorOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const FileError& error) {
        return error.Kind();
    }
    return std::nullopt;
}

class Files : public testing::Test {
protected:
    std::ptrdiff_t CountEntries() const { return std::distance(fs::directory_iterator(folder.Path()), {}); }

    Testing::TemporaryFolder folder;
    fs::path photo = folder.Write("photo.jpg", "old");
};

TEST_F(Files, CommitKeepsModeAndAttributesAndLeavesNoLitter) {
    fs::permissions(photo, fs::perms(0640));
    const bool hasAttributes = setxattr(photo.c_str(), "user.rating", "5", 1, 0) == 0;

    CommitFile(photo, "new", ReplaceExisting);

    EXPECT_EQ(ReadFile(photo), "new");
    EXPECT_EQ(fs::status(photo).permissions(), fs::perms(0640));
    EXPECT_EQ(getxattr(photo.c_str(), "user.rating", nullptr, 0) == 1, hasAttributes);
    EXPECT_EQ(CountEntries(), 1);

    const fs::path longest = folder / std::string(255, 'n');
    const mode_t mask = umask(022);
    const auto restoreMask = qScopeGuard([&] { umask(mask); });
    CommitFile(longest, "first", FailIfExists);
    EXPECT_EQ(fs::status(longest).permissions(), fs::perms(0644));
}

TEST_F(Files, CommitWritesThroughSymbolicLinks) {
    fs::create_directory(folder / "links");
    fs::create_symlink("../photo.jpg", folder / "links/first");
    fs::create_symlink("first", folder / "links/second");
    fs::create_symlink("loop", folder / "loop");

    CommitFile(folder / "links/second", "new", ReplaceExisting);

    EXPECT_TRUE(fs::is_symlink(folder / "links/first") && fs::is_symlink(folder / "links/second"));
    EXPECT_EQ(ReadFile(photo), "new");
    EXPECT_THROW(CommitFile(folder / "loop", "new", ReplaceExisting), FileError);
}

TEST_F(Files, CommitRefusesWhatMustNotBeReplaced) {
    mkfifo((folder / "pipe").c_str(), 0600);
    EXPECT_EQ(ErrorOf([&] { CommitFile(folder / "pipe", "new", ReplaceExisting); }), FileErrorKind::NotRegularFile);
    EXPECT_EQ(ErrorOf([&] { CommitFile(folder / "no/file", "new", ReplaceExisting); }), FileErrorKind::NotFound);
    EXPECT_EQ(ErrorOf([&] { CommitFile(photo, "new", FailIfExists); }), FileErrorKind::AlreadyExists);
    fs::permissions(photo, fs::perms(0444));
    EXPECT_EQ(ErrorOf([&] { CommitFile(photo, "new", ReplaceExisting); }), FileErrorKind::AccessDenied);
    EXPECT_EQ(ReadFile(photo), "old");

    FileCommit overtaken(folder / "late.jpg", FailIfExists);
    overtaken.Write("ours");
    folder.Write("late.jpg", "theirs");
    EXPECT_EQ(ErrorOf([&] { overtaken.Commit(); }), FileErrorKind::AlreadyExists);
    EXPECT_EQ(folder.Read("late.jpg"), "theirs");
}

/// A file made before it is known whether it may replace what is at its name: a refusal leaves both whole, and it
/// replaces only when told, taking the replaced file's mode; a new one takes the folder's usual mode.
TEST_F(Files, ACommitWhoseCollisionIsDeferredReplacesOnlyWhenTold) {
    fs::permissions(photo, fs::perms(0640));
    FileCommit replacing(photo, FileCommit::DeferCollision{});
    replacing.Write("new");
    EXPECT_EQ(ErrorOf([&] { replacing.Commit(FailIfExists); }), FileErrorKind::AlreadyExists);
    EXPECT_EQ(ReadFile(photo), "old");
    replacing.Commit(ReplaceExisting);
    EXPECT_EQ(ReadFile(photo), "new");
    EXPECT_EQ(fs::status(photo).permissions(), fs::perms(0640));

    const mode_t mask = umask(022);
    umask(mask);
    FileCommit fresh(folder / "fresh.jpg", FileCommit::DeferCollision{});
    fresh.Write("fresh");
    fresh.Commit(FailIfExists);
    EXPECT_EQ(static_cast<mode_t>(fs::status(folder / "fresh.jpg").permissions()), 0666 & ~mask);
    EXPECT_EQ(CountEntries(), 2);
}

/// Commits made together are each in place, or left out with their own reason, and the rest go on; one refused for
/// a name taken meanwhile can still replace it.
TEST_F(Files, CommitsMadeTogetherAreEachInPlaceOrRefusedWithTheirReason) {
    FileCommit first(folder / "first.jpg", FailIfExists), late(folder / "late.jpg", FailIfExists),
        overPhoto(photo, ReplaceExisting), last(folder / "last.jpg", FailIfExists);
    for (FileCommit* commit : {&first, &late, &overPhoto, &last})
        commit->Write("new");
    folder.Write("late.jpg", "theirs");
    fs::permissions(photo, fs::perms(0444));
    std::vector<FileCommit*> commits{&first, &late, &overPhoto, &last};
    const auto failures = FileCommit::CommitTogether(commits);
    ASSERT_EQ(failures.size(), 4u);
    EXPECT_FALSE(failures[0] || failures[3]);
    EXPECT_EQ(ErrorOf([&] { std::rethrow_exception(failures[1]); }), FileErrorKind::AlreadyExists);
    EXPECT_EQ(ErrorOf([&] { std::rethrow_exception(failures[2]); }), FileErrorKind::AccessDenied);
    EXPECT_EQ(folder.Read("first.jpg"), "new");
    EXPECT_EQ(folder.Read("last.jpg"), "new");
    EXPECT_EQ(folder.Read("late.jpg"), "theirs");
    EXPECT_EQ(ReadFile(photo), "old");
    late.Commit(ReplaceExisting);
    EXPECT_EQ(folder.Read("late.jpg"), "new");
    EXPECT_EQ(CountEntries(), 4);
}

/// Commits made together share one syncfs only where it tells of every file's failed write as an fsync of each would:
/// on a memory disk, but not on an overlay, which does not report its upper layer's write-back errors. The flushes that
/// they ask of the system are counted on the disk under test.
TEST(FileCommit, SharesOneSyncfsOnlyWhereItReportsEveryFilesFailure) {
    const Testing::SmallFileSystem memory(4 << 20);
    if (!memory.Unavailable().empty())
        GTEST_SKIP() << memory.Unavailable();
    for (const char* layer : {"lower", "upper", "work", "overlay"})
        fs::create_directory(memory / layer);
    const std::string layers = "lowerdir=" + (memory / "lower").native() + ",upperdir=" + (memory / "upper").native() +
                               ",workdir=" + (memory / "work").native();
    const bool hasOverlay =
        mount("overlay", (memory / "overlay").c_str(), "overlay", MS_NOSUID | MS_NODEV, layers.c_str()) == 0;
    const int overlayError = hasOverlay ? 0 : errno;
    const auto unmount = qScopeGuard([&] {
        if (hasOverlay)
            umount2((memory / "overlay").c_str(), MNT_DETACH);
    });

    const auto commitThree = [](const fs::path& folder) {
        std::vector<std::unique_ptr<FileCommit>> made;
        std::vector<FileCommit*> commits;
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
            made.push_back(std::make_unique<FileCommit>(folder / name, FailIfExists));
            made.back()->Write(name);
            commits.push_back(made.back().get());
        }
        const CountedFlushes counted(folder);
        const auto failures = FileCommit::CommitTogether(commits);
        EXPECT_TRUE(std::ranges::none_of(failures, [](const std::exception_ptr& failure) { return bool(failure); }));
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
            EXPECT_EQ(ReadFile(folder / name), name);
        return std::pair(counted.Syncfs(), counted.FileFsyncs());
    };
    EXPECT_EQ(commitThree(memory.Path()), std::pair(1, 0)) << "memory has nothing to flush: one syncfs tells all";
    if (!hasOverlay)
        GTEST_SKIP() << "An overlay cannot be mounted here: " << std::strerror(overlayError);
    EXPECT_EQ(commitThree(memory / "overlay"), std::pair(0, 3)) << "an overlay's syncfs would hide a failed write";
}

TEST_F(Files, CommitThatRunsOutOfRoomLeavesTheOldFile) {
    // A limit on file size fails a write half-way, as a full disk does.
    const auto signalAction = std::signal(SIGXFSZ, SIG_IGN);
    const auto restoreSignal = qScopeGuard([&] { std::signal(SIGXFSZ, signalAction); });
    rlimit normal{};
    getrlimit(RLIMIT_FSIZE, &normal);
    const rlimit tight{1000, normal.rlim_max};
    {
        FileCommit commit(photo, ReplaceExisting);
        const auto error = [&] {
            setrlimit(RLIMIT_FSIZE, &tight);
            const auto restoreLimit = qScopeGuard([&] { setrlimit(RLIMIT_FSIZE, &normal); });
            return ErrorOf([&] { commit.Write(QByteArray(5000, 'x')); });
        }();
        EXPECT_TRUE(error);
        EXPECT_THROW(commit.Commit(), FileError);
    }
    EXPECT_EQ(ReadFile(photo), "old");
    EXPECT_EQ(CountEntries(), 1);
}

TEST_F(Files, CommitThatIsKilledLeavesTheOldFile) {
    const auto dieWhileWriting = [&] {
        FileCommit commit(photo, ReplaceExisting);
        commit.Write("half of the n");
        std::raise(SIGKILL);
    };
    EXPECT_EXIT(dieWhileWriting(), testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(ReadFile(photo), "old");
}

TEST_F(Files, CommitRemovesTheLeftoversOfKilledCommitsInItsFolder) {
    const auto leftover = [](bool upper = false) {
        const QString guid = Guid::NewGuid().ToString();
        return ".vistaloom-" + (upper ? guid.toUpper() : guid).toStdString() + ".tmp";
    };
    const std::string dead = leftover();
    folder.Write(dead, "a photo whose rename was killed");
    // What a commit still writing holds, and names that are not ours.
    const std::string running = leftover();
    const int held = open(folder.Write(running, "not yet renamed").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    const std::vector<std::string> kept{running, leftover(true), ".vistaloom-photo.tmp", leftover().substr(1),
                                        leftover() + ".jpg"};
    for (const std::string& name : kept)
        if (!fs::exists(folder / name))
            folder.Write(name);
    // Of our pattern, but not files that a commit made: neither they nor what a link names are touched.
    const std::string link = leftover(), subfolder = leftover();
    fs::create_symlink(folder.Write("pointed at.jpg", "kept"), folder / link);
    fs::create_directory(folder / subfolder);

    CommitFile(photo, "new", ReplaceExisting);
    close(held);

    EXPECT_FALSE(fs::exists(folder / dead));
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_TRUE(fs::is_symlink(folder / link));
    EXPECT_EQ(ReadFile(folder / "pointed at.jpg"), "kept");
    EXPECT_TRUE(fs::is_directory(folder / subfolder));
    EXPECT_EQ(ReadFile(photo), "new");
}

TEST_F(Files, AListedCommitKilledInItsRenameIsRemovedByTheNextStartOnly) {
    const fs::path list = folder / "pending-writes";
    const auto dieInTheRename = [&] {
        ListPendingCommitsIn(list);
        Testing::KillAtNextRename();
        CommitFile(photo, std::string(100'000, 'n'), ReplaceExisting);
    };
    EXPECT_EXIT(dieInTheRename(), testing::KilledBySignal(SIGSYS), "");
    EXPECT_EQ(ReadFile(photo), "old");
    ASSERT_EQ(CountEntries(), 3) << "No hidden file was left to find.";

    ListPendingCommitsIn(list);
    RemoveListedCommitLeftovers();
    EXPECT_EQ(CountEntries(), 2);
    EXPECT_EQ(fs::file_size(list), 0U);
    // What finishes leaves nothing listed.
    CommitFile(photo, "new", ReplaceExisting);
    RemoveListedCommitLeftovers();
    EXPECT_EQ(ReadFile(photo), "new");
    EXPECT_EQ(CountEntries(), 2);
    ListPendingCommitsIn({});
}

/// The commit that a test leaves as an ending process does, never destroyed; held here, it is no leak.
FileCommit* abandonedCommit = nullptr;

// An end that cannot wait for the data folder's list, which has not taken the hidden file of a commit left unfinished,
// names it in a list of its own; the next start removes it through that list, and the list with it. On a share, which
// gives a new file no nameless start, the hidden file has its name from the first.
TEST(FileCommit, AnUnfinishedCommitNamedInAnotherListIsRemovedByTheNextStart) {
    Testing::StalledFileSystem share(Testing::StalledFileSystem::Begin::Answering,
                                     Testing::StalledFileSystem::Watch::OnceStopped);
    if (!share.Unavailable().empty())
        GTEST_SKIP() << share.Unavailable();
    const Testing::TemporaryFolder cache;
    const fs::path list = cache / "pending-writes";
    const auto hidden = [&] { return std::distance(fs::directory_iterator(share.Backing()), {}); };
    ListPendingCommitsIn({});
    auto commit = std::make_unique<FileCommit>(share.Path() / "photo.jpg", NameCollisionOption::ReplaceExisting);
    commit->Write("new");
    ASSERT_EQ(hidden(), 1);
    ListOwnPendingCommitsIn(list);
    EXPECT_NE(ReadFile(list).indexOf(QByteArray::fromStdString((share.Path() / ".vistaloom-").string())), -1);
    // The process ends there: nothing holds the hidden file any more, and nothing removes it.
    close(commit->Descriptor());
    abandonedCommit = commit.release();

    RemoveCommitLeftoversListedIn(list);
    EXPECT_EQ(hidden(), 0);
    EXPECT_FALSE(fs::exists(list));
}

/// Commits made together, each of which the list of pending commits names before it has a name of its own.
class ListedBatch {
public:
    ListedBatch(const Testing::TemporaryFolder& folder, const fs::path& list) {
        ListPendingCommitsIn(list);
        for (int i = 0; i < 20; ++i) {
            made.push_back(std::make_unique<FileCommit>(folder / ("copy" + std::to_string(i) + ".jpg"), FailIfExists));
            made.back()->Write("new");
            commits.push_back(made.back().get());
        }
    }
    ~ListedBatch() { ListPendingCommitsIn({}); }
    ListedBatch(const ListedBatch&) = delete;
    ListedBatch& operator=(const ListedBatch&) = delete;

    std::vector<std::exception_ptr> Commit() const { return FileCommit::CommitTogether(commits); }

private:
    std::vector<std::unique_ptr<FileCommit>> made;
    std::vector<FileCommit*> commits;
};

// A flush of the list for each file had a batch of a thousand wait for the disk a thousand times.
TEST_F(Files, CommitsMadeTogetherAreListedInOneFlushAndStruckOffOnceInPlace) {
    const fs::path list = folder / "pending-writes";
    const ListedBatch batch(folder, list);
    const CountedFlushes counted(folder.Path());
    const auto failures = batch.Commit();
    EXPECT_TRUE(std::ranges::none_of(failures, [](const std::exception_ptr& failure) { return bool(failure); }));
    EXPECT_EQ(counted.DataFlushes(), 1);
    EXPECT_EQ(folder.Read("copy19.jpg"), "new");
    EXPECT_EQ(CountEntries(), 22);
    // Nothing of them is pending, so the list clears to nothing.
    RemoveListedCommitLeftovers();
    EXPECT_EQ(fs::file_size(list), 0U);
}

TEST_F(Files, ABatchKilledInItsFirstRenameLeavesNothingOnceTheNextStartHasTidied) {
    const fs::path list = folder / "pending-writes";
    const auto dieInTheRename = [&] {
        const ListedBatch batch(folder, list);
        Testing::KillAtNextRename();
        batch.Commit();
    };
    EXPECT_EXIT(dieInTheRename(), testing::KilledBySignal(SIGSYS), "");
    // Each of the batch had its hidden name before the first took its place.
    ASSERT_EQ(CountEntries(), 22);

    ListPendingCommitsIn(list);
    RemoveListedCommitLeftovers();
    ListPendingCommitsIn({});
    EXPECT_EQ(CountEntries(), 2);
    EXPECT_EQ(ReadFile(photo), "old");
    EXPECT_EQ(fs::file_size(list), 0U);
}

// After a crash the list is outside input: it removes only a commit's own files that no write holds.
TEST_F(Files, TheListOfPendingCommitsRemovesNothingElse) {
    const auto hidden = [] { return ".vistaloom-" + Guid::NewGuid().ToString().toStdString() + ".tmp"; };
    const std::string dead = hidden(), running = hidden(), link = hidden(), subfolder = hidden();
    folder.Write(dead, "killed in its rename");
    const int held = open(folder.Write(running, "not yet renamed").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    fs::create_symlink(folder.Write("pointed at.jpg", "kept"), folder / link);
    fs::create_directory(folder / subfolder);
    const fs::path list = folder / "pending-writes";
    std::string records;
    for (const fs::path& path : {folder / dead, folder / running, folder / link, folder / subfolder, photo,
                                 fs::path(dead), folder / "missing" / hidden()})
        records += "+" + path.native() + '\0';
    folder.Write("pending-writes", records);

    ListPendingCommitsIn(list);
    RemoveListedCommitLeftovers();
    close(held);
    EXPECT_FALSE(fs::exists(folder / dead));
    EXPECT_EQ(ReadFile(folder / running), "not yet renamed");
    EXPECT_TRUE(fs::is_symlink(folder / link));
    EXPECT_EQ(ReadFile(folder / "pointed at.jpg"), "kept");
    EXPECT_TRUE(fs::is_directory(folder / subfolder));
    EXPECT_EQ(ReadFile(photo), "old");
    // Only the one still held stays listed.
    EXPECT_EQ(ReadFile(list).toStdString(), "+" + (folder / running).native() + '\0');
    ListPendingCommitsIn({});
}

// A network file system's locks may be this machine's alone, so an unlocked file there may be another machine's
// running write: only its age tells.
TEST_F(Files, OnANetworkFileSystemOnlyOldLeftoversAreRemoved) {
    const std::string name = ".vistaloom-" + Guid::NewGuid().ToString().toStdString() + ".tmp";
    folder.Write(name, "another machine's write, not yet renamed");
    const std::string mount = fs::canonical(folder.Path()).native();
    RemoveCommitLeftovers(folder.Path(), MountTable("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n2 1 0:2 / " + mount +
                                                    " rw - nfs4 nas:/photos rw\n"));
    EXPECT_TRUE(fs::exists(folder / name));
    RemoveCommitLeftovers(folder.Path(), MountTable("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"));
    EXPECT_FALSE(fs::exists(folder / name));
}

TEST_F(Files, OnlyRegularFilesAreRead) {
    mkfifo((folder / "pipe.jpg").c_str(), 0600);
    for (const fs::path& path : {folder / "pipe.jpg", folder.Path(), fs::path("/dev/zero")})
        EXPECT_EQ(ErrorOf([&] { ReadFile(path); }), FileErrorKind::NotRegularFile) << path;
    EXPECT_EQ(ErrorOf([&] { ReadFile(folder / "missing"); }), FileErrorKind::NotFound);
    EXPECT_EQ(ErrorOf([&] { ReadFile(photo, 2); }), FileErrorKind::TooLarge);
    EXPECT_EQ(ReadFile(photo, 3), "old");
}

TEST_F(Files, AFileThatGrewIsReadToItsEnd) {
    const InputFile file(photo);
    folder.Write("photo.jpg", std::string(20'000, 'x'));
    EXPECT_EQ(file.ReadAll().size(), 20'000);
    EXPECT_EQ(ErrorOf([&] { file.ReadAll(10'000); }), FileErrorKind::TooLarge);
}

TEST_F(Files, AnItemFollowsItsRenameAndStaysInItsFolder) {
    const auto file = StorageFile::FromPath(photo);
    folder.Write("taken.jpg", "other");
    EXPECT_EQ(ErrorOf([&] { file->Rename("taken.jpg"); }), FileErrorKind::AlreadyExists);
    EXPECT_THROW(file->Rename("../escaped.jpg"), FileError);
    EXPECT_EQ(file->Path(), photo);

    file->Rename("new.name.PNG");
    EXPECT_EQ(ReadFile(file->Path()), "old");
    EXPECT_EQ(file->DisplayName(), "new.name");
    EXPECT_EQ(file->FileType(), ".PNG");
    EXPECT_EQ(file->Parent()->Path(), folder.Path());
    EXPECT_EQ(StorageFolder::FromPath("/a/b/")->Name(), "b");
    EXPECT_EQ(StorageFolder::FromPath("/")->Parent(), nullptr);
}

TEST_F(Files, MemoryLimitIsTheTightestOfMachineAndGroups) {
    folder.Write("proc/meminfo", "MemTotal:   1000 kB\nMemFree: 5 kB\n");
    folder.Write("proc/self/cgroup", "0::/user/app\n");
    folder.Write("sys/fs/cgroup/user/app/memory.max", "max\n");
    EXPECT_EQ(SystemMemory::ReadLimit(folder.Path()), 1'024'000U);
    folder.Write("sys/fs/cgroup/user/memory.max", "5000\n");
    EXPECT_EQ(SystemMemory::ReadLimit(folder.Path()), 5000U);
}

TEST_F(Files, AvailableMemoryIsWhatTheMachineAndEachGroupHaveLeft) {
    folder.Write("proc/meminfo", "MemTotal:   1000 kB\nMemAvailable: 600 kB\n");
    folder.Write("proc/self/cgroup", "0::/user/app\n");
    EXPECT_EQ(SystemMemory::ReadAvailable(folder.Path()), 614'400U);
    // A group's limit less what the group already uses, not the process's own resident size.
    folder.Write("sys/fs/cgroup/user/memory.max", "500000\n");
    folder.Write("sys/fs/cgroup/user/memory.current", "200000\n");
    EXPECT_EQ(SystemMemory::ReadAvailable(folder.Path()), 300'000U);
    folder.Write("sys/fs/cgroup/user/memory.current", "900000\n");
    EXPECT_EQ(SystemMemory::ReadAvailable(folder.Path()), 0U);
}

/// Whether the page of `at` is mapped.
bool IsMapped(const void* at) {
    const auto page = reinterpret_cast<std::uintptr_t>(at) & ~std::uintptr_t(getpagesize() - 1);
    unsigned char resident = 0;
    return mincore(reinterpret_cast<void*>(page), 1, &resident) == 0;
}

/// A large block that is freed serves the next of about its size, and goes back to the system with the freed memory.
TEST(LargeBlocks, AFreedOneServesTheNextOfItsSizeUntilTheFreedMemoryIsReleased) {
#if __has_feature(address_sanitizer) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "The sanitizer's own allocator maps its blocks where the freed ones were.";
#endif
    SystemMemory::ReleaseFreed();
    constexpr std::size_t size = 4 << 20;
    void* const first = SystemMemory::AllocateLarge(size);
    std::memset(first, 1, size);
    SystemMemory::FreeLarge(first);
    // Not for a block a quarter of its size, which would waste the rest.
    void* const smaller = SystemMemory::AllocateLarge(size / 4);
    EXPECT_NE(smaller, first);
    void* const again = SystemMemory::AllocateLarge(size - 1000);
    EXPECT_EQ(again, first);
    void* const other = SystemMemory::AllocateLarge(size);
    EXPECT_NE(other, first);
    for (void* const block : {again, smaller, other}) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 64, 0U);
        SystemMemory::FreeLarge(block);
    }
    // A small one comes from the heap, aligned as well.
    void* const small = SystemMemory::AllocateLarge(100);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(small) % 64, 0U);
    SystemMemory::FreeLarge(small);

    EXPECT_TRUE(IsMapped(first));
    SystemMemory::ReleaseFreed();
    // Whole: the block that served a smaller one goes to its last page.
    for (const void* const block : {first, other})
        for (const auto* const at : {static_cast<const char*>(block), static_cast<const char*>(block) + size - 1})
            EXPECT_FALSE(IsMapped(at));
}

/// A block of a thumbnail's size, which comes from the heap, serves the next of its size once freed. Were each asked of
/// the heap with room to align it, a block freed would be too small for the next: a grid that renders its thumbnails by
/// the thousand took 2 GB.
TEST(LargeBlocks, ASmallOneFreedServesTheNextOfItsSize) {
#if __has_feature(address_sanitizer) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "The sanitizer keeps freed memory aside before it serves a block again.";
#endif
    constexpr std::size_t size = 100 << 10;
    void* const first = SystemMemory::AllocateLarge(size);
    // Keeps the first from the heap's top, where any request would fit.
    void* const after = SystemMemory::AllocateLarge(size);
    SystemMemory::FreeLarge(first);
    void* const again = SystemMemory::AllocateLarge(size);
    EXPECT_EQ(again, first);
    SystemMemory::FreeLarge(again);
    SystemMemory::FreeLarge(after);
}

/// A freed block that nothing takes goes back to the system of itself: a job that has ended or a window that is idle
/// keeps none.
TEST(LargeBlocks, AFreedOneThatServesNothingGoesBackOfItself) {
    void* const block = SystemMemory::AllocateLarge(4 << 20);
    SystemMemory::FreeLarge(block);
    EXPECT_TRUE(IsMapped(block));
    EXPECT_TRUE(Testing::WaitUntil([&] { return !IsMapped(block); }));
}

/// Blocks freed one after another, as a job or a preview ends, go back together once the last has lain unused: the
/// thread that unmaps them wakes for that once, not once for each, and sleeps from then on, so that a window at rest
/// spends nothing on them.
TEST(LargeBlocks, TheFreedOnesGoBackTogetherAndTheirThreadThenSleeps) {
    using Testing::Sleep, Testing::SleepOf, Testing::SleepsOf;
    // The thread starts with the first block kept.
    void* const first = SystemMemory::AllocateLarge(4 << 20);
    SystemMemory::FreeLarge(first);
    ASSERT_TRUE(Testing::WaitUntil([&] { return !IsMapped(first); }));
    const pid_t releaser = Testing::ThreadNamed("kept blocks");
    // Counted from its sleep without end, which it goes back to once it has unmapped what it kept.
    const auto isAtRest = [&] { return SleepOf(releaser) == Sleep::WithoutEnd; };
    ASSERT_TRUE(Testing::WaitUntil(isAtRest));
    const long long before = SleepsOf(releaser);
    ASSERT_GE(before, 0);

    // Freed a little apart, as the strips of a pass are: each while the thread sleeps, which a free that woke it would
    // count.
    std::vector<void*> blocks;
    for (std::size_t megabytes = 1; megabytes <= 10; ++megabytes)
        blocks.push_back(SystemMemory::AllocateLarge(megabytes << 20));
    const auto firstFreedAt = std::chrono::steady_clock::now();
    for (void* const block : blocks) {
        SystemMemory::FreeLarge(block);
        ASSERT_TRUE(Testing::WaitUntil([&] { return SleepOf(releaser) != Sleep::None; }));
    }
    const auto freeing = std::chrono::steady_clock::now() - firstFreedAt;
    // A thread that woke now and then to look would never be at rest.
    EXPECT_TRUE(Testing::WaitUntil(isAtRest));
    EXPECT_TRUE(std::ranges::none_of(blocks, [](const void* block) { return IsMapped(block); }));
    // Woken by the first, when the first would have lain unused long enough and when the last has: a sleep or two
    // besides for the locks that the frees and the unmapping held. One for each block would be ten. Frees that a busy
    // machine spread past the half second that a block is kept for wake it twice more in each half second at most.
    const long long after = SleepsOf(releaser);
    EXPECT_LE(after - before, 5 + 2 * (freeing / std::chrono::milliseconds(500)));
    EXPECT_FALSE(Testing::WaitUntil([&] { return SleepsOf(releaser) != after; }, std::chrono::milliseconds(1500)));
}

TEST_F(Files, UsableCoresAreTheAffinityWithinEachGroupsQuota) {
    const unsigned affinity = SystemCores::ReadUsable(folder.Path());
    EXPECT_GE(affinity, 1U);
    folder.Write("proc/self/cgroup", "0::/user/app\n");
    folder.Write("sys/fs/cgroup/user/app/cpu.max", "max 100000\n");
    EXPECT_EQ(SystemCores::ReadUsable(folder.Path()), affinity);
    // 1.5 cores of quota use two; a quota below one core still runs on one.
    folder.Write("sys/fs/cgroup/user/cpu.max", "150000 100000\n");
    EXPECT_EQ(SystemCores::ReadUsable(folder.Path()), std::min(affinity, 2U));
    folder.Write("sys/fs/cgroup/user/app/cpu.max", "20000 100000\n");
    EXPECT_EQ(SystemCores::ReadUsable(folder.Path()), 1U);
}

/// The older hierarchy keeps the quota and its period apart, under the names of the controllers mounted together.
TEST_F(Files, UsableCoresFollowTheQuotaOfTheOlderHierarchy) {
    const unsigned affinity = SystemCores::ReadUsable(folder.Path());
    // A group of other controllers says nothing of the cores, whatever files it holds.
    folder.Write("proc/self/cgroup", "5:cpuacct:/other\n4:cpu,cpuacct:/box/app\n3:cpuset:/\n0::/\n");
    folder.Write("sys/fs/cgroup/cpuacct/other/cpu.cfs_quota_us", "100000\n");
    folder.Write("sys/fs/cgroup/cpuacct/other/cpu.cfs_period_us", "100000\n");
    folder.Write("sys/fs/cgroup/cpu,cpuacct/box/app/cpu.cfs_quota_us", "-1\n");
    folder.Write("sys/fs/cgroup/cpu,cpuacct/box/app/cpu.cfs_period_us", "100000\n");
    EXPECT_EQ(SystemCores::ReadUsable(folder.Path()), affinity);
    folder.Write("sys/fs/cgroup/cpu,cpuacct/box/cpu.cfs_quota_us", "200000\n");
    folder.Write("sys/fs/cgroup/cpu,cpuacct/box/cpu.cfs_period_us", "100000\n");
    EXPECT_EQ(SystemCores::ReadUsable(folder.Path()), std::min(affinity, 2U));
    // Where the controller has a hierarchy of its own, it is mounted as "cpu".
    folder.Write("proc/self/cgroup", "1:cpu:/box\n");
    folder.Write("sys/fs/cgroup/cpu/box/cpu.cfs_quota_us", "50000\n");
    folder.Write("sys/fs/cgroup/cpu/box/cpu.cfs_period_us", "100000\n");
    EXPECT_EQ(SystemCores::ReadUsable(folder.Path()), 1U);
}

TEST(PathText, AnyBytesSurviveTextAndUris) {
    EXPECT_EQ(ToStoredText("/café/😀.jpg"), QString("/café/😀.jpg"));

    std::vector<std::string> paths = {"/caf\xe9", "/\xc0\xaf", "/\xed\xa0\x80", "/\U0010FEE9", "/a b#?%41", "/\uFEFF"};
    std::mt19937 random(1);
    for (int i = 0; i < 1000; ++i) {
        paths.emplace_back("/x");
        std::generate_n(std::back_inserter(paths.back()), 6, [&] { return static_cast<char>(random() % 255 + 1); });
    }
    for (const std::string& path : paths) {
        EXPECT_EQ(PathFromText(QString::fromUtf8(ToStoredText(path).toUtf8())).native(), path);
        EXPECT_EQ(PathFromFileUri(ToFileUri(path)), path);
    }
}

TEST(PathText, RefusesWhatNamesNoLocalFile) {
    EXPECT_EQ(PathFromFileUri("FILE://localhost/a%20b"), "/a b");
    for (const char* uri : {"file://elsewhere.invalid/a", "http://host/a", "file:///a%00b", "file:a"})
        EXPECT_FALSE(PathFromFileUri(uri)) << uri;
    EXPECT_TRUE(PathFromText(QString::fromUtf8("/a\0b", 4)).empty());
}

TEST(MountTable, TheInnermostMountDecides) {
    const MountTable mounts("1 0 8:1 / / rw shared:1 - ext4 /dev/sda1 rw\n"
                            "2 1 0:2 / /mnt/my\\040nas rw - nfs4 nas:/ rw\n"
                            "3 2 8:2 / /mnt/my\\040nas/local rw - ext4 /dev/sda2 rw\n"
                            "4 1 0:3 / /media/card rw - autofs systemd-1 rw\n"
                            "5 4 8:3 / /media/card rw - vfat /dev/sdb1 rw\n"
                            "6 1 0:4 / /run/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw\n");
    for (const char* path : {"/mnt/my nas", "/mnt/my nas/a/b.jpg", "/run/gvfs/share/", "/home/../run/gvfs/a"})
        EXPECT_TRUE(mounts.IsOnNetwork(path)) << path;
    for (const char* path : {"/mnt/my nas2/a", "/mnt/my nas/local/a", "/media/card/a", "/", "", "relative"})
        EXPECT_FALSE(mounts.IsOnNetwork(path)) << path;
}

} // namespace
} // namespace Vistaloom
