/*
 * Builds an exception from an errno value and a path, sorts the code into a coarse kind and words
 * it for people. what() and Reason() share the text of Describe(), while Sentence() replaces it
 * for the NotFound kind.
 */
#include "Platform/FileError.h"

#include <system_error>

namespace Vistaloom {
namespace {

std::string Describe(int code) {
    return code == FileError::NotRegularFileCode ? "Not a regular file" : std::generic_category().message(code);
}

} // namespace

// The base is initialised before the members, so the message reads the path before it is moved
// from.
FileError::FileError(int code, std::filesystem::path path)
    : std::runtime_error(path.native() + ": " + Describe(code)), code(code), path(std::move(path)) {}

FileErrorKind FileError::Kind() const {
    switch (code) {
    case ENOENT:
    case ENOTDIR: return FileErrorKind::NotFound;
    case EACCES:
    case EPERM:
    case EROFS: return FileErrorKind::AccessDenied;
    case EEXIST:
    case ENOTEMPTY: return FileErrorKind::AlreadyExists;
    case ENOSPC:
    case EDQUOT: return FileErrorKind::DiskFull;
    case EISDIR:
    case NotRegularFileCode: return FileErrorKind::NotRegularFile;
    case EFBIG: return FileErrorKind::TooLarge;
    // EBUSY, for one, matches no case above and becomes Busy here.
    default: return ErrorHelper::IsFileInUseError(code) ? FileErrorKind::Busy : FileErrorKind::Other;
    }
}

QString FileError::Reason() const {
    return QString::fromStdString(Describe(code));
}

QString FileError::Sentence() const {
    return Kind() == FileErrorKind::NotFound ? QStringLiteral("The file or folder could not be found.")
                                             : Reason() + '.';
}

bool ErrorHelper::IsFileInUseError(int code) {
    return code == EBUSY || code == EAGAIN || code == ETXTBSY;
}

} // namespace Vistaloom
