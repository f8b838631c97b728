#include "Platform/Desktop/SingleInstance.h"

#include "Platform/AppFolders.h"
#include "Platform/Dispatcher.h"
#include "Platform/FileError.h"
#include "Platform/PathText.h"
#include "Platform/Pool.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QScopeGuard>
#include <QSocketNotifier>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace Vistaloom {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t maxMessageSize = 64 << 20;
/// How long a running instance has to take a start. Its interface thread is never held for long, and one that was
/// stopped would otherwise keep the start waiting with nothing on the screen.
constexpr std::chrono::milliseconds longestAnswer{1500};

/// The data folder as it really lies, so that every start agrees on it whatever path its environment gives.
fs::path RealDataFolder() {
    std::error_code unresolved;
    fs::path real = fs::canonical(AppFolders::LocalData(), unresolved);
    return unresolved ? AppFolders::LocalData() : real;
}

/// From the data folder itself, which is the same whatever path leads to it, as a read-only mount of it does.
std::string SocketName(const FileDescriptor& data, const std::string& role) {
    struct stat status{};
    fstat(data.Get(), &status);
    const QByteArray folder =
        QByteArray::number(quint64(status.st_dev)) + ':' + QByteArray::number(quint64(status.st_ino));
    const auto hash = QCryptographicHash::hash(folder, QCryptographicHash::Sha1);
    return "vistaloom-" + hash.toHex().left(12).toStdString() + (role == "instance" ? "" : "-" + role);
}

/// Goes through the open folder, because a socket's address has room for only a short path.
sockaddr_un SocketAddress(int folder, const std::string& name) {
    sockaddr_un address{AF_UNIX};
    std::snprintf(address.sun_path, sizeof address.sun_path, "/proc/self/fd/%d/%s", folder, name.c_str());
    return address;
}

/// Where the starts that wait for the same program meet: a socket in the abstract namespace, named by the data folder
/// itself and by the user. It needs no folder that may be written, as a data folder of mode 555 without a runtime
/// folder has none, and goes with the process that holds it, however that ends. The name is no lock against another
/// user, who could take it first: that one's socket is refused, and each start then waits alone.
struct MeetingPlace {
    explicit MeetingPlace(const std::string& name) {
        const std::string owned = name + '-' + std::to_string(geteuid());
        std::memcpy(address.sun_path + 1, owned.data(), std::min(owned.size(), sizeof address.sun_path - 1));
        length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::min(owned.size(), sizeof address.sun_path - 1));
    }
    const sockaddr* Address() const { return reinterpret_cast<const sockaddr*>(&address); }

    sockaddr_un address{AF_UNIX};
    socklen_t length = 0;
};

