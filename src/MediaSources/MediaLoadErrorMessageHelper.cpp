/*
 * Builds the message from a general sentence, worded by whether the file extension is a video's,
 * and a second sentence for those errors that have one.
 */
#include "MediaSources/MediaLoadErrorMessageHelper.h"

#include "Imaging/Core/FileTypeHelper.h"

namespace Vistaloom::MediaLoadErrorMessageHelper {

QString GetSimpleErrorMessage(const CustomMediaSourceLoadInfo& loadInfo) {
    if (!loadInfo.Error)
        return {};

    // Any extension not known as a video's, an empty one included, is worded as an image.
    const bool isVideo = FileTypeHelper::IsVideoExtension(loadInfo.FileExtension.toStdString());
    QString failure = isVideo ? "Failed to load the video." : "Failed to load the image.";
    switch (*loadInfo.Error) {
    case CustomMediaIOError::Busy: return failure + " It is currently in use.";
    case CustomMediaIOError::NotFound: return failure + " The file was not found.";
    case CustomMediaIOError::UnsupportedFormat: return failure + " The encoding is unsupported.";
    case CustomMediaIOError::PreviewNotSupported: return failure + " Previews are not supported.";
    case CustomMediaIOError::FrameIndexOutOfRange: return failure + " The requested frame index is out of range.";
    // An error without a sentence of its own, such as `Other`, gets the general one alone.
    default: return failure;
    }
}

} // namespace Vistaloom::MediaLoadErrorMessageHelper
