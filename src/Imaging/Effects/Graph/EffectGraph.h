// Turns effects into a graph of nodes for one level of an image. A kind's Realize function is handed the graph as it
// stands after the effects before it, and adds its own nodes. Lives on one thread, for as long as that takes.
#pragma once

#include "Imaging/Effects/Graph/EffectKey.h"
#include "Imaging/Effects/Graph/EffectNode.h"
#include "Imaging/Effects/Graph/EffectSource.h"
#include "Imaging/Effects/Graph/PixelMath.h"
#include "Imaging/Effects/Graph/Vectorized.h"

namespace Vistaloom {

class EffectSnapshot;
class EffectTileCache;

class EffectGraph {
public:
    /// The arguments outlive the graph, and the cache outlives its nodes.
    EffectGraph(const EffectSnapshot& snapshot, const EffectSource& source, EffectSourceLevel level,
                EffectTileCache& cache);

    /// Adds an effect or a group, through its mask, unless it is switched off.
    void Apply(const IEffectData& effect);

    const EffectSource& Source() const { return source; }
    const EffectAssets& Assets() const;
    /// Pixels of this level for each pixel of the full image, in which all parameters are given.
    double ScaleX() const { return level.ScaleX; }
    double ScaleY() const { return level.ScaleY; }

    /// Chooses the tone curve in which the effect sees the image and its colours. Call it before all that follows.
    void UseGamma(CustomEffectColorSpaceGamma gamma);
    /// The space of Image(): the working space under the chosen curve.
    const ColorProfilePtr& Space() const { return wantedSpace; }
    PixelMath::Rgb LuminanceWeights() const;
    /// A colour parameter in Space().
    PixelMath::Pixel ToSpace(Vector4 color, std::optional<CanvasColorSpace> colorSpace) const;

    /// The image so far.
    EffectNodePtr Image();
    /// The same, for an effect that reads it twice or reads around each pixel.
    EffectNodePtr SharedImage() { return Shared(Image()); }
    /// The node's pixels are in Space().
    void SetImage(EffectNodePtr node);
    const ColorProfilePtr& WorkingSpace() const { return workingSpace; }
    /// Says that the node's pixels are in another space, which becomes the working space.
    void SetImage(EffectNodePtr node, ColorProfilePtr newWorkingSpace);

    /// The brightest linear channel of the image so far, or of the image before all effects. The same at all levels.
    float MeasurePeak(HdrToneMappingPrecision precision, bool beforeEffects = false);

    /// Changes each pixel of the image by `kernel(Pixel&)` or, with its centre in the full image,
    /// `kernel(Pixel&, float x, float y)`.
    template <class Kernel>
    void MapPixels(Kernel kernel) {
        SetImage(Map(Image(), kernel));
    }
    /// The same for any node of the image's size. A null node is opaque black.
    template <class Kernel>
    EffectNodePtr Map(const EffectNodePtr& input, Kernel kernel);
    /// Changes each pixel of `first` by `kernel(Pixel&, const Pixel& ofSecond)`.
    template <class Kernel>
    EffectNodePtr Combine(EffectNodePtr first, EffectNodePtr second, Kernel kernel);

    EffectNodePtr AddRows(std::vector<EffectNodePtr> inputs, RowNode::Kernel kernel);
    EffectNodePtr AddTiles(QSize size, int cost, TileNode::Kernel kernel);
    EffectNodePtr AddTiles(int cost, TileNode::Kernel kernel) { return AddTiles(level.Size, cost, std::move(kernel)); }
    /// Between two RGB spaces.
    EffectNodePtr Convert(EffectNodePtr input, const ColorProfilePtr& from, const ColorProfilePtr& to);
    /// The same image, each tile of which is rendered once and then kept.
    EffectNodePtr Cached(EffectNodePtr input, QSize tileSize = EffectNode::TileSize);
    /// Cached, unless rendering it again is as quick. It keeps the work of a chain from multiplying.
    EffectNodePtr Shared(EffectNodePtr input);
    /// Keeps data that a kernel points to for as long as any node of the graph lives.
    void KeepAlive(std::shared_ptr<const void> data) { kernelData->push_back(std::move(data)); }

private:
    /// The image at the moment when an effect was about to act.
    struct Stage {
        EffectNodePtr Image;
        ColorProfilePtr Space;
    };

    EffectNodePtr Register(std::shared_ptr<EffectNode> node);
    void BeginStep(EffectKey next);
    void ApplyMasked(const IEffectData& effect);
    void RealizeEffect(const IEffectData& effect);
    float Measure(int side, bool beforeEffects) const;

    const EffectSnapshot& snapshot;
    const EffectSource& source;
    const EffectSourceLevel level;
    EffectTileCache& cache;

    EffectNodePtr image;
    ColorProfilePtr workingSpace;
    /// The image is converted only when it is asked for, so that neighbours that want one curve share one conversion.
    ColorProfilePtr imageSpace;
    ColorProfilePtr wantedSpace;

    /// Stands for the source and the steps so far, whatever the level.
    EffectKey key;
    /// The same for the input of the current effect.
    EffectKey inputKey;
    int nodesInStep = 0;
    int nodeCount = 0;
    bool isUnchanged = false;

    using KernelData = std::vector<std::shared_ptr<const void>>;
    const std::shared_ptr<KernelData> kernelData = std::make_shared<KernelData>();

    /// The effect being realised; null between effects.
    const IEffectData* current = nullptr;
    /// A graph that is built for measuring takes no effects from this one on.
    const IEffectData* stopAt = nullptr;
    std::optional<Stage> stopped;
};

template <class Kernel>
EffectNodePtr EffectGraph::Map(const EffectNodePtr& input, Kernel kernel) {
    using PixelMath::Pixel;
    const auto stepX = float(1 / ScaleX());
    const auto stepY = float(1 / ScaleY());
    const bool isBlank = !input;
    return AddRows(isBlank ? std::vector<EffectNodePtr>() : std::vector{input}, [=](const PixelRow& row) {
        Rgba* const pixels = row.Pixels;
        if (isBlank)
            std::fill_n(pixels, row.Count, Rgba{0, 0, 0, 1});
        const int left = row.X;
        const float y = (float(row.Y) + 0.5F) * stepY;
        Vectorized(row.Count, [=](int i) __attribute__((flatten)) {
            Pixel pixel = PixelMath::Load(pixels[i]);
            if constexpr (std::is_invocable_v<Kernel, Pixel&>)
                kernel(pixel);
            else
                kernel(pixel, (float(left + i) + 0.5F) * stepX, y);
            PixelMath::Store(pixel, pixels[i]);
        });
    });
}

template <class Kernel>
EffectNodePtr EffectGraph::Combine(EffectNodePtr first, EffectNodePtr second, Kernel kernel) {
    return AddRows({std::move(first), std::move(second)}, [=](const PixelRow& row) {
        Vectorized(row.Count, [=, pixels = row.Pixels, others = row.Others[0]](int i) __attribute__((flatten)) {
            PixelMath::Pixel pixel = PixelMath::Load(pixels[i]);
            kernel(pixel, PixelMath::Load(others[i]));
            PixelMath::Store(pixel, pixels[i]);
        });
    });
}

} // namespace Vistaloom
