// One process serves all windows: a later start hands its arguments to the running one and ends. What makes a process
// the one is a lock on the data folder itself, which every start shares whatever its environment says and whatever path
// leads it there, a read-only one among them; its socket lies
// in the runtime folder of the environment that it started in, and a record in the data folder says where, for a start
// from another environment (ssh, su, cron) to find. Interface thread.
#pragma once

#include "Platform/File.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <optional>
#include <vector>

#include <sys/types.h>

namespace Vistaloom {

/// How the program was started.
struct Invocation {
    std::filesystem::path CurrentFolder;
    /// Without the program's name.
    std::vector<std::string> Arguments;

    bool operator==(const Invocation&) const = default;
};

enum class HandOverOutcome {
    /// A running process has taken the invocation.
    HandedOver,
    /// This one is the instance from now on, or works alone where the folder of sockets cannot be used.
    Instance,
    /// A running process holds the data folder and does not answer, as one that was stopped does not. A second
    /// process beside it would save over what it saves, so this one is not to start.
    Unanswered,
    /// A running process holds the data folder and takes no more starts, as it is closing: it finishes what it had
    /// begun, such as a copy, and saves. This one is not to start beside it.
    Closing,
    /// A running process holds the data folder but has no socket to take starts, as happens where the folder of
    /// sockets may not be written. This one is not to start beside it.
    Unreachable,
    /// The data folder could not be locked, as on a network share whose lock manager does not answer, or could not be
    /// made: this one cannot tell whether another runs on it, and is not to start. LockFailure() says why, and
    /// FailureCause() what of.
    Unlockable,
    /// Another program than Vistaloom holds the lock on the data folder, as a backup tool or a script may. This one is
    /// not to start beside it. UnansweringInstance() is that program, when it can be told.
    HeldByAnother,
};

/// What a start that could not lock the data folder could not do, for advice that fits.
enum class LockFailureCause {
    /// The folder could not be made, as where its parent may not be written, or on a full or read-only disk.
    Making,
    /// The folder is there but could not be locked, as on a share whose lock manager does not answer, or on a
    /// read-only one whose locks need a file that may be written.
    Locking,
};

/// Why a running process that holds the data folder has no socket that a start reaches.
enum class SocketAbsence {
    /// Its socket was never made, as in a folder that may not be written.
    NeverMade,
    /// The folder in which it lay has gone since it started, as a runtime folder does at a logout.
    FolderGone,
    /// Its folder is there, but its socket has been removed from it.
    Removed,
};

class SingleInstance : public QObject {
    Q_OBJECT

public:
    /// One role for each data folder: "instance" is the program's, and a start that waits for it has one of its own,
    /// whose starts meet on a socket that needs no folder to lie in.
    explicit SingleInstance(std::string role = "instance");
    /// Ends, if it has not.
    ~SingleInstance() override;

    /// It needs no application object, so a second start ends at once. A running process that does not answer, or
    /// that is closing, is waited for a second or two.
    HandOverOutcome HandOver(const Invocation& invocation);
    /// The process that did not answer, when it is known.
    std::optional<pid_t> UnansweringInstance() const { return unanswering; }
    /// Why the data folder could not be locked, for people: its path and the system's reason.
    const QString& LockFailure() const { return lockFailure; }
    LockFailureCause FailureCause() const { return failureCause; }
    /// The system's reason, as an errno value.
    int FailureCode() const { return failureCode; }
    /// For an Unreachable outcome: why no socket took the start, and where the one lay that the instance recorded, or
    /// where it would lie, in this environment's folder of sockets, when it recorded none.
    SocketAbsence WhySocketless() const { return socketAbsence; }
    const std::filesystem::path& RecordedSocket() const { return recordedSocket; }
    /// Where the socket of an instance started in this environment lies.
    static std::filesystem::path SocketFolder();
    /// How long HandOver(), running on another thread, has been waiting on the data folder's disk, as on a share that
    /// does not answer; nothing while it waits on none, as for an answer of the running process. Any thread.
    std::optional<std::chrono::steady_clock::duration> DiskWait() const;

    /// Begins to take later starts, once there is an application object.
    void Listen();
    /// Takes no more starts, as this one is about to end. The next start waits for the end.
    void Close();
    /// Takes starts again after Close(), as when the close was not agreed to.
    void Resume();
    /// Lets the next start become the instance, once everything that it is to read has been saved. Nothing of this
    /// one is left in the folder.
    void End();

Q_SIGNALS:
    void Invoked(const Vistaloom::Invocation& invocation);

private:
    /// What the socket's work uses, apart from the object, so that it can be done on the pool.
    struct Places {
        int Data = -1;
        int Folder = -1;
        int Lock = -1;
        std::filesystem::path FolderPath;
        std::string SocketName;
        std::string RecordName;
    };
    /// What marks this one as running, and the socket that takes later starts.
    struct Socket {
        FileDescriptor Listener;
        FileDescriptor Running;
    };

    void Accept();
    /// For a role other than the program's: makes this the one that the others of the role hand themselves to, or
    /// hands the invocation to that one. Unanswered where that one does not answer, HeldByAnother where another user
    /// holds the name, and Unreachable where no socket can be had.
    HandOverOutcome Meet(const Invocation& invocation);
    Places PlacesNow() const;
    /// Marks this one as running and opens its socket, as far as they can be had. Any thread.
    static Socket OpenSocket(const Places& places);
    /// Tells later starts, from any environment, where the socket lies. Any thread.
    static void RecordSocket(const Places& places);

    const std::string role;
    /// In the data folder. Never written: it holds nothing, and its open inode is what the instances lock.
    const std::string lockName;
    /// In the data folder: the path of the instance's socket.
    const std::string recordName;
    /// The data folder, which the lock guards.
    FileDescriptor data;
    /// Where this instance's socket lies.
    FileDescriptor folder;
    std::filesystem::path folderPath;
    /// Found once, as it becomes the instance: finding it asks the data folder, which may lie on a share that has
    /// stopped answering by the time the window closes.
    std::string socketName;
    FileDescriptor lock;
    /// What is locked is the folder itself. A lock file serves only where the folder cannot be locked, as on a
    /// network share.
    bool isFolderLocked = false;
    /// Holds a byte lock while this instance runs and is not closing, so that a start that finds no socket can tell
    /// the one from the other.
    FileDescriptor running;
    FileDescriptor listener;
    std::unique_ptr<QObject> notifier;
    std::optional<pid_t> unanswering;
    QString lockFailure;
    LockFailureCause failureCause = LockFailureCause::Locking;
    int failureCode = 0;
    SocketAbsence socketAbsence = SocketAbsence::NeverMade;
    std::filesystem::path recordedSocket;
    /// Since when HandOver() has waited on the disk, in ticks of the steady clock; 0 while it does not.
    std::atomic<std::chrono::steady_clock::rep> onTheDiskSince = 0;
    /// What a resumption opens on the pool, until the interface thread takes it; a close meanwhile takes it away.
    std::shared_ptr<Socket> resumed;
};

} // namespace Vistaloom
