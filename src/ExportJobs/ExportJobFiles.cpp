/*
 * Looks at what lies at an output's place, runs the write and sorts its failure by who refused:
 * the old file, the new file's folder or the input's folder. Inputs still to be read are matched
 * by file identity, not by path, so a link or another spelling is recognised too. InputPaths and
 * PendingInputs share the inputs' positions, which Reach relies on.
 */
#include "ExportJobs/ExportJobFiles.h"

#include "ExportEngine/ExportCommonMessages.h"
#include "Storage/CustomFile.h"

#include <sys/stat.h>

namespace Vistaloom::ExportJobFiles {

bool Exists(const std::filesystem::path& path) {
    struct stat status{};
    return ::lstat(path.c_str(), &status) == 0;
}

QString OutputWrite::Reason() const {
    if (!Failure)
        return {};
    // Tested before IsNewFile, which may be set as well and would blame the output's folder.
    if (IsSourceFolderFailure)
        return ExportCommonMessages::SourceFolderFailureReason(*Failure);
    return IsNewFile ? ExportCommonMessages::NewFileWriteFailureReason(*Failure)
                     : ExportCommonMessages::OutputWriteFailureReason(*Failure);
}

OutputWrite WriteOutput(const std::filesystem::path& target, const std::function<void()>& write,
                        const std::filesystem::path& source) {
    // Asked before the write, which may itself create the target.
    const bool isNew = !Exists(target);
    try {
        write();
        return {std::nullopt, isNew};
    } catch (const FileError& error) {
        // Without a source, an error with an empty path would otherwise equal the empty parent.
        return {error, isNew, source.has_parent_path() && error.Path() == source.parent_path()};
    }
}

TargetLook LookAt(const std::filesystem::path& target, const std::filesystem::path& source) {
    TargetLook look{.Exists = Exists(target), .Status = TryGetFileStatus(target)};
    const auto input = look.Status ? TryGetFileStatus(source) : std::nullopt;
    look.IsInputItself = input && input->IsSameItem(*look.Status);
    return look;
}

PendingInputs::PendingInputs(const std::vector<std::filesystem::path>& inputs) {
    identities.reserve(inputs.size());
    for (const auto& input : inputs) {
        const auto status = input.empty() ? std::nullopt : TryGetFileStatus(input);
        // A failed look still takes its slot, so indexes stay aligned, but is never pending: its
        // blank status matches nothing.
        identities.push_back({status.value_or(FileStatus{}), status.has_value()});
    }
}

void PendingInputs::Reach(std::size_t index) {
    if (index < identities.size())
        identities[index].IsPending = false;
}

bool PendingInputs::IsPending(const std::optional<FileStatus>& target) const {
    // For inputs a, b, a, Reach(0) leaves a pending through index 2.
    return target && std::ranges::any_of(identities, [&](const Identity& identity) {
               return identity.IsPending && identity.Status.IsSameItem(*target);
           });
}

std::vector<std::filesystem::path> InputPaths(std::span<const std::shared_ptr<CustomFile>> inputs) {
    std::vector<std::filesystem::path> paths;
    for (const auto& input : inputs)
        paths.push_back(input && input->File() ? input->File()->Path() : std::filesystem::path());
    return paths;
}

} // namespace Vistaloom::ExportJobFiles
