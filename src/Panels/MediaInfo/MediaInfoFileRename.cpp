/*
 * Checks a new name and gives it to the file in two separate steps. Rename does not check the name
 * itself, so CheckNewName belongs before it. Neither passes a failed rename on as an exception:
 * the one answers with a text, the other with false.
 */
#include "Panels/MediaInfo/MediaInfoFileRename.h"

#include "ExportEngine/Profiles/ExportRenameProfileHelper.h"
#include "Foundation/FileHelper.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Platform/File.h"
#include "Platform/Guid.h"
#include "Platform/PathText.h"

namespace Vistaloom::MediaInfoFileRename {

QString CheckNewName(const QString& newName, const QString& fileType) {
    if (newName.isEmpty() || !FileHelper::IsValidFileName(newName)) {
        const QString reason = ExportRenameProfileHelper::UnusableFileNameReason(newName);
        return reason.isEmpty() ? QString("The new name is invalid.") : "The new name is invalid. " + reason;
    }
    const QString extension = ToDisplayText(FileHelper::GetFileExtension(PathFromText(newName))).toLower();
    // Both sides are in lower case, so a change of case in the extension is accepted.
    const QString own = fileType.toLower();
    const auto alternatives = FileTypeHelper::GetAlternativeFileExtensions(own.toStdString());
    const bool isAllowed = (!extension.isEmpty() && extension == own) ||
                           std::ranges::find(alternatives, extension.toStdString()) != alternatives.end();
    if (!isAllowed || extension.isEmpty())
        return "That file extension is not valid for this file type.";
    return {};
}

bool Rename(StorageFile& file, const QString& newName) {
    const std::filesystem::path oldPath = file.Path();
    // Kept from before the first rename, for the way back from the temporary name.
    const std::filesystem::path oldName = oldPath.filename();
    const std::filesystem::path name = PathFromText(newName);
    try {
        const bool isCaseOnly = newName.compare(file.Name(), Qt::CaseInsensitive) == 0;
        // Going from "img.jpg" to "IMG.jpg" needs the detour only where both names lead to the
        // same file; where case counts, the plain rename does.
        if (!isCaseOnly || !IsSameFile(oldPath, oldPath.parent_path() / name)) {
            file.Rename(name, NameCollisionOption::FailIfExists);
            return true;
        }
        file.Rename(PathFromText(".vistaloom-rename-" + Guid::NewGuid().ToString()), NameCollisionOption::FailIfExists);
        try {
            file.Rename(name, NameCollisionOption::FailIfExists);
        } catch (const std::exception&) {
            file.Rename(oldName, NameCollisionOption::FailIfExists);
            // The outer handler turns this into false.
            throw;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace Vistaloom::MediaInfoFileRename
