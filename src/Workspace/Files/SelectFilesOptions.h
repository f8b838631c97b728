#pragma once

#include "Session/SessionRequests.h"
#include "Settings/Model/SelectFilesDialogSettings.h"

namespace Vistaloom {

class PhotoSession;

enum class FileSelectionType {
    Files,
    /// Exactly one.
    Folder,
    Mixed,
};

/// How chosen files and folders join a session.
struct SelectFilesOptions {
    bool AddToExisting = false;
    bool IncludeSubfolders = false;
    InsertFileData InsertData = InsertFileData::AtEnd();

    /// What the choices mean for the session as it is now.
    static SelectFilesOptions From(const SelectFilesDialogSettings& choices, const PhotoSession& session);
};

} // namespace Vistaloom
