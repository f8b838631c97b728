#pragma once

#include "Platform/AsyncLock.h"
#include "Platform/JsonForward.h"

#include <QObject>

#include <filesystem>

namespace Vistaloom {

/// The base of everything that keeps its data in one JSON file. It loads once, on first use, and saves atomically,
/// however many requests come during a write costing one more. No file is lost to it:
///  - one that cannot be parsed gives the defaults, but is first copied to "<name>.bak";
///  - one that exists but cannot be read blocks saving, until a retry succeeds or the user agrees to overwrite it.
///
/// Interface thread; reading, parsing and writing happen on the pool.
class JsonStore : public QObject {
    Q_OBJECT

public:
    /// Completes when the store is loaded or blocked.
    Task<> EnsureLoaded();
    bool HasLoaded() const { return state == State::Loaded; }

    bool IsSavingBlocked() const { return state == State::Blocked; }
    const std::filesystem::path& FilePath() const { return path; }
    /// Reads the file again, and tells whether saving now works.
    Task<bool> TryUnblock();
    /// Reads the file again; if that fails, goes on with what is in memory, which the next save writes.
    Task<> ForceUnblock();

    /// Also true again after a write has failed.
    bool NeedsSaving() const { return needsSaving; }
    bool NeedsSavingOrIsSaving() const { return needsSaving || isSaving; }
    /// Waits for a write that is running and writes what has changed since. Tells whether the file then holds
    /// everything that had changed before the call.
    Task<bool> SaveIfNeeded();

Q_SIGNALS:
    void IsSavingBlockedChanged();
    /// Raised once, with or without data from the file.
    void Loaded();

protected:
    /// Puts parsed data in force, on the interface thread.
    using ApplyStep = std::function<void()>;
    /// Runs on the pool, so it must not touch the store. Throws JsonError.
    using Parser = std::function<ApplyStep(const Json&)>;
    /// Holds a snapshot of the data, and runs on the pool.
    using Serializer = std::function<Json()>;

    /// A relative path is in the local data folder.
    explicit JsonStore(const std::filesystem::path& file);

    void MarkNeedsSaving() { needsSaving = true; }

    /// Not used for a file that holds only null.
    virtual Parser GetParser() = 0;
    /// Only one save runs at a time, and never before the store has loaded.
    virtual Task<Serializer> PrepareSave() = 0;
    /// Called once the new file is in place: the time to let go of what only the old one referred to.
    virtual Task<> FinishSave() { return {}; }

private:
    enum class State { NotLoaded, Blocked, Loaded };
    enum class LoadMode { FirstUse, Retry, Force };

    Task<> Load(LoadMode mode);
    /// False when there is a file whose content could be neither used nor kept.
    Task<bool> Read();
    Task<bool> Write();

    const std::filesystem::path path;
    AsyncLock fileLock;
    State state = State::NotLoaded;
    bool needsSaving = false;
    bool isSaving = false;
    bool isFileUnreadable = false;
};

} // namespace Vistaloom
