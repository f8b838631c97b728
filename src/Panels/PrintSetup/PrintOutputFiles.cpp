/*
 * Answers questions about the files to print from their loaded properties where there are any, and
 * otherwise from the file type. Null entries in a list never count.
 */
#include "Panels/PrintSetup/PrintOutputFiles.h"

#include "Imaging/Core/FileTypeHelper.h"
#include "Imaging/Metadata/MediaProperties.h"
#include "Platform/StorageItem.h"

namespace Vistaloom::PrintOutputFiles {
namespace {

bool IsMultiFrame(const CustomFile& file) {
    // A loaded frame count outranks the type: a file with a count of 1 is not multi-frame, even if
    // its type could hold more.
    if (const auto* photo = dynamic_cast<const ExtraPhotoProperties*>(file.ExtraMediaProperties().get());
        photo && photo->FrameCount)
        return *photo->FrameCount > 1;
    if (!file.File())
        return false;
    const CanonicalFileExtension* type = FileTypeHelper::GetFileType(file.File()->Path().native());
    return type && type->CanHaveMultipleFrames;
}

} // namespace

bool AreAnyFilesMultiFrame(const CustomFileList& files) {
    return std::ranges::any_of(files, [](const CustomFilePtr& file) { return file && IsMultiFrame(*file); });
}

bool AreAnyFilesVideos(const CustomFileList& files) {
    return std::ranges::any_of(files, [](const CustomFilePtr& file) {
        return file && file->File() && FileTypeHelper::IsVideo(file->File()->Path());
    });
}

bool CanAddBackgroundColor(const CustomFile& file, bool includeRotation, bool includeEffects) {
    // Either flag settles it without a look at the file.
    if (includeRotation || includeEffects)
        return true;
    return file.File() && FileTypeHelper::CanHaveTransparency(file.File()->FileType().toLower().toStdString());
}

// One file with three frames gives true when frames print separately and false when they do not;
// an empty list gives true only when forced.
bool HasMultipleOutputs(const CustomFileList& files, bool framesSeparately, bool force) {
    return force || files.size() > 1 || (framesSeparately && AreAnyFilesMultiFrame(files));
}

} // namespace Vistaloom::PrintOutputFiles
