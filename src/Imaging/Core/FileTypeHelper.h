// The fixed table of supported file types, and what can be asked about a type.
// Files are classed by their extension alone, given with its dot and in any
// letter case: `path.extension().native()`. Callable from any thread.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vistaloom {

enum class CustomFileClass { StandardImage = 0, RawImage = 1, Video = 2 };

/// One row of the table. Extensions are in lower case, with their dot.
struct CanonicalFileExtension {
    std::string CanonicalExtension;
    std::string MimeType;
    CustomFileClass FileClass = CustomFileClass::StandardImage;
    std::string Name;
    bool AllowsTransparency = false;
    bool CanHaveMultipleFrames = false;
    bool FramesCanBeComposed = false;
    bool CanHaveIndexedPixelFormat = false;
    std::vector<std::string> PossibleExtensions; ///< The canonical one first.
    bool IsExportSupported = false;
    bool IsExportMetadataRotationSupported = false;
    std::vector<std::string> AdditionalMimeTypes;
};

/// A type's name with its extensions, as a save picker wants them.
struct CustomFileExtensionName {
    std::string Name;
    std::vector<std::string> Extensions;
};

namespace FileTypeHelper {

std::span<const CanonicalFileExtension> CanonicalFileExtensions();

// Each in table order.
const std::vector<std::string>& StandardFileExtensions();
const std::vector<std::string>& RawFileExtensions();
const std::vector<std::string>& ImageFileExtensionsOrdered(); ///< Standard, then raw.
const std::vector<std::string>& VideoFileExtensionsOrdered();

/// Null for an extension that is not in the table. Allocates nothing.
const CanonicalFileExtension* GetCanonicalFileExtension(std::string_view extension);

/// The row for the extension of a file's name or path. Allocates nothing.
const CanonicalFileExtension* GetFileType(std::string_view fileName);

bool IsVideo(const std::filesystem::path& file);
bool IsRawFile(const std::filesystem::path& file);

bool IsVideoExtension(std::string_view extension);
bool IsRawFileExtension(std::string_view extension);
bool CanExportToFileType(std::string_view extension);
bool CanRotateFileTypeViaMetadata(std::string_view extension);
bool CanHaveTransparency(std::string_view extension);
bool CanHaveIndexedPixelFormat(std::string_view extension);

/// Every extension of the same type; one empty string for an unknown extension.
std::vector<std::string> GetAlternativeFileExtensions(std::string_view extension);

CustomFileExtensionName GetCustomFileExtensionName(std::string_view extension);

/// The canonical extension of a MIME type of the table, in any letter case;
/// empty for any other.
std::string ContentTypeToExtension(std::string_view contentType);

/// Also takes "image/" followed by a known extension, such as "image/jfif".
const CanonicalFileExtension* GetCanonicalFileExtensionForMimeType(std::string_view mimeType);

/// `outputExtension` in the letter case of `inputExtension`.
std::string MatchOutputExtensionCaseToInput(std::string_view inputExtension, std::string_view outputExtension);

} // namespace FileTypeHelper
} // namespace Vistaloom
