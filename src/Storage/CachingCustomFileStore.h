// How a panel reads the files that it works on without knowing where they come from. Interface thread.
#pragma once

#include "Storage/CustomFile.h"

#include <QObject>

namespace Vistaloom {

class CachingCustomFileStore : public QObject {
    Q_OBJECT

public:
    /// The store is empty until its first `HandleFilesChanged`.
    explicit CachingCustomFileStore(std::function<CustomFileList()> getFiles) : getFiles(std::move(getFiles)) {}

    /// Asks for the files only once after each change.
    const CustomFileList& GetFiles();
    void HandleFilesChanged();

Q_SIGNALS:
    void FilesChanged();

private:
    std::function<CustomFileList()> getFiles;
    std::optional<CustomFileList> cache = CustomFileList();
};

} // namespace Vistaloom
