/*
 * Turns a snapshot into a graph of image nodes and renders views from it. The constructor lets the
 * root effect add its nodes, then keeps just the final image and its colour space. MeasurePeak
 * builds a graph of its own, on a level chosen for measuring.
 */
#include "Imaging/Effects/EffectPipeline.h"

#include "Imaging/Effects/EffectSnapshot.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

EffectPipeline::EffectPipeline(const EffectSnapshot& snapshot, const EffectSource& source, EffectSourceLevel level,
                               EffectTileCache& cache) {
    EffectGraph graph(snapshot, source, std::move(level), cache);
    if (snapshot.Root())
        graph.Apply(*snapshot.Root());
    // Read after Apply, since effects can replace both the image and its space.
    image = graph.Image();
    colorSpace = graph.Space();
}

float EffectPipeline::MeasurePeak(const EffectSnapshot& snapshot, const EffectSource& source,
                                  HdrToneMappingPrecision precision, EffectTileCache& cache) {
    EffectGraph graph(snapshot, source, source.LevelCovering(1), cache);
    if (snapshot.Root())
        graph.Apply(*snapshot.Root());
    return graph.MeasurePeak(precision);
}

void EffectPipeline::Render(const TileView& out) const {
    // In near-equal parts rather than on a grid, so that a view a little larger than a tile leaves no slivers.
    const auto partSize = [](int length) {
        // Rounds to the nearest number of tiles. If TileSide were 256, a length of 300 would stay
        // one part and 400 would become two of 200.
        const int parts = std::max(1, (length + EffectNode::TileSide / 2) / EffectNode::TileSide);
        return (length + parts - 1) / parts;
    };
    const QSize part(partSize(out.Area.width()), partSize(out.Area.height()));
    // The intersection trims the last part, so 401 split in two gives 201 and 200. An empty area
    // enters neither loop.
    for (int y = out.Area.top(); y <= out.Area.bottom(); y += part.height())
        for (int x = out.Area.left(); x <= out.Area.right(); x += part.width())
            image->Render(out.Part(QRect({x, y}, part) & out.Area));
}

} // namespace Vistaloom
