/*
 * Fetches the files on demand and drops them before announcing a change, so listeners read the new
 * list.
 */
#include "Storage/CachingCustomFileStore.h"

namespace Vistaloom {

const CustomFileList& CachingCustomFileStore::GetFiles() {
    if (!cache)
        cache = getFiles();
    return *cache;
}

void CachingCustomFileStore::HandleFilesChanged() {
    cache.reset();
    Q_EMIT FilesChanged();
}

} // namespace Vistaloom
