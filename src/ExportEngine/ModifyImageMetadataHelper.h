// Changes the metadata of photos without touching their pixels. The work happens in a codec worker on a copy of the
// file; what it accepts is committed beside the file in one step, so a failure, a kill or a full disk at any moment
// leaves the file as it was. Everything here blocks, so it belongs on the pool, and reports through the keys it
// returns: a key is in the result only once the file on disk holds the change.
#pragma once

#include "Imaging/Codecs/MediaInput.h"
#include "Imaging/Core/MediaLoadError.h"
#include "Imaging/Encoders/ExportFormats.h"
#include "Imaging/Metadata/PropertyMap.h"
#include "MediaLayout/CustomFlipRotation.h"
#include "Platform/Cancellation.h"

#include <functional>
#include <set>
#include <stdexcept>

namespace Vistaloom {

using MetadataKeySet = std::set<std::string, std::less<>>;
/// Decides whether an incomplete result is good enough to be committed.
using MetadataSuccessTest = std::function<bool(const MetadataKeySet& written)>;

struct MetadataChanges {
    PropertyMap ToSet;
    std::vector<std::string> ToRemove;
    /// Without one, the first frame, or the container where the format keeps the key there.
    std::optional<std::uint32_t> FrameIndex;

    /// The distinct keys set or removed.
    MetadataKeySet Requested() const;
};

/// A change refused because it would cost the file something that it holds, such as room that its format does not
/// have; its text says why, for the user.
class MetadataRefusedError : public std::runtime_error {
public:
    explicit MetadataRefusedError(const QString& why);
};

/// The refusal of a change to a photo whose metadata a worker could not read where the change would go.
MetadataRefusedError DamagedMetadataRefusal(const MediaLoadError& error);

namespace ModifyImageMetadataHelper {

bool ExportTypeSupportsInPlaceMetadataWriting(std::optional<CustomExportImageFormat> format);
bool FileTypeSupportsInPlaceMetadataWriting(std::string_view extension);

/// A copy of `input` with the changes, in memory; `output` is left empty when nothing was done. `extension` tells
/// videos, which this leaves alone. Throws WorkerStoppedError, whose text is for the user, when the worker that writes
/// it dies or hangs, and MetadataRefusedError when the change would cost the file something.
MetadataKeySet ModifyImageMetadataStream(const MediaInput& input, QByteArray& output, const MetadataChanges& changes,
                                         std::string_view extension, bool allowTryModifyOutputInPlace,
                                         const CancellationToken& cancellation = {});

/// `input` and `output` may be the same file. The new file replaces `output` only when every key was done, or when
/// some were and `successTest` accepts them; a file changed on disk meanwhile is not replaced. Throws FileError when
/// the new file cannot be written, and WorkerStoppedError and MetadataRefusedError as the stream's form does, leaving
/// `output` as it was.
MetadataKeySet ModifyImageMetadata(const std::filesystem::path& input, const std::filesystem::path& output,
                                   const MetadataChanges& changes, bool allowTryModifyOutputInPlace,
                                   const MetadataSuccessTest& successTest = {},
                                   const CancellationToken& cancellation = {});

/// True when every frame's orientation now includes `flipRotationToAdd`, rewritten by length-keeping changes only:
/// false leaves the file as it was, for the caller's own fallback.
bool ModifyImageMetadataRotationInPlace(const std::filesystem::path& file, CustomFlipRotation flipRotationToAdd,
                                        const CancellationToken& cancellation = {});

} // namespace ModifyImageMetadataHelper
} // namespace Vistaloom
