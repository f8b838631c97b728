// The texts that the jobs which change files show for a file that cannot be changed, and for why a write or a move
// failed.
#pragma once

#include "Platform/FileError.h"

#include <QString>

namespace Vistaloom::ExportCommonMessages {

inline const QString ReadOnlyFileErrorMessage =
    "The file cannot be changed: the file, its folder or its file system is read-only. To change it, allow writing "
    "to it, or copy it to a folder that you can write to and open it there.";
inline const QString ReadOnlyFileMultipleErrorMessage =
    "One or more files cannot be changed: a file, its folder or its file system is read-only. To change them, allow "
    "writing to them, or copy them to a folder that you can write to and open them there.";
inline const QString ReadOnlyFolderErrorMessage =
    "The folder cannot be written to: the folder or its file system is read-only. To save the file there, allow "
    "writing to the folder, or choose another one.";
inline const QString ReadOnlySourceFolderErrorMessage =
    "The file cannot be removed from its folder: the folder or its file system is read-only. To move the file, allow "
    "writing to its folder, or copy it instead.";
inline const QString DiskFullErrorMessage =
    "The disk is full. To write the file, make room on the disk, or choose a folder on another disk.";
inline const QString NameTooLongErrorMessage =
    "The name is too long for the file system. To write the file, give it a shorter name, or shorten its naming "
    "pattern.";
inline const QString PendingInputErrorMessage =
    "Its new name is that of a file still to be handled, which it would replace.";

/// The sentence that follows a failure's own, saying why the file could not be written.
inline QString WriteFailureReason(const FileError& error) {
    if (error.Code() == ENAMETOOLONG)
        return NameTooLongErrorMessage;
    switch (error.Kind()) {
    case FileErrorKind::AccessDenied: return ReadOnlyFileErrorMessage;
    case FileErrorKind::DiskFull: return DiskFullErrorMessage;
    default: return error.Sentence();
    }
}

/// The same for a file that is written anew into a folder, which is what refuses it.
inline QString NewFileWriteFailureReason(const FileError& error) {
    return error.Kind() == FileErrorKind::AccessDenied ? ReadOnlyFolderErrorMessage : WriteFailureReason(error);
}

/// The same for a file that is moved out of its folder, which is what refuses to let it go. A folder that can be
/// written to and still refuses, as one does that lets only a file's owner take it out, is told in the system's words.
inline QString SourceFolderFailureReason(const FileError& error) {
    if (error.Code() == EPERM)
        return error.Sentence();
    return error.Kind() == FileErrorKind::AccessDenied ? ReadOnlySourceFolderErrorMessage : WriteFailureReason(error);
}

/// `message`, and after it why the file could not be written when that is what failed.
inline QString WithWriteFailureReason(const QString& message, const std::exception& error) {
    const auto* fileError = dynamic_cast<const FileError*>(&error);
    return fileError ? message + " " + WriteFailureReason(*fileError) : message;
}

/// The same for a write that either replaces a file or, when `isNewFile`, makes one, which only its folder can refuse.
inline QString WithWriteFailureReason(const QString& message, const std::exception& error, bool isNewFile) {
    const auto* fileError = dynamic_cast<const FileError*>(&error);
    if (!fileError)
        return message;
    return message + " " + (isNewFile ? NewFileWriteFailureReason(*fileError) : WriteFailureReason(*fileError));
}

} // namespace Vistaloom::ExportCommonMessages
