#pragma once

#include <QMimeData>

#include <filesystem>
#include <memory>

namespace Vistaloom {

/// An image file on the clipboard: as a file, and as a picture in its own format and in PNG, which every program
/// takes. Copying costs nothing; the picture is read only when somebody asks for it. Interface thread.
class ImageFileMimeData : public QMimeData {
public:
    explicit ImageFileMimeData(std::filesystem::path file);

    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::filesystem::path file;
    std::unique_ptr<QMimeData> asFile;
    QStringList pictureFormats;
    mutable QHash<QString, QByteArray> pictures;
};

} // namespace Vistaloom
