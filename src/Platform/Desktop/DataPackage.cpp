/*
 * Writes a list of files into clipboard data in several formats at once, and reads back files, the
 * choice of cut or copy, and encoded pictures. Writing and reading share the format names below,
 * so both sides must change together.
 */
#include "Platform/Desktop/DataPackage.h"

#include "Platform/PathText.h"

#include <QMimeData>

namespace Vistaloom::DataPackage {

namespace {

const QString uriListFormat = "text/uri-list";
const QString gnomeFormat = "x-special/gnome-copied-files";
const QString kdeCutFormat = "application/x-kde-cutselection";

QStringList ImageFormats(const QMimeData& data) {
    QStringList formats;
    for (const QString& format : data.formats()) {
        if (format.startsWith("image/") && !format.startsWith("image/svg"))
            formats << format;
    }
    // PNG moves to the front and the rest keep their offered order: jpeg, png, bmp becomes png,
    // jpeg, bmp.
    std::ranges::stable_partition(formats, [](const QString& format) { return format == "image/png"; });
    return formats;
}

} // namespace

std::unique_ptr<QMimeData> FromFiles(const std::vector<std::filesystem::path>& files, Operation operation) {
    QByteArrayList uris;
    QStringList names;
    for (const auto& file : files) {
        uris << ToFileUri(file);
        names << ToDisplayText(file);
    }
    const bool isCut = operation == Operation::Cut;
    auto data = std::make_unique<QMimeData>();
    data->setData(uriListFormat, uris.join("\r\n") + "\r\n");
    data->setData(gnomeFormat, (isCut ? "cut\n" : "copy\n") + uris.join('\n'));
    if (isCut)
        data->setData(kdeCutFormat, "1");
    data->setText(names.join('\n'));
    return data;
}

bool HasFiles(const QMimeData& data) {
    return data.hasFormat(uriListFormat) || data.hasFormat(gnomeFormat);
}

bool HasImage(const QMimeData& data) {
    return !ImageFormats(data).isEmpty();
}

std::vector<std::filesystem::path> Files(const QMimeData& data) {
    std::vector<std::filesystem::path> files;
    // The GNOME list wins where both are there. Splitting at '\n' leaves the '\r' of a URI list on
    // each line, which trimmed() takes off.
    for (const QByteArray& line : data.data(data.hasFormat(gnomeFormat) ? gnomeFormat : uriListFormat).split('\n')) {
        if (auto path = PathFromFileUri(line.trimmed()))
            files.push_back(std::move(*path));
    }
    return files;
}

Operation RequestedOperation(const QMimeData& data) {
    // Either mark is enough for a cut; a missing format gives empty bytes, so data with neither
    // mark is a copy.
    const bool isCut = data.data(gnomeFormat).startsWith("cut") || data.data(kdeCutFormat).startsWith('1');
    return isCut ? Operation::Cut : Operation::Copy;
}

std::optional<EncodedImage> Image(const QMimeData& data) {
    for (const QString& format : ImageFormats(data)) {
        // A listed format may still yield no bytes, and then the next is tried, so HasImage can be
        // true where this finds nothing.
        if (auto bytes = data.data(format); !bytes.isEmpty())
            return EncodedImage{format, std::move(bytes)};
    }
    return std::nullopt;
}

} // namespace Vistaloom::DataPackage
