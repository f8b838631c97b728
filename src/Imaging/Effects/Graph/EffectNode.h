// An image that is computed on demand, a rectangle at a time, from other such images. A chain of effects becomes a
// graph of them. Immutable; any number of threads may render from one at once.
#pragma once

#include "Imaging/Effects/Graph/Tile.h"

#include <array>
#include <cstdint>
#include <functional>

namespace Vistaloom {

class EffectNode {
public:
    /// Rectangles of this side stay in the processor's cache while a chain passes over them.
    static constexpr int TileSide = 128;
    static constexpr QSize TileSize{TileSide, TileSide};

    EffectNode(QSize size, int cost) : Size(size), Cost(cost) {}
    virtual ~EffectNode() = default;

    const QSize Size;
    /// Roughly the number of passes over a pixel that rendering it takes.
    const int Cost;
    /// Equal for nodes that give equal pixels. Set by the graph.
    std::uint64_t Key = 0;
    /// Tables that the kernel points to.
    std::shared_ptr<const void> KernelData;

    /// Fills a view that lies within the image.
    virtual void Render(const TileView& out) const = 0;
    /// Fills any view; the image's edge pixels repeat beyond it.
    void RenderClamped(const TileView& out) const;
};

using EffectNodePtr = std::shared_ptr<const EffectNode>;

/// One row of work for a RowNode.
struct PixelRow {
    /// Holds the first input, if there is one, and takes the result.
    Rgba* Pixels;
    std::array<const Rgba*, 2> Others;
    int Count;
    int X;
    int Y;
};

/// Makes each pixel from the same pixel of up to three images.
class RowNode final : public EffectNode {
public:
    using Kernel = std::function<void(const PixelRow&)>;

    RowNode(QSize size, std::vector<EffectNodePtr> inputs, Kernel kernel);
    void Render(const TileView& out) const override;

private:
    std::vector<EffectNodePtr> inputs;
    Kernel kernel;
};

/// Makes each rectangle by a function, which reads what it needs.
class TileNode final : public EffectNode {
public:
    using Kernel = std::function<void(const TileView&)>;

    TileNode(QSize size, int cost, Kernel kernel) : EffectNode(size, cost), kernel(std::move(kernel)) {}
    void Render(const TileView& out) const override { kernel(out); }

private:
    Kernel kernel;
};

} // namespace Vistaloom
