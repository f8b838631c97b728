#include "Workspace/Files/ImageFileMimeData.h"

#include "Imaging/Codecs/MediaInput.h"
#include "Imaging/Codecs/TranscodeImage.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Platform/Desktop/DataPackage.h"

namespace Vistaloom {

namespace {

const QString Png = QStringLiteral("image/png");

} // namespace

ImageFileMimeData::ImageFileMimeData(std::filesystem::path path)
    : file(std::move(path)), asFile(DataPackage::FromFiles({file}, DataPackage::Operation::Copy)) {
    if (const auto* type = FileTypeHelper::GetFileType(file.native()); type && !type->MimeType.empty())
        pictureFormats << QString::fromStdString(type->MimeType);
    if (!pictureFormats.contains(Png))
        pictureFormats << Png;
}

QStringList ImageFileMimeData::formats() const {
    return asFile->formats() + pictureFormats;
}

QVariant ImageFileMimeData::retrieveData(const QString& mimeType, QMetaType) const {
    if (!pictureFormats.contains(mimeType))
        return asFile->hasFormat(mimeType) ? asFile->data(mimeType) : QVariant();
    // Qt wants the answer before this call returns, so here alone the interface thread has to read a file.
    if (!pictures.contains(mimeType)) {
        try {
            const MediaInput input = MediaInput::Open(file);
            const auto* type = FileTypeHelper::GetFileType(file.native());
            const bool isOwnFormat = type && mimeType.toStdString() == type->MimeType;
            pictures[mimeType] = isOwnFormat ? input.ReadAll() : TranscodeImage(input, TranscodeFormat::Png);
        } catch (const std::exception&) {
            return {};
        }
    }
    return pictures[mimeType];
}

} // namespace Vistaloom
