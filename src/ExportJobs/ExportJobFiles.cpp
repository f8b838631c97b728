#include "ExportJobs/ExportJobFiles.h"

#include "ExportEngine/ExportCommonMessages.h"
#include "Storage/CustomFile.h"

#include <sys/stat.h>

namespace Vistaloom::ExportJobFiles {

namespace {

std::optional<struct stat> StatusOf(const std::filesystem::path& path) {
    struct stat status{};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return status;
}

} // namespace

bool Exists(const std::filesystem::path& path) {
    struct stat status{};
    return ::lstat(path.c_str(), &status) == 0;
}

bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    const auto first = StatusOf(a);
    const auto second = StatusOf(b);
    return first && second && first->st_dev == second->st_dev && first->st_ino == second->st_ino;
}

QString OutputWrite::Reason() const {
    if (!Failure)
        return {};
    if (IsSourceFolderFailure)
        return ExportCommonMessages::SourceFolderFailureReason(*Failure);
    return IsNewFile ? ExportCommonMessages::NewFileWriteFailureReason(*Failure)
                     : ExportCommonMessages::WriteFailureReason(*Failure);
}

OutputWrite WriteOutput(const std::filesystem::path& target, const std::function<void()>& write,
                        const std::filesystem::path& source) {
    const bool isNew = !Exists(target);
    try {
        write();
        return {std::nullopt, isNew};
    } catch (const FileError& error) {
        return {error, isNew, source.has_parent_path() && error.Path() == source.parent_path()};
    }
}

PendingInputs::PendingInputs(std::span<const std::shared_ptr<CustomFile>> inputs) {
    identities.reserve(inputs.size());
    for (const auto& input : inputs) {
        const auto status = input && input->File() ? StatusOf(input->File()->Path()) : std::nullopt;
        identities.push_back(status ? Identity{status->st_dev, status->st_ino, true} : Identity{0, 0, false});
    }
}

void PendingInputs::Reach(std::size_t index) {
    if (index < identities.size())
        identities[index].IsPending = false;
}

bool PendingInputs::IsPending(const std::filesystem::path& target) const {
    const auto status = StatusOf(target);
    if (!status)
        return false;
    return std::ranges::any_of(identities, [&](const Identity& identity) {
        return identity.IsPending && identity.Device == status->st_dev && identity.Inode == status->st_ino;
    });
}

} // namespace Vistaloom::ExportJobFiles
