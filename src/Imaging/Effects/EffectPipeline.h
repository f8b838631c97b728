// A snapshot of a chain, made ready for one level of an image. This is all that a renderer needs of the effects.
// Immutable once made; any number of threads may render from it at once.
#pragma once

#include "Imaging/Effects/Graph/EffectNode.h"
#include "Imaging/Effects/Graph/EffectSource.h"

namespace Vistaloom {

class EffectSnapshot;
class EffectTileCache;

class EffectPipeline {
public:
    /// Cheap, unless an effect has to measure the image. A cache that is handed in again makes the next render
    /// quicker. It must outlive the pipeline.
    EffectPipeline(const EffectSnapshot& snapshot, const EffectSource& source, EffectSourceLevel level,
                   EffectTileCache& cache);

    /// The brightest light that the chain gives, in multiples of SDR white. It is measured on a reduced level.
    static float MeasurePeak(const EffectSnapshot& snapshot, const EffectSource& source,
                             HdrToneMappingPrecision precision, EffectTileCache& cache);

    /// The space of the rendered pixels, which may lie beyond 0..1 in it. Effects can change the working space.
    const ColorProfilePtr& ColorSpace() const { return colorSpace; }

    /// Fills a view within the level with finite pixels with straight alpha. The result does not depend on how the
    /// image is divided into views: whatever margins the effects need are read from the source.
    void Render(const TileView& out) const;

private:
    EffectNodePtr image;
    ColorProfilePtr colorSpace;
};

} // namespace Vistaloom
