// Holds the file information that a panel shows, and says when it has changed. Interface thread.
#pragma once

#include "Storage/FileInfo/FileInfo.h"

#include <QObject>

namespace Vistaloom {

class FileInfoMainViewModel : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const FileInfo& Info() const { return info; }

    /// Takes what `FileInfo::FromFiles` gives. A refresh that brings nothing new raises nothing.
    void Load(FileInfo fresh) {
        if (std::exchange(info, std::move(fresh)) != info)
            Q_EMIT InfoChanged();
    }

Q_SIGNALS:
    void InfoChanged();

private:
    FileInfo info;
};

} // namespace Vistaloom