/// Where an instance's socket may lie: where its record says, where this environment would put it, and in the data
/// folder, where an instance puts it whose environment has no runtime folder to write.
/// `isRecorded` tells whether the first is the record's.
std::vector<fs::path> SocketCandidates(const FileDescriptor& data, const fs::path& dataPath, const std::string& role,
                                       bool& isRecorded) {
    std::vector<fs::path> candidates;
    if (const FileDescriptor record(
            openat(data.Get(), (role + ".socket").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        record) {
        std::array<char, 4096> text{};
        if (const ssize_t size = read(record.Get(), text.data(), text.size() - 1); size > 0)
            candidates.emplace_back(std::string(text.data(), size));
    }
    isRecorded = !candidates.empty() && candidates.front().is_absolute() && candidates.front().has_filename();
    for (const fs::path& folder : {SingleInstance::SocketFolder(), dataPath})
        if (const fs::path socket = folder / SocketName(data, role);
            std::ranges::find(candidates, socket) == candidates.end())
            candidates.push_back(socket);
    std::erase_if(candidates, [](const fs::path& path) { return !path.is_absolute() || !path.has_filename(); });
    return candidates;
}

/// Bytes of what the instances lock, which each holds under a read lock by a byte lock, apart from the lock that makes
/// it the instance: the first while it runs and is not closing, the second from its lock on until its end, which tells
/// Vistaloom from another program that may hold the lock.
constexpr off_t runningByte = 0;
constexpr off_t vistaloomByte = 1;

struct flock ByteOf(off_t byte, short type) {
    struct flock range{};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = byte;
    range.l_len = 1;
    return range;
}

/// Whether another open file holds `byte` of the one that `lock` is open on under a read lock.
bool IsByteHeld(int lock, off_t byte) {
    struct flock probe = ByteOf(byte, F_WRLCK);
    return fcntl(lock, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_RDLCK;
}

/// The process that holds the whole-file lock on what `lock` is open on, as the kernel lists it; nothing where it
/// cannot be told.
std::optional<pid_t> LockHolder(int lock) {
    struct stat status{};
    if (fstat(lock, &status) != 0)
        return std::nullopt;
    // As "1: FLOCK  ADVISORY  WRITE 1234 00:2d:5678 0 EOF", its device in hexadecimal; a waiter's has "->" first.
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, advisory, access, where;
        long process = 0;
        if (!(fields >> number >> kind >> advisory >> access >> process >> where) || kind != "FLOCK")
            continue;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(where.c_str(), "%x:%x:%llu", &major, &minor, &inode) == 3 && major == ::major(status.st_dev) &&
            minor == ::minor(status.st_dev) && inode == status.st_ino && process > 0)
            return pid_t(process);
    }
    return std::nullopt;
}

/// Marks what HandOver() does as waiting on the disk, for as long as it lasts.
class OnTheDisk {
public:
    explicit OnTheDisk(std::atomic<std::chrono::steady_clock::rep>& since) : since(since) { Begin(); }
    ~OnTheDisk() { since = 0; }
    OnTheDisk(const OnTheDisk&) = delete;
    OnTheDisk& operator=(const OnTheDisk&) = delete;

    /// Waits on no disk until the result goes, as while the running process is asked, and then on it afresh.
    [[nodiscard]] auto Away() {
        since = 0;
        return qScopeGuard([this] { Begin(); });
    }

private:
    void Begin() { since = std::max<std::chrono::steady_clock::rep>(1, Clock::now().time_since_epoch().count()); }

    using Clock = std::chrono::steady_clock;
    std::atomic<Clock::rep>& since;
};

FileDescriptor NewSocket(int flags = 0) {
    return FileDescriptor(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | flags, 0));
}

