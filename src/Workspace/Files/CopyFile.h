#pragma once

// Copying a file so that the copy appears whole or not at all. These block, and throw FileError or OperationCanceled.

#include "Platform/Cancellation.h"
#include "Platform/File.h"

#include <filesystem>
#include <memory>

namespace Vistaloom {

class FileCommit;

enum class CopiedFileMode {
    /// A copy that its owner can change, as a duplicate is made to be.
    Writable,
    /// Exactly the original's, as a move keeps it.
    AsOriginal,
};

/// A new file gets the permissions, the modification time and the user's extended attributes of the original.
void CopyFile(const std::filesystem::path& from, const std::filesystem::path& to, NameCollisionOption collision,
              const CancellationToken& cancellation = {}, CopiedFileMode mode = CopiedFileMode::Writable);
/// The same copy, whole in the commit's hidden file and not yet in its place: for a job that commits many at once.
std::unique_ptr<FileCommit> CopyIntoCommit(const std::filesystem::path& from, const std::filesystem::path& to,
                                           NameCollisionOption collision, const CancellationToken& cancellation = {},
                                           CopiedFileMode mode = CopiedFileMode::Writable);

/// Calls `create` with `wanted`, then with "name (2).ext" and so on, until it no longer fails because the name is
/// taken. Gives the path that it took.
std::filesystem::path CreateUnderFreeName(const std::filesystem::path& wanted,
                                          const std::function<void(const std::filesystem::path&)>& create);

/// `prefix`, the local time to the millisecond, and `extension`.
std::string TimeStampedName(std::string_view prefix, std::string_view extension);

} // namespace Vistaloom
