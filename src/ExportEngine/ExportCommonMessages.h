// The texts that the jobs which change files show for a file that cannot be changed, and for why a write or a move
// failed.
#pragma once

#include "Foundation/FileHelper.h"
#include "Imaging/Encoders/ExportFormats.h"
#include "Platform/FileError.h"

#include <QString>

namespace Vistaloom::ExportCommonMessages {

inline const QString ReadOnlyFileErrorMessage =
    "The file cannot be changed: the file, its folder or its file system is read-only. To change it, allow writing "
    "to it, or copy it to a folder that you can write to and open it there.";
inline const QString ReadOnlyFileMultipleErrorMessage =
    "One or more files cannot be changed: a file, its folder or its file system is read-only. To change them, allow "
    "writing to them, or copy them to a folder that you can write to and open them there.";
// The same for an output that would replace a file: the advice is about where it goes, not about opening it.
inline const QString ReadOnlyOutputErrorMessage =
    "The file cannot be replaced: the file, its folder or its file system is read-only. To replace it, allow writing "
    "to it, or choose another folder or name.";
inline const QString NoPermissionOutputErrorMessage =
    "The file cannot be replaced: permission to write to the file or its folder is denied. To replace it, ask the "
    "owner for that permission, or choose another folder or name.";
inline const QString ReadOnlyFolderErrorMessage =
    "The folder cannot be written to: the folder or its file system is read-only. To save the file there, allow "
    "writing to the folder, or choose another one.";
inline const QString ReadOnlySourceFolderErrorMessage =
    "The file cannot be removed from its folder: the folder or its file system is read-only. To move the file, allow "
    "writing to its folder, or copy it instead.";
// The same where the user may not write what others may: its owner has not let them.
inline const QString NoPermissionFileErrorMessage =
    "The file cannot be changed: permission to write to the file or its folder is denied. To change it, ask the "
    "owner for that permission, or copy it to a folder that you can write to and open it there.";
inline const QString NoPermissionFileMultipleErrorMessage =
    "One or more files cannot be changed: permission to write to a file or its folder is denied. To change them, ask "
    "the owner for that permission, or copy them to a folder that you can write to and open them there.";
inline const QString NoPermissionFolderErrorMessage =
    "The folder cannot be written to: permission to write to it is denied. To save the file there, ask the owner for "
    "that permission, or choose another folder.";
inline const QString NoPermissionSourceFolderErrorMessage =
    "The file cannot be removed from its folder: permission to write to the folder is denied. To move the file, ask "
    "the owner for that permission, or copy it instead.";
inline const QString NothingToChangeMessage =
    "Only its metadata may change, and none of the metadata is kept: there is nothing to change. To change it, keep "
    "its metadata, or let the picture change too.";
inline const QString CannotKeepCommonMetadataMessage =
    "Only its metadata may change, but keeping only the common metadata would need the picture to be written again. "
    "To change it, keep all of its metadata, or let the picture change too.";
inline const QString DiskFullErrorMessage =
    "The disk is full. To write the file, make room on the disk, or choose a folder on another disk.";
inline const QString NameTooLongErrorMessage =
    "The name is too long for the file system. To write the file, give it a shorter name, or shorten its naming "
    "pattern.";
inline const QString PendingInputErrorMessage =
    "Its new name is that of a file still to be handled, which it would replace.";

/// Why a metadata-only export cannot be made for the metadata that it keeps, which is no fault of the orientation:
/// keeping none leaves nothing that it may change, and keeping only the common metadata would write the picture again.
/// Empty where it keeps all, or may change the picture.
inline QString MetadataToKeepRefusal(bool modifiesMetadataOnly, CustomPreserveMetadataOption kept) {
    if (!modifiesMetadataOnly)
        return {};
    switch (kept) {
    case CustomPreserveMetadataOption::None: return NothingToChangeMessage;
    case CustomPreserveMetadataOption::Common: return CannotKeepCommonMetadataMessage;
    case CustomPreserveMetadataOption::All: return {};
    }
    return {};
}

/// Whether what refused a write is a permission that the owner of the file or of its folder withholds, rather than a
/// read-only mode or file system. Touches the disk.
inline bool IsPermissionDenied(const FileError& error) {
    using enum FileHelper::WriteBar;
    if (error.Code() != EACCES)
        return false;
    const auto bar = FileHelper::WhyNotWritable(error.Path());
    return (bar == None ? FileHelper::WhyNotWritable(error.Path().parent_path()) : bar) == PermissionDenied;
}

/// The message for a file, or one or more files, that cannot be changed for `bar`.
inline const QString& CannotChangeFileMessage(FileHelper::WriteBar bar, bool multipleFiles = false) {
    if (bar == FileHelper::WriteBar::PermissionDenied)
        return multipleFiles ? NoPermissionFileMultipleErrorMessage : NoPermissionFileErrorMessage;
    return multipleFiles ? ReadOnlyFileMultipleErrorMessage : ReadOnlyFileErrorMessage;
}

/// The sentence that follows a failure's own, saying why the file could not be written.
inline QString WriteFailureReason(const FileError& error) {
    if (error.Code() == ENAMETOOLONG)
        return NameTooLongErrorMessage;
    switch (error.Kind()) {
    case FileErrorKind::AccessDenied:
        return IsPermissionDenied(error) ? NoPermissionFileErrorMessage : ReadOnlyFileErrorMessage;
    case FileErrorKind::DiskFull: return DiskFullErrorMessage;
    default: return error.Sentence();
    }
}

/// The same for an output that replaces a file.
inline QString OutputWriteFailureReason(const FileError& error) {
    if (error.Kind() != FileErrorKind::AccessDenied || error.Code() == ENAMETOOLONG)
        return WriteFailureReason(error);
    return IsPermissionDenied(error) ? NoPermissionOutputErrorMessage : ReadOnlyOutputErrorMessage;
}

/// The same for a file that is written anew into a folder, which is what refuses it.
inline QString NewFileWriteFailureReason(const FileError& error) {
    if (error.Kind() != FileErrorKind::AccessDenied)
        return WriteFailureReason(error);
    return IsPermissionDenied(error) ? NoPermissionFolderErrorMessage : ReadOnlyFolderErrorMessage;
}

/// The same for a file that is moved out of its folder, which is what refuses to let it go. A folder that can be
/// written to and still refuses, as one does that lets only a file's owner take it out, is told in the system's words.
inline QString SourceFolderFailureReason(const FileError& error) {
    if (error.Code() == EPERM)
        return error.Sentence();
    if (error.Kind() != FileErrorKind::AccessDenied)
        return WriteFailureReason(error);
    return IsPermissionDenied(error) ? NoPermissionSourceFolderErrorMessage : ReadOnlySourceFolderErrorMessage;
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