/// Connects to the socket at `path`, through its open folder. Nothing where none listens there.
FileDescriptor Connect(const fs::path& path) {
    const FileDescriptor folder(open(path.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    FileDescriptor connection = NewSocket();
    const auto address = SocketAddress(folder.Get(), path.filename());
    if (!folder || ::connect(connection.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return {};
    return connection;
}

/// At least a millisecond: a socket without a limit waits for ever.
void LimitWaiting(int socket, std::chrono::nanoseconds limit) {
    using namespace std::chrono;
    const auto micro = std::max<microseconds>(milliseconds(1), ceil<microseconds>(limit));
    const timeval time{duration_cast<seconds>(micro).count(), (micro % seconds(1)).count()};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &time, sizeof time);
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &time, sizeof time);
}

std::optional<ucred> Peer(int socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 ? std::optional(peer) : std::nullopt;
}

bool IsSameUser(int socket) {
    const auto peer = Peer(socket);
    return peer && peer->uid == geteuid();
}

// A message is the folder and each argument, each ended by a zero byte. One byte in return acknowledges it.

bool Send(int socket, const Invocation& invocation) {
    std::string message = invocation.CurrentFolder.native() + '\0';
    for (const auto& argument : invocation.Arguments)
        message += argument + '\0';
    char answer = 0;
    return IsSameUser(socket) &&
           send(socket, message.data(), message.size(), MSG_NOSIGNAL) == ssize_t(message.size()) &&
           shutdown(socket, SHUT_WR) == 0 && read(socket, &answer, 1) == 1;
}

std::optional<Invocation> Receive(int socket) {
    std::string message;
    std::array<char, 16384> block;
    ssize_t count = 0;
    while (message.size() < maxMessageSize && (count = read(socket, block.data(), block.size())) > 0)
        message.append(block.data(), count);
    // A sender that has given up waiting cannot be answered, and has told the user so.
    if (count != 0 || !message.ends_with('\0') || send(socket, "", 1, MSG_NOSIGNAL) != 1)
        return std::nullopt;

    Invocation invocation{message.c_str()};
    for (auto start = message.find('\0') + 1; start < message.size(); start = message.find('\0', start) + 1)
        invocation.Arguments.emplace_back(message.c_str() + start);
    return invocation;
}

/// Runs `work` on the pool, after what was handed here before it has run. What an instance takes away from its folder
/// goes this way: the folder may lie on a share that has stopped answering, which must not hold the window, and the
/// order holds, so that its lock is let go of only once its names are gone and no later start's socket is removed.
void InTurn(std::function<void()> work) {
    struct Turns {
        std::mutex lock;
        std::deque<std::function<void()>> waiting;
        bool isRunning = false;
    };
    static auto* const turns = new Turns;
    const std::lock_guard held(turns->lock);
    turns->waiting.push_back(std::move(work));
    if (std::exchange(turns->isRunning, true))
        return;
    RunOnPool([] {
        for (;;) {
            std::function<void()> next;
            {
                const std::lock_guard held(turns->lock);
                if (turns->waiting.empty()) {
                    turns->isRunning = false;
                    return;
                }
                next = std::move(turns->waiting.front());
                turns->waiting.pop_front();
            }
            next();
        }
    });
}

} // namespace

SingleInstance::SingleInstance(std::string role)
    : role(std::move(role)), lockName(this->role + ".lock"), recordName(this->role + ".socket") {}

/// A folder that only this user can enter.
fs::path SingleInstance::SocketFolder() {
    const fs::path runtime = qgetenv("XDG_RUNTIME_DIR").toStdString();
    return runtime.is_absolute() && access(runtime.c_str(), W_OK) == 0 ? runtime : RealDataFolder();
}

std::optional<std::chrono::steady_clock::duration> SingleInstance::DiskWait() const {
    using Clock = std::chrono::steady_clock;
    const Clock::rep since = onTheDiskSince;
    if (since == 0)
        return std::nullopt;
    return Clock::now().time_since_epoch() - Clock::duration(since);
}

HandOverOutcome SingleInstance::HandOver(const Invocation& invocation) {
    using enum HandOverOutcome;
    OnTheDisk disk(onTheDiskSince);
    const auto unlockable = [this](LockFailureCause cause, const fs::path& path, int error) {
        failureCause = cause;
        failureCode = error;
        lockFailure = QString("%1: %2").arg(ToDisplayText(path), QString::fromLocal8Bit(std::strerror(error)));
        return Unlockable;
    };
    try {
        CreatePrivateFolder(AppFolders::LocalData());
    } catch (const FileError& error) {
        return unlockable(LockFailureCause::Making, error.Path(), error.Code());
    }
    const fs::path dataPath = RealDataFolder();
    data = FileDescriptor(open(dataPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!data)
        return unlockable(LockFailureCause::Locking, dataPath, errno);
    if (role != "instance") {
        socketName = SocketName(data, role);
        // Nothing of the meeting lies on a disk: what it waits for is the one that it meets.
        const auto away = disk.Away();
        return Meet(invocation);
    }
    // The program's lock is on the folder itself, which is one inode whatever path leads to it, a read-only mount of it
    // among them, and which no rename of the files in it replaces. Where the folder cannot be locked, as on a network
    // share, a lock file of its own serves: opened for writing where it may be, as such a share's lock wants, and else
    // only for reading.
    const auto openLockFile = [this] {
        FileDescriptor file(openat(data.Get(), lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!file && (errno == EROFS || errno == EACCES))
            file = FileDescriptor(openat(data.Get(), lockName.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        return file;
    };
    FileDescriptor lockFile(open(dataPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    isFolderLocked = static_cast<bool>(lockFile);
    if (!isFolderLocked)
        lockFile = openLockFile();
    const auto locked = [&] { return isFolderLocked ? dataPath : dataPath / lockName; };
    if (!lockFile)
        return unlockable(LockFailureCause::Locking, locked(), errno);

    // Whoever holds the lock is the instance. It may be just starting or just ending, so try for a while.
    std::optional<std::chrono::steady_clock::time_point> answerDue;
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (flock(lockFile.Get(), LOCK_EX | LOCK_NB) == 0) {
            // One that ended while this waited has taken its lock file away, and a later start may have made another.
            if (!isFolderLocked && !NamesFile(data, lockName, lockFile)) {
                if (lockFile = openLockFile(); !lockFile)
                    return unlockable(LockFailureCause::Locking, locked(), errno);
                continue;
            }
            folderPath = SocketFolder();
            socketName = SocketName(data, role);
            folder = FileDescriptor(open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            // Held as long as the lock: what tells a start that the holder is Vistaloom, closing or not.
            struct flock mark = ByteOf(vistaloomByte, F_RDLCK);
            fcntl(lockFile.Get(), F_OFD_SETLK, &mark);
            // One that cannot take later starts, as in a folder that may not be written, holds the data folder all
            // the same: the starts are told that it does not take them.
            lock = std::move(lockFile);
            Socket opened = OpenSocket(PlacesNow());
            listener = std::move(opened.Listener);
            running = std::move(opened.Running);
            return Instance;
        }
        // Only a lock that another holds means another instance: a lock that cannot be had at all, as on a share whose
        // lock manager does not answer, or one that such a share refuses to a file that may only be read, leaves this
        // start unable to tell.
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK && isFolderLocked) {
            // A file system that locks no folder locks none for any start: each takes the lock file then.
            isFolderLocked = false;
            if (lockFile = openLockFile(); !lockFile)
                return unlockable(LockFailureCause::Locking, locked(), errno);
            continue;
        }
        if (errno != EWOULDBLOCK)
            return unlockable(LockFailureCause::Locking, locked(), errno);
        bool isRecorded = false;
        const std::vector<fs::path> candidates = SocketCandidates(data, dataPath, role, isRecorded);
        recordedSocket = candidates.empty() ? fs::path() : candidates.front();
        socketAbsence = isRecorded ? SocketAbsence::Removed : SocketAbsence::NeverMade;
        for (const fs::path& socket : candidates) {
            const FileDescriptor connection = Connect(socket);
            if (!connection)
                continue;
            const auto away = disk.Away();
            const auto now = std::chrono::steady_clock::now();
            answerDue = answerDue.value_or(now + longestAnswer);
            LimitWaiting(connection.Get(), *answerDue - now);
            errno = 0;
            if (Send(connection.Get(), invocation))
                return HandedOver;
            // It holds the lock, and so the data folder, without taking the start. Once it goes on, it finds the
            // start withdrawn.
            if (errno == EAGAIN || std::chrono::steady_clock::now() >= *answerDue) {
                if (const auto peer = Peer(connection.Get()))
                    unanswering = peer->pid;
                return Unanswered;
            }
        }
        const auto away = disk.Away();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Held all the while, with nobody taking starts: its holder is closing, unless it says that it runs without a
    // socket, or is not Vistaloom at all. A second process beside it would write the same data folder.
    if (IsByteHeld(lockFile.Get(), runningByte)) {
        // Its record says where its socket lay: the folder may have gone with it.
        std::error_code unknown;
        if (socketAbsence == SocketAbsence::Removed && !fs::is_directory(recordedSocket.parent_path(), unknown))
            socketAbsence = SocketAbsence::FolderGone;
        return Unreachable;
    }
    if (IsByteHeld(lockFile.Get(), vistaloomByte))
        return Closing;
    unanswering = LockHolder(lockFile.Get());
    return HeldByAnother;
}

HandOverOutcome SingleInstance::Meet(const Invocation& invocation) {
    using enum HandOverOutcome;
    const MeetingPlace place(socketName);
    // The one that binds the name holds it; the others hand themselves to it. One that has bound it and not yet
    // listens refuses a connection a moment, as one does that has just let go of it.
    for (int attempt = 0; attempt < 200; ++attempt) {
        FileDescriptor own = NewSocket(SOCK_NONBLOCK);
        if (bind(own.Get(), place.Address(), place.length) == 0) {
            if (listen(own.Get(), SOMAXCONN) != 0)
                return Unreachable;
            listener = std::move(own);
            return Instance;
        }
        if (errno != EADDRINUSE)
            return Unreachable;
        if (const FileDescriptor connection = NewSocket();
            ::connect(connection.Get(), place.Address(), place.length) == 0) {
            LimitWaiting(connection.Get(), longestAnswer);
            if (Send(connection.Get(), invocation))
                return HandedOver;
            const auto peer = Peer(connection.Get());
            if (peer)
                unanswering = peer->pid;
            return peer && peer->uid != geteuid() ? HeldByAnother : Unanswered;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Unreachable;
}

SingleInstance::Socket SingleInstance::OpenSocket(const Places& places) {
    Socket opened;
    const auto address = SocketAddress(places.Folder, places.SocketName);
    // What a process that did not end cleanly left behind.
    unlink(address.sun_path);
    opened.Listener = NewSocket(SOCK_NONBLOCK);
    // Through an open file of its own, which closing lets go of.
    opened.Running =
        FileDescriptor(open(("/proc/self/fd/" + std::to_string(places.Lock)).c_str(), O_RDONLY | O_CLOEXEC));
    if (struct flock mark = ByteOf(runningByte, F_RDLCK);
        opened.Running && fcntl(opened.Running.Get(), F_OFD_SETLK, &mark) != 0)
        opened.Running = {};
    if (places.Folder < 0 ||
        bind(opened.Listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(opened.Listener.Get(), SOMAXCONN) != 0)
        opened.Listener = {};
    if (opened.Listener)
        RecordSocket(places);
    return opened;
}

SingleInstance::Places SingleInstance::PlacesNow() const {
    return {data.Get(), folder.Get(), lock.Get(), folderPath, socketName, recordName};
}

void SingleInstance::Resume() {
    if (!lock || listener || resumed)
        return;
    // After the close's turn has taken its socket away, and away from the window, as that does: the folders may lie
    // on a share that has stopped answering. They stay open until the end's turn, which comes after this one.
    resumed = std::make_shared<Socket>();
    InTurn([self = QPointer(this), opened = resumed, places = PlacesNow()] {
        *opened = OpenSocket(places);
        Dispatcher::Application().Post([self, opened] {
            // Closed again meanwhile, as when the question was asked again: the close's turn has taken it away.
            if (!self || self->resumed != opened)
                return;
            self->resumed = nullptr;
            self->running = std::move(opened->Running);
            self->listener = std::move(opened->Listener);
            self->Listen();
        });
    });
}

void SingleInstance::RecordSocket(const Places& places) {
    const std::string unfinished = places.RecordName + ".new";
    // Put in place whole, so that a start never reads half of it. A data folder that may not be written has none,
    // and a start from another environment then looks where its own would be. Not through the commit routine: the
    // record is no user's file and no store, it lives only while this program runs and goes at its close, and one lost
    // to a crash costs a start no more than a look in the next place; the routine's flush to the disk would make every
    // start wait on it.
    const std::string path = (places.FolderPath / places.SocketName).native();
    if (const FileDescriptor record(
            openat(places.Data, unfinished.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
        !record || write(record.Get(), path.data(), path.size()) != ssize_t(path.size()) ||
        renameat(places.Data, unfinished.c_str(), places.Data, places.RecordName.c_str()) != 0)
        unlinkat(places.Data, unfinished.c_str(), 0);
}

void SingleInstance::Listen() {
    if (!listener)
        return;
    auto created = std::make_unique<QSocketNotifier>(listener.Get(), QSocketNotifier::Read);
    connect(created.get(), &QSocketNotifier::activated, this, &SingleInstance::Accept);
    notifier = std::move(created);
}

void SingleInstance::Close() {
    notifier.reset();
    // Even closing a file there can wait for the share. A resumption whose turn has come before this one has opened
    // what this one takes away.
    InTurn([data = data.Get(), folder = folder.Get(), running = std::make_shared<FileDescriptor>(std::move(running)),
            isListening = listener && folder, resumed = std::exchange(resumed, nullptr), record = recordName,
            socket = socketName] {
        *running = {};
        const bool wasResumed = resumed && resumed->Listener;
        if (resumed)
            *resumed = {};
        if (isListening || wasResumed) {
            unlinkat(data, record.c_str(), 0);
            unlinkat(folder, socket.c_str(), 0);
        }
    });
    listener = {};
}

void SingleInstance::End() {
    Close();
    // Taken away while it is held, so that no start can hold a lock file that has no name. The folders stay open until
    // then.
    InTurn([data = std::make_shared<FileDescriptor>(std::move(data)),
            folder = std::make_shared<FileDescriptor>(std::move(folder)),
            lock = std::make_shared<FileDescriptor>(std::move(lock)), isNamed = !isFolderLocked, name = lockName] {
        if (*lock && isNamed)
            unlinkat(data->Get(), name.c_str(), 0);
    });
}

SingleInstance::~SingleInstance() {
    End();
}

void SingleInstance::Accept() {
    FileDescriptor connection(accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!connection || !IsSameUser(connection.Get()))
        return;
    LimitWaiting(connection.Get(), std::chrono::seconds(10));
    RunOnPool([self = QPointer(this), connection = std::move(connection)] {
        if (auto invocation = Receive(connection.Get()))
            Dispatcher::Application().Post([self, invocation] {
                if (self)
                    Q_EMIT self->Invoked(*invocation);
            });
    });
}

} // namespace Vistaloom
