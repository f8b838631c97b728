// Nodes whose pixels depend on their neighbours. Lengths are in pixels of the graph's level, and the edge pixels of
// the image repeat beyond it. All four channels are filtered alike, so colours go in premultiplied.
#pragma once

#include "Imaging/Effects/Graph/EffectGraph.h"
#include "Imaging/Effects/Graph/MipMap.h"

namespace Vistaloom {

struct FilterTap {
    int X;
    int Y;
    float Weight;
};

/// The Gaussian of a blur ends at three standard deviations.
inline constexpr double SigmaPerRadius = 1.0 / 3;

EffectNodePtr Premultiplied(EffectGraph& graph, const EffectNodePtr& input);
EffectNodePtr Unpremultiplied(EffectGraph& graph, const EffectNodePtr& input);

EffectNodePtr Convolve(EffectGraph& graph, EffectNodePtr input, std::vector<FilterTap> taps);

/// How much the image rises for each pixel of the full image along (x, y). `side` is the weight of each of the two
/// neighbouring rows: a quarter gives Sobel's operator and a third Prewitt's.
EffectNodePtr Derivative(EffectGraph& graph, EffectNodePtr input, double x, double y, float side = 0.25F);

/// Its cost does not grow with sigma.
EffectNodePtr GaussianBlur(EffectGraph& graph, EffectNodePtr input, double sigmaX, double sigmaY);
/// A Gaussian blur along one line; (x, y) is one standard deviation along it.
EffectNodePtr LineBlur(EffectGraph& graph, EffectNodePtr input, double x, double y);

/// Blurs an image with straight alpha, by a radius in pixels of the full image.
EffectNodePtr BlurImage(EffectGraph& graph, const EffectNodePtr& input, double radius);

/// A texture or a mask layer in its place on the image, premultiplied.
template <class Bitmap>
EffectNodePtr DrawBitmap(EffectGraph& graph, std::shared_ptr<const Bitmap> bitmap, const BitmapPlacement& placement) {
    return graph.AddTiles(2, [=, size = graph.Source().FullSize, x = graph.ScaleX(),
                              y = graph.ScaleY()](const TileView& out) { bitmap->Draw(out, placement, size, x, y); });
}

} // namespace Vistaloom
