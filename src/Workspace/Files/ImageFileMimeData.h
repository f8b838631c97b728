#pragma once

#include "Platform/Cancellation.h"

#include <QMimeData>

#include <filesystem>
#include <future>
#include <map>
#include <memory>

namespace Vistaloom {

/// An image file on the clipboard: as a file, and as a picture in its own format and in PNG, which every program
/// takes. The pictures are made on the pool from the moment of the copy, so they are ready when they are pasted, and
/// outlast the file. Interface thread.
class ImageFileMimeData : public QMimeData {
public:
    explicit ImageFileMimeData(const std::filesystem::path& file);
    ~ImageFileMimeData() override { cancellation.Cancel(); }

    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::unique_ptr<QMimeData> asFile;
    BasicCancellationObject cancellation;
    std::map<QString, std::shared_future<QByteArray>> pictures;
};

} // namespace Vistaloom
