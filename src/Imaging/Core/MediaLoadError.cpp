/*
 * Creates the errors that loading can end in, each with a kind for the program to act on and a
 * sentence for the user. System errors also keep their number, and library errors keep the
 * library's own words as a detail, which `LogLibraryDetail` sends to the diagnostics.
 */
#include "Imaging/Core/MediaLoadError.h"

#include "Platform/UnhandledException.h"

#include <cerrno>
#include <system_error>

namespace Vistaloom {

CustomMediaIOError MediaErrorForErrno(int number) {
    switch (number) {
    case ENOENT:
    // A path that runs through something other than a folder leads to no file either.
    case ENOTDIR: return CustomMediaIOError::NotFound;
    case EBUSY:
    case EAGAIN:
    case ETXTBSY: return CustomMediaIOError::Busy;
    default: return CustomMediaIOError::Other;
    }
}

MediaLoadError::MediaLoadError(CustomMediaIOError kind, const std::string& message, std::optional<int> code,
                               std::string detail)
    : std::runtime_error(message), kind(kind), code(code), detail(std::move(detail)) {}

MediaLoadError MediaLoadError::FromLibrary(const std::string& libraryText, bool isUnsupported) {
    if (isUnsupported)
        return {CustomMediaIOError::UnsupportedFormat, "The file's encoding is not supported.", {}, libraryText};
    // Reuses the default message of `Damaged`, so both read alike; the library's text goes into
    // the detail, not the message.
    return {CustomMediaIOError::Other, Damaged().what(), {}, libraryText};
}

void LogLibraryDetail(const MediaLoadError& error) {
    // An error without a detail writes nothing.
    if (!error.Detail().empty())
        ReportDiagnostic("decoder", error.Detail());
}

MediaLoadError MediaLoadError::FromErrno(int number) {
    // The system's text lacks a full stop, so one is added to match the other messages.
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

MediaLoadError MediaLoadError::FrameIndexOutOfRange(std::optional<std::uint32_t> frameCount) {
    // An unknown count must be tested before it is read. A count of 1 has its own wording; 5 gives
    // "The file has only 5 frames."
    const std::string text = !frameCount        ? "The file has no frame of that number."
                             : *frameCount == 1 ? "The file has only one frame."
                                                : "The file has only " + std::to_string(*frameCount) + " frames.";
    return {CustomMediaIOError::FrameIndexOutOfRange, text};
}

} // namespace Vistaloom
