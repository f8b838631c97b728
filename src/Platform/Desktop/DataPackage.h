// Files and pictures as the clipboard and drags carry them. Interface thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

class QMimeData;

namespace Vistaloom::DataPackage {

enum class Operation { Copy, Cut };

/// The files, marked in the ways that GNOME's and KDE's file managers each expect.
std::unique_ptr<QMimeData> FromFiles(const std::vector<std::filesystem::path>& files, Operation operation);

/// These two look only at the list of formats, so they do not wait for the program that offers the data.
bool HasFiles(const QMimeData& data);
bool HasImage(const QMimeData& data);

/// The local files and folders, in order. Addresses of other kinds are left out.
std::vector<std::filesystem::path> Files(const QMimeData& data);
Operation RequestedOperation(const QMimeData& data);

struct EncodedImage {
    QString MimeType;
    QByteArray Bytes;
};

/// The picture as the other program encoded it, preferring PNG, which loses nothing. It is not decoded here.
std::optional<EncodedImage> Image(const QMimeData& data);

} // namespace Vistaloom::DataPackage
