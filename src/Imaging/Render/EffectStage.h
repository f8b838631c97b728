// The effect chain's place in the renderer: between the way into the working space and the way out of it.
// Once prepared, any number of threads may render from it at once.
#pragma once

#include "Imaging/Effects/EffectPipeline.h"

#include <optional>

namespace Vistaloom {

class EffectStage {
public:
    /// Fills a rectangle of a grid with pixels of the working space, row after row.
    using Reader = std::function<void(QSize grid, QRect rect, float* pixels)>;

    /// `source` needs no LevelCovering; `largestGrid` is the size of the frame's pixels. The snapshot must outlive the
    /// stage. Without a cache, it has a small one for itself.
    EffectStage(const EffectSnapshot& effects, EffectSource source, QSize largestGrid, Reader read,
                std::shared_ptr<EffectTileCache> cache);
    EffectStage(const EffectStage&) = delete;
    EffectStage& operator=(const EffectStage&) = delete;

    /// The working space and the brightest light after the chain.
    ColorProfilePtr ColorSpace() const;
    float MeasurePeak(HdrToneMappingPrecision precision) const;

    void Prepare(QSize grid);
    /// Fills a rectangle of the prepared grid as the reader does.
    void Render(QRect rect, float* pixels) const;

private:
    EffectSourceLevel LevelOf(QSize grid) const;

    const EffectSnapshot& effects;
    EffectSource source;
    Reader read;
    std::shared_ptr<EffectTileCache> cache;
    std::optional<EffectPipeline> pipeline;
};

} // namespace Vistaloom
