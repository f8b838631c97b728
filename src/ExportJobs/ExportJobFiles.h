// What the file jobs know of the disk around their outputs. Blocking, but each look is one stat: any thread.
#pragma once

#include "Platform/File.h"
#include "Platform/FileError.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Vistaloom {

class CustomFile;

namespace ExportJobFiles {

/// Anything under the name, a dangling link included. A failed look counts as nothing: the commit, which refuses to
/// replace unasked, has the last word.
bool Exists(const std::filesystem::path& path);

/// How the write of an output went.
struct OutputWrite {
    std::optional<FileError> Failure;
    /// Nothing was under the output's name before.
    bool IsNewFile = false;
    /// What refused is the folder that a move was to take its input out of.
    bool IsSourceFolderFailure = false;

    /// Why it failed, for the end of its message: a file that was there refuses for itself, a new one only as its
    /// folder does, and an input that cannot leave its folder as that folder does.
    QString Reason() const;
};

/// Runs `write`, which writes `target` or throws FileError, and tells how it went. A failure that names the folder of
/// `source`, the input, is that folder's, which only refuses a move. Blocks as long as `write` does.
OutputWrite WriteOutput(const std::filesystem::path& target, const std::function<void()>& write,
                        const std::filesystem::path& source = {});

/// What a job knows of an output's place before it writes there.
struct TargetLook {
    /// Anything under the name, a dangling link included.
    bool Exists = false;
    /// The file there, through its links, which is the file that a commit replaces.
    std::optional<FileStatus> Status;
    /// The output is its own input, under any name.
    bool IsInputItself = false;
};
TargetLook LookAt(const std::filesystem::path& target, const std::filesystem::path& source);

/// The inputs that a run has not yet reached, by identity, so that an output never takes the place of one of them.
/// Made on the pool, as it looks at each input; asked in memory.
class PendingInputs {
public:
    PendingInputs() = default;
    /// An empty path is an input without a file.
    explicit PendingInputs(const std::vector<std::filesystem::path>& inputs);
    /// The input at `index` is in hand or done.
    void Reach(std::size_t index);
    bool IsPending(const std::optional<FileStatus>& target) const;

private:
    struct Identity {
        FileStatus Status;
        bool IsPending;
    };
    std::vector<Identity> identities;
};

/// The paths of the inputs' files, an empty one where an input has none: for PendingInputs.
std::vector<std::filesystem::path> InputPaths(std::span<const std::shared_ptr<CustomFile>> inputs);

} // namespace ExportJobFiles

} // namespace Vistaloom
