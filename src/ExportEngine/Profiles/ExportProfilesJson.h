// The documents that hold export profiles: "export-profiles.json" and the store's part of an app-data export, a list
// of profiles written to a file, and a single profile written to a file. Any thread.
#pragma once

#include "ExportEngine/Profiles/ExportProfile.h"
#include "ExportEngine/Profiles/ExportRenameProfile.h"
#include "Settings/Files/StoredFileTokenManager.h"

namespace Vistaloom {

struct ExportProfilesStoredData {
    ExportProfileList ExportProfileList;
    /// Absent in an export.
    std::optional<std::vector<StoredFileToken>> StoredFileTokens;
    std::optional<ExportRenameProfile> DefaultRenameProfile;
};

Json WriteExportProfilesStoredData(const ExportProfilesStoredData& data);
/// Null entries of the list are left out. Throws JsonError for anything of the wrong kind, an entry included.
ExportProfilesStoredData ReadExportProfilesStoredData(const Json& value);

/// {"ExportProfileList": [...]}.
Json WriteExportProfileListFile(const ExportProfileList& list);
/// Throws JsonError unless the document holds a list, which may be empty; null entries are left out.
ExportProfileList ReadExportProfileListFile(const Json& value);

/// A profile object. Throws JsonError unless the document is one.
ExportProfilePtr ReadExportProfileFile(const Json& value);

} // namespace Vistaloom
