// Why a file could not be read or decoded. Everything in Imaging that reads a
// file throws `MediaLoadError`; the media sources turn it into the result that
// they report.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace Vistaloom {

enum class CustomMediaIOError {
    NotFound = 0,
    UnsupportedFormat = 1,
    Busy = 2,
    Other = 3,
    PreviewNotSupported = 4,
    FrameIndexOutOfRange = 5,
};

/// `what()` is a sentence for the user, in UTF-8.
class MediaLoadError : public std::runtime_error {
public:
    MediaLoadError(CustomMediaIOError kind, const std::string& message, std::optional<int> code = {},
                   std::string detail = {});

    /// A failure that a decoding library reported in its own words, which are kept as the detail, for the error log.
    /// The user reads "The file is damaged.", or with `isUnsupported` that the file's encoding is not supported.
    static MediaLoadError FromLibrary(const std::string& libraryText, bool isUnsupported = false);
    static MediaLoadError FromErrno(int number);
    static MediaLoadError Unsupported(const std::string& message = "The file's format is not recognized.");
    static MediaLoadError Damaged(const std::string& message = "The file is damaged.");
    static MediaLoadError TooLarge();
    static MediaLoadError PreviewNotSupported();
    /// A frame past the last of the `frameCount` that the file has, or past its end when the count is not known.
    static MediaLoadError FrameIndexOutOfRange(std::optional<std::uint32_t> frameCount);

    CustomMediaIOError Kind() const { return kind; }

    /// The system's error number, when the failure was the system's.
    std::optional<int> Code() const { return code; }
    /// A library's own text, not for the user; empty for most.
    const std::string& Detail() const { return detail; }

private:
    CustomMediaIOError kind;
    std::optional<int> code;
    std::string detail;
};

/// Puts the library's text of `error`, if it has one, in the error log.
void LogLibraryDetail(const MediaLoadError& error);

/// The kind of failure that a system error number stands for.
CustomMediaIOError MediaErrorForErrno(int number);

} // namespace Vistaloom
