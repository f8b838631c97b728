// The result of one export. Its numbers are stored.
#pragma once

namespace Vistaloom {

enum class CustomExportResult {
    Success = 0,
    GenericError = 1,
    /// The orientation could not be written without re-encoding, which a metadata-only export never does.
    MetadataRotationError = 2,
    VideoNotSupportedError = 3,
    DecodeInputError = 4,
};

} // namespace Vistaloom
