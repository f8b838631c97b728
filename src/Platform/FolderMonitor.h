#pragma once

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

namespace Vistaloom {

/// Something that happened to one name in a watched folder.
struct FolderChange {
    /// `Written` comes when the writer closes the file; `Touched` is a change of its dates or permissions.
    enum class Kind { Created, Deleted, Written, Touched, MovedFrom, MovedTo };

    Kind What = Kind::Written;
    std::string Name;
    bool IsFolder = false;
    /// The two halves of one rename carry the same number.
    std::uint32_t Move = 0;
};

/// What happened in a watched folder, oldest first.
struct FolderJournal {
    std::vector<FolderChange> Changes;
    /// Changes were missed, or the folder itself went away: anything in it may differ.
    bool IsIncomplete = false;

    bool IsEmpty() const { return Changes.empty() && !IsIncomplete; }
};

class FolderWatch;

/// Change notification for any number of folders, through one inotify instance that is opened for the first watch.
/// Lives on the interface thread; its watches may be used on any thread and may outlive it.
class FolderMonitor : public QObject {
    Q_OBJECT

public:
    FolderMonitor();
    ~FolderMonitor() override;

    /// A watch that records nothing until it is started.
    std::shared_ptr<FolderWatch> CreateWatch(std::filesystem::path folder);

Q_SIGNALS:
    /// The journal of at least one watch has grown. Changes that `TakeJournal` came upon first are not announced.
    void Changed();

private:
    friend class FolderWatch;
    struct Instance;

    std::shared_ptr<Instance> instance;
    std::unique_ptr<QSocketNotifier> notifier;
};

/// Keeps the journal of one folder (not of its subfolders) for as long as it lives. Thread-safe.
class FolderWatch {
public:
    FolderWatch(std::shared_ptr<FolderMonitor::Instance> instance, std::filesystem::path folder);
    ~FolderWatch();
    Q_DISABLE_COPY_MOVE(FolderWatch)

    /// Starts recording, or moves over to the folder that now has this path. Call it before listing the folder, so
    /// that no change falls between the two. Blocks, so it belongs on a worker. False when the folder cannot be
    /// watched.
    bool Start();

    bool HasChanges() const;
    /// All that has happened up to this moment, both halves of a rename included. For a worker.
    FolderJournal TakeJournal();

private:
    friend struct FolderMonitor::Instance;

    const std::shared_ptr<FolderMonitor::Instance> instance;
    const std::filesystem::path folder;
    // Guarded by the instance's mutex.
    int descriptor = -1;
    FolderJournal journal;
};

} // namespace Vistaloom
