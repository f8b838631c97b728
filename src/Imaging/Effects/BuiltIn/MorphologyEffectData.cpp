/*
 * Shrinks or grows shapes by taking the least or greatest value of each channel around a pixel.
 * The extreme over a rectangle is the extreme over columns of the extremes over rows, so Realize
 * runs SpreadAlong once for each axis. It does so on premultiplied pixels and converts the result
 * back.
 */
#include "Imaging/Effects/BuiltIn/MorphologyEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/Filters.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = MorphologyEffectData;

/// The extreme within `radius` pixels along one axis. A fraction of a pixel counts in part.
template <float (&Extreme)(float, float)>
EffectNodePtr SpreadAlong(EffectGraph& graph, const EffectNodePtr& input, double radius, QPoint axis) {
    if (radius == 0)
        return input;
    const int whole = int(radius);
    const auto fraction = float(radius - whole);
    const int window = 2 * whole + 1;
    // One pixel more than the whole radius on each side, for the pixel that counts in part.
    const QPoint margin = axis * (whole + 1);
    return graph.AddTiles(input->Cost + 4, [=](const TileView& out) {
        const ScratchTile first(out.Area.adjusted(-margin.x(), -margin.y(), margin.x(), margin.y()));
        const ScratchTile second(first.Area);
        input->RenderClamped(first);

        // Each pass doubles the run of pixels whose extreme a pixel holds.
        const int step = 4 * int(axis.x() + axis.y() * first.Stride);
        float* runs = &first.Pixels->R;
        float* longer = &second.Pixels->R;
        int count = 4 * first.Area.width() * first.Area.height();
        int run = 1;
        // Stops at the greatest power of two within the window: 1, 2, 4 for a window of 7.
        for (; 2 * run <= window; run *= 2, std::swap(runs, longer)) {
            // The last entries have no partner left in the tile, so each pass must cover fewer or
            // it would read past the end.
            count -= run * step;
            Vectorized(count, [=, next = runs + run * step](int i) { longer[i] = Extreme(runs[i], next[i]); });
        }
        for (int y = 0; y < out.Area.height(); ++y) {
            const float* start = runs + 4 * y * first.Stride;
            const float* end = start + (window - run + 1) * step;
            Vectorized(4 * out.Area.width(), [=, row = &out.Row(out.Area.y() + y)->R](int i) {
                // Two overlapping runs cover the window. With a whole radius of 3 and runs of 4,
                // they span -3 to 0 and 0 to 3; the overlap does no harm to an extreme.
                const float inner = Extreme(start[i + step], end[i]);
                // The outer runs reach one pixel further on each side. A radius of 1.5 gives the
                // midpoint between the extremes of 3 and of 5 pixels.
                row[i] = Mix(inner, Extreme(inner, Extreme(start[i], end[i + step])), fraction);
            });
        }
    });
}

void Realize(const Data& effect, EffectGraph& graph) {
    const auto spread = effect.Mode == CustomMorphologyEffectMode::Erode ? SpreadAlong<Min> : SpreadAlong<Max>;
    auto image = Premultiplied(graph, graph.SharedImage());
    // The size includes the pixel itself, so a width of 3 reaches 1 pixel to each side before
    // scaling, and a width of 1 skips the pass.
    image = spread(graph, image, (effect.Width - 1) / 2 * graph.ScaleX(), {1, 0});
    image = spread(graph, image, (effect.Height - 1) / 2 * graph.ScaleY(), {0, 1});
    graph.SetImage(Unpremultiplied(graph, image));
}

} // namespace

const EffectDescriptor& MorphologyEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::Mode>("Mode"),
        Parameter<&Data::Width>("Width", Data::MinSize, Data::MaxSize),
        Parameter<&Data::Height>("Height", Data::MinSize, Data::MaxSize),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("Morphology", "129ee9f4-1b1f-4d92-b1b7-893967615c12", parameters);
    return descriptor;
}

} // namespace Vistaloom
