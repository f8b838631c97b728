/*
 * Offers one image file under several formats at once. The constructor starts a pool job for each
 * picture and keeps its future under the MIME type, formats() lists those types after the file's
 * own, and retrieveData() waits for the job that was asked for.
 */
#include "Workspace/Files/ImageFileMimeData.h"

#include "Imaging/Codecs/MediaInput.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Imaging/Encoders/TranscodeImage.h"
#include "Platform/Desktop/DataPackage.h"
#include "Platform/Pool.h"

namespace Vistaloom {

namespace {

/// No bytes when the file cannot be read or decoded.
std::shared_future<QByteArray> Prepare(const std::filesystem::path& file, bool transcode, CancellationToken token) {
    // Everything is captured by value, since the job can outlive this call. Turning exceptions
    // into empty bytes means that get() in retrieveData() does not rethrow them into Qt.
    std::packaged_task<QByteArray()> read([=] {
        try {
            const MediaInput input = MediaInput::Open(file);
            return transcode ? TranscodeImage(input, TranscodeFormat::Png, {}, token) : input.ReadAll();
        } catch (const std::exception&) {
            return QByteArray();
        }
    });
    auto bytes = read.get_future().share();
    RunOnPool(std::move(read));
    return bytes;
}

} // namespace

ImageFileMimeData::ImageFileMimeData(const std::filesystem::path& file)
    : asFile(DataPackage::FromFiles({file}, DataPackage::Operation::Copy)) {
    if (const auto* type = FileTypeHelper::GetFileType(file.native()); type && !type->MimeType.empty())
        pictures[QString::fromStdString(type->MimeType)] = Prepare(file, false, {});
    // Looking up a missing key adds an invalid future. For a PNG file the entry is already filled
    // by the line above, so nothing is transcoded.
    if (auto& png = pictures["image/png"]; !png.valid())
        png = Prepare(file, true, cancellation.Token());
}

QStringList ImageFileMimeData::formats() const {
    QStringList all = asFile->formats();
    for (const auto& [format, bytes] : pictures)
        all << format;
    return all;
}

QVariant ImageFileMimeData::retrieveData(const QString& mimeType, QMetaType) const {
    // Qt wants the answer before this call returns, so a paste that outruns the pool has to wait for it here.
    if (const auto picture = pictures.find(mimeType); picture != pictures.end())
        return picture->second.get();
    return asFile->hasFormat(mimeType) ? asFile->data(mimeType) : QVariant();
}

} // namespace Vistaloom
