// The record of an export in the terms of Imaging/Encoders: its frames' geometry, the encoder's settings and the
// renderer's options. Pure functions, but for reading the input's structure.
#pragma once

#include "ExportEngine/ExportImageOptions.h"
#include "Imaging/Encoders/ImageTranscoder.h"

namespace Vistaloom {

class Decoder;
class EffectSnapshot;

/// Reading the input's structure failed: the thumbnail may stand in.
struct UndecodableInput {
    /// The sentence for the user that says why, where the decoder gave one.
    QString Reason;
};

struct Formats {
    /// The record's format, else the input's.
    std::optional<CustomExportImageFormat> Computed;
    bool Matches = false;
    bool MayHaveFrames = true;
    /// Whether the output has an orientation tag to say that its upright pixels stand as they are: by the named format,
    /// else by the input's type, since a matching output is of that type. PNG and TIFF have one, though a turn is never
    /// left to it; GIF and BMP have none.
    bool HoldsOrientation = false;
};

/// `extension` is in lower case, with its dot.
Formats FormatsOf(const ExportImageOptions& options, const std::string& extension);

/// A copy of the record's effects, or null when it has none: taken where the record lives, so that the pool works on
/// effects that nothing else changes.
std::shared_ptr<CombinedExtraEffectData> PrivateEffects(const ExportImageOptions& options);

/// The effects with their assets loaded, as the renderer takes them; null for null. On the pool.
std::shared_ptr<const EffectSnapshot> EffectsOf(std::shared_ptr<CombinedExtraEffectData> effects,
                                                const CancellationToken& cancellation);

/// What the record says of colour, tone mapping and effects, in the renderer's terms.
ImageCanvasProcessingOptions RenderingOf(const ExportImageOptions& options,
                                         std::shared_ptr<const EffectSnapshot> effects);

/// Whether the output may be the input's bytes with a new orientation tag.
bool MayModifyInPlace(const ExportImageOptions& options, std::optional<CustomExportImageFormat> computed, bool matches,
                      bool mayHaveFrames);

/// Every frame to export, from the input's structure. Throws UndecodableInput where that cannot be read.
CustomExportOptions ComponentOptions(const ExportImageOptions& options, const Formats& formats, Decoder& decoder,
                                     const CancellationToken& cancellation);

/// For a still of a video of this size.
CustomExportOptions StillOptions(const ExportImageOptions& options, QSize size,
                                 std::shared_ptr<const EffectSnapshot> effects);

} // namespace Vistaloom
