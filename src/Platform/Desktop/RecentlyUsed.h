// The desktop's list of recent files, recently-used.xbel, which launchers and file dialogs show and which other
// programs write too. These block. A list that cannot be read or written is left alone.
#pragma once

#include <QString>

#include <filesystem>

namespace Vistaloom::RecentlyUsed {

void Add(const std::filesystem::path& file, const QString& mimeType);

/// Takes back everything that Add has put there.
void RemoveOwnEntries();

} // namespace Vistaloom::RecentlyUsed
