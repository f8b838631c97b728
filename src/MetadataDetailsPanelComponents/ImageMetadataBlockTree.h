// An image's metadata tree as the panel lists it: a flat list of blocks in depth-first order, each with its path from
// the top and its rows. Some nested blocks fold into their parents, the resource name of a Photoshop block is hidden,
// and a GPS block without a usable version gets a warning first.
//
// Call these after the reader has read the part that they list (the first frame call does that), so that they never
// wait for a worker; they then run on the interface thread, where the rows live.
#pragma once

#include "Imaging/Metadata/Reader/ImageMetadataReaderExtra.h"
#include "MetadataDetailsPanelComponents/MetadataItemViewModel.h"

#include <functional>

namespace Vistaloom {

enum class ReadMetadataSubBlocksError {
    Generic = 0,      ///< The listing failed after the number of blocks was known.
    NotSupported = 1, ///< The reader could not count the blocks.
};

struct CreateSubBlockViewModelsResult {
    MetadataSubBlockList Result;
    std::optional<ReadMetadataSubBlocksError> Error;
};

/// True once the caller's run has been cancelled.
using MetadataStopTest = std::function<bool()>;

class ImageMetadataBlockTree {
public:
    /// The container's blocks, or with a frame index that frame's; a frame beyond the last gives none, without error.
    static CreateSubBlockViewModelsResult CreateSubBlockViewModels(ImageMetadataReaderExtra& reader,
                                                                   std::optional<std::uint32_t> frameIndex,
                                                                   const MetadataStopTest& stop = {});

    /// One block at `path`, read from `reader` or made of `items`, followed by every block nested in it. The nesting
    /// is followed to `MaxMetadataDepth` levels.
    static MetadataSubBlockList CreateMetadataSubBlockViewModelsFromReader(const QStringList& path,
                                                                           CustomMetadataSubBlockFormat format,
                                                                           const ImageMetadataSubBlockReader* reader,
                                                                           const std::vector<MetadataItem>* items,
                                                                           const MetadataStopTest& stop = {});

    static inline const QString GpsVersionMissing =
        QStringLiteral("GPS version missing - data may not be displayed correctly");
    static inline const QString GpsVersionTooLow =
        QStringLiteral("GPS version too low - data may not be displayed correctly");
};

} // namespace Vistaloom
