#include "Imaging/Core/MediaLoadError.h"

#include <cerrno>
#include <system_error>

namespace Vistaloom {

CustomMediaIOError MediaErrorForErrno(int number) {
    switch (number) {
    case ENOENT:
    case ENOTDIR: return CustomMediaIOError::NotFound;
    case EBUSY:
    case EAGAIN:
    case ETXTBSY: return CustomMediaIOError::Busy;
    default: return CustomMediaIOError::Other;
    }
}

MediaLoadError::MediaLoadError(CustomMediaIOError kind, const std::string& message, std::optional<int> code)
    : std::runtime_error(message), kind(kind), code(code) {}

MediaLoadError MediaLoadError::FromErrno(int number) {
    return {MediaErrorForErrno(number), std::generic_category().message(number) + '.', number};
}

MediaLoadError MediaLoadError::Unsupported(const std::string& message) {
    return {CustomMediaIOError::UnsupportedFormat, message};
}

MediaLoadError MediaLoadError::Damaged(const std::string& message) {
    return {CustomMediaIOError::Other, message};
}

MediaLoadError MediaLoadError::TooLarge() {
    return {CustomMediaIOError::Other, "The image is too large to open."};
}

MediaLoadError MediaLoadError::PreviewNotSupported() {
    return {CustomMediaIOError::PreviewNotSupported, "Preview not supported."};
}

MediaLoadError MediaLoadError::FrameIndexOutOfRange() {
    return {CustomMediaIOError::FrameIndexOutOfRange, "Frame index out of range."};
}

} // namespace Vistaloom
