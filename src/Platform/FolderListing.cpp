/*
 * Reads a folder's entries in one pass and sorts them into files and subfolders by type, asking
 * the system only where the entry itself does not settle it. A failure at the start or midway
 * yields a listing without names, whose outcome tells a folder that is not there from other
 * errors.
 */
#include "Platform/FolderListing.h"

#include <cerrno>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace Vistaloom {
namespace {

unsigned char TypeOf(DIR* directory, const char* name, int flags) {
    struct stat status{};
    // A link that leads nowhere fails here when followed and stays DT_UNKNOWN, so ListFolder()
    // puts it in neither list.
    return ::fstatat(::dirfd(directory), name, &status, flags) == 0 ? IFTODT(status.st_mode) : DT_UNKNOWN;
}

FolderListing FailedListing(int error) {
    FolderListing listing;
    if (error == ENOENT || error == ENOTDIR)
        listing.Result = FolderListing::Outcome::NotFound;
    return listing;
}

} // namespace

FolderListing ListFolder(const std::filesystem::path& folder, const std::function<bool(std::string_view)>& acceptFile,
                         bool withHiddenFolders) {
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(folder.c_str()), ::closedir);
    if (!directory)
        return FailedListing(errno);

    FolderListing listing;
    for (;;) {
        // readdir() returns null both at the end and on failure, and leaves errno alone at the
        // end, so only a cleared errno tells the two apart below.
        errno = 0;
        const dirent* entry = ::readdir(directory.get());
        if (!entry)
            break;

        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN)
            type = TypeOf(directory.get(), entry->d_name, AT_SYMLINK_NOFOLLOW);
        // Noted before the type is replaced by the target's, as a linked folder is listed with
        // both facts.
        const bool isLink = type == DT_LNK;
        if (isLink)
            type = TypeOf(directory.get(), entry->d_name, 0);

        const std::string_view name = entry->d_name;
        if (type == DT_REG && acceptFile(name))
            listing.Files.emplace_back(name);
        else if (type == DT_DIR && name != "." && name != ".." && (withHiddenFolders || !IsHiddenName(name)))
            listing.Subfolders.push_back({std::string(name), isLink});
    }
    // Half a listing would read as if the other files had been deleted.
    if (errno != 0)
        return FailedListing(errno);

    listing.Result = FolderListing::Outcome::Read;
    return listing;
}

int FolderReadError(const std::filesystem::path& folder) {
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(folder.c_str()), ::closedir);
    return directory ? 0 : errno;
}

} // namespace Vistaloom
