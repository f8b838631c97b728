// One process serves all windows: a later start hands its arguments to the running one and ends. What makes a process
// the one is a lock in the data folder itself, which every start shares whatever its environment says; its socket lies
// in the runtime folder of the environment that it started in, and a record in the data folder says where, for a start
// from another environment (ssh, su, cron) to find. Interface thread.
#pragma once

#include "Platform/File.h"

#include <QObject>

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
    /// made: this one cannot tell whether another runs on it, and is not to start. LockFailure() says why.
    Unlockable,
};

class SingleInstance : public QObject {
    Q_OBJECT

public:
    /// One role for each data folder: "instance" is the program's, and a start that waits for it has one of its own.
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
    /// Where the socket of an instance started in this environment lies.
    static std::filesystem::path SocketFolder();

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
    /// What is locked is the folder itself, as no lock file could be made there.
    bool isFolderLocked = false;
    /// Holds a byte lock while this instance runs and is not closing, so that a start that finds no socket can tell
    /// the one from the other.
    FileDescriptor running;
    FileDescriptor listener;
    std::unique_ptr<QObject> notifier;
    std::optional<pid_t> unanswering;
    QString lockFailure;
    /// What a resumption opens on the pool, until the interface thread takes it; a close meanwhile takes it away.
    std::shared_ptr<Socket> resumed;
};

} // namespace Vistaloom
