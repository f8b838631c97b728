/*
 * Builds the chain of nodes that yields an image with its effects applied; pixels are computed
 * when a node is rendered, which happens here only to measure a peak. Apply leads to
 * RealizeEffect, directly or by way of a mask, and the effect's Realize function then calls back
 * to read the image and replace it. Each effect, and each blend through a mask, starts a step with
 * a new running key. Node keys derive from that key, so BeginStep must run before the nodes of its
 * step are added.
 */
#include "Imaging/Effects/Graph/EffectGraph.h"

#include "Imaging/Color/ColorTransform.h"
#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/EffectSnapshot.h"
#include "Imaging/Effects/Graph/EffectTileCache.h"
#include "Imaging/Effects/Masks/EffectMaskData.h"
#include "Imaging/Effects/Masks/MaskCoverage.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>

namespace Vistaloom {

using namespace PixelMath;

namespace {

/// Up to this cost, rendering a tile again is as quick as fetching it from memory.
constexpr int CheapCost = 3;

/// Rendering recurses through the nodes, so a file must not be able to ask for any number of them.
constexpr int MaxNodes = 4096;

/// The least size at which peaks are measured.
constexpr int ApproximateSide = 512;
constexpr int PreciseSide = 2048;

// Each range of tiles yields its own peak and Max merges them, so the order of rendering does not
// matter. Fully transparent pixels count as 0, whatever colour they hold.
float PeakOf(const EffectNode& image) {
    std::vector<QRect> tiles;
    const QRect whole({}, image.Size);
    ForEachCell(whole, EffectNode::TileSize, [&](QRect cell) { tiles.push_back(cell & whole); });
    const auto measure = [&](const tbb::blocked_range<std::size_t>& range, float peak) {
        for (std::size_t i = range.begin(); i != range.end(); ++i) {
            const ScratchTile tile(tiles[i]);
            image.Render(tile);
            for (const Rgba& pixel : std::span(tile.Pixels, tile.Stride * tile.Area.height()))
                peak = Max(pixel.A > 0 ? Brightest(Load(pixel).Color) : 0, peak);
        }
        return peak;
    };
    return tbb::parallel_reduce(tbb::blocked_range<std::size_t>(0, tiles.size()), 0.0F, measure, Max);
}

} // namespace

EffectGraph::EffectGraph(const EffectSnapshot& snapshot, const EffectSource& source, EffectSourceLevel sourceLevel,
                         EffectTileCache& cache)
    : snapshot(snapshot), source(source), level(std::move(sourceLevel)), cache(cache) {
    // The level's size stays out of this key, so that a measurement can serve all levels; Register
    // adds it for nodes.
    key.Add(source.Key, source.FullSize, source.SdrWhiteLevel, IdentityOf(source.WorkingSpace),
            IdentityOf(source.CorrectedInputSpace), IdentityOf(source.OriginalInputSpace),
            IdentityOf(source.DisplaySpace));
    isUnchanged = cache.NoteSource(key.Value);
    // Must follow the key, from which Register derives this first node's key.
    SetImage(AddTiles(2, level.Read), source.WorkingSpace);
}

const EffectAssets& EffectGraph::Assets() const {
    return snapshot.Assets();
}

void EffectGraph::Apply(const IEffectData& effect) {
    if (stopped || !effect.AppliesTo(source.Target))
        return;
    if (effect.EffectMask && effect.EffectMask->IsActive())
        ApplyMasked(effect);
    else
        RealizeEffect(effect);
    // The curve that an effect chose ends with it; the next one starts from the working space.
    wantedSpace = workingSpace;
    inputKey = key;
}

void EffectGraph::RealizeEffect(const IEffectData& effect) {
    // The effect is recognised by its address, so a measuring graph has to walk the same effect
    // objects as the graph that made it.
    if (&effect == stopAt) {
        stopped = {image, imageSpace};
        return;
    }
    // Taken before BeginStep moves the key on, so that a peak measured for this effect is not
    // keyed by the effect's own parameters.
    inputKey = key;
    BeginStep(EffectKey(key).AddEffect(effect, Assets()));
    current = &effect;
    effect.Descriptor().Realize(effect, *this);
    current = nullptr;
}

void EffectGraph::ApplyMasked(const IEffectData& effect) {
    const EffectKey start = key;
    const auto maskKey = EffectKey().AddMask(*effect.EffectMask, Assets());
    // Both the effect and the blend below read this image. Unshared, every masked effect would
    // double the work of all before it: ten in a row would render the source about a thousand
    // times.
    image = Shared(image);
    const Stage before{image, imageSpace};

    RealizeEffect(effect);
    // The effect left the image alone, or a measuring graph stopped at it, so there is nothing to
    // blend.
    if (image == before.Image && imageSpace == before.Space)
        return;
    // The mask enters the key here, so that blended tiles are not mistaken for those of the bare
    // effect.
    BeginStep(EffectKey(key).Add(start, maskKey));
    wantedSpace = workingSpace;
    const auto after = Image();
    // The effect may have changed the working space, so the original is brought to the new one
    // before the two are mixed.
    const auto original = Convert(before.Image, before.Space, wantedSpace);
    const auto coverage = MaskCoverage(*this, *effect.EffectMask);
    // Inputs keep their order: the first arrives in Pixels, the next two in Others. A mask alpha
    // of 0.25 takes a quarter of the effect and three quarters of the original.
    SetImage(AddRows({after, original, coverage}, [](const PixelRow& row) {
        Vectorized(row.Count, [pixels = row.Pixels, input = row.Others[0], mask = row.Others[1]](int i) {
            Store(Mix(Load(input[i]), Load(pixels[i]), Load(mask[i]).Alpha), pixels[i]);
        });
    }));
}

void EffectGraph::BeginStep(EffectKey next) {
    // NoteStep stands first so that it is told of every step, even when the image is too cheap to
    // cache. A cost of 1 includes images that are already cached.
    if (cache.NoteStep(key.Value, next.Value, isUnchanged) && image->Cost > 1)
        image = Cached(image);
    key = next;
    nodesInStep = 0;
}

void EffectGraph::UseGamma(CustomEffectColorSpaceGamma gamma) {
    using enum CustomEffectColorSpaceGamma;
    // The default non-linear choice replaces only a linear curve; a working space that already has
    // another curve keeps it.
    if (gamma == G10)
        wantedSpace = workingSpace->WithLinearCurve();
    else if (gamma == G22Srgb || (gamma == DefaultNonLinear && workingSpace->IsLinear()))
        wantedSpace = workingSpace->WithSrgbCurve();
    else
        wantedSpace = workingSpace;
}

Rgb EffectGraph::LuminanceWeights() const {
    const auto [red, green, blue] = wantedSpace->LuminanceWeights();
    return {red, green, blue};
}

Pixel EffectGraph::ToSpace(Vector4 color, std::optional<CanvasColorSpace> colorSpace) const {
    // A colour without a stated space counts as sRGB.
    const auto from = colorSpace == CanvasColorSpace::ScRgb ? ColorProfile::ScRgb() : ColorProfile::Srgb();
    Rgba value{};
    Store({{color.X, color.Y, color.Z}, color.W}, value);
    ColorTransform::Get(from->WithExtendedRange(), wantedSpace->WithExtendedRange())
        ->Apply(&value.R, 1, AlphaMode::Straight);
    Store(Load(value), value);
    return Load(value);
}

// The converted node replaces the stored one, so a second call under the same curve adds no
// further conversion.
EffectNodePtr EffectGraph::Image() {
    SetImage(Convert(image, imageSpace, wantedSpace));
    return image;
}

void EffectGraph::SetImage(EffectNodePtr node) {
    image = std::move(node);
    imageSpace = wantedSpace;
}

// The spaces are set first because the other overload labels the image with the wanted space.
void EffectGraph::SetImage(EffectNodePtr node, ColorProfilePtr newWorkingSpace) {
    wantedSpace = workingSpace = std::move(newWorkingSpace);
    SetImage(std::move(node));
}

float EffectGraph::MeasurePeak(HdrToneMappingPrecision precision, bool beforeEffects) {
    const int side = precision == HdrToneMappingPrecision::Precise ? PreciseSide : ApproximateSide;
    // The source alone keys a peak taken before effects, so editing the chain does not change that
    // key.
    const EffectKey measured = beforeEffects ? EffectKey().Add(source.Key, IdentityOf(source.WorkingSpace)) : inputKey;
    return cache.GetMeasurement(EffectKey(measured).Add(side).Value, [&] { return Measure(side, beforeEffects); });
}

float EffectGraph::Measure(int side, bool beforeEffects) const {
    EffectGraph other(snapshot, source, source.LevelCovering(side), cache);
    // Effects ahead of the stop may measure too; their graphs stop earlier still, so the recursion
    // ends.
    other.stopAt = current;
    if (!beforeEffects && snapshot.Root())
        other.Apply(*snapshot.Root());
    // Nothing has stopped when no effects were applied, and the source image is then measured.
    const Stage stage = other.stopped.value_or(Stage{other.image, other.imageSpace});
    return PeakOf(*other.Convert(stage.Image, stage.Space, stage.Space->WithLinearCurve()));
}

EffectNodePtr EffectGraph::Register(std::shared_ptr<EffectNode> node) {
    if (++nodeCount > MaxNodes)
        throw std::length_error("The chain has too many effects or mask layers.");
    node->KernelData = kernelData;
    // The key knows neither kernel nor inputs, only the step, the size and the node's place in the
    // step. Whatever alters pixels must therefore be in the step's key, and equal steps must add
    // their nodes in the same order.
    node->Key = EffectKey(key).Add(level.Size, ++nodesInStep).Value;
    return node;
}

EffectNodePtr EffectGraph::AddRows(std::vector<EffectNodePtr> inputs, RowNode::Kernel kernel) {
    return Register(std::make_shared<RowNode>(level.Size, std::move(inputs), std::move(kernel)));
}

EffectNodePtr EffectGraph::AddTiles(QSize size, int cost, TileNode::Kernel kernel) {
    return Register(std::make_shared<TileNode>(size, cost, std::move(kernel)));
}

EffectNodePtr EffectGraph::Convert(EffectNodePtr input, const ColorProfilePtr& from, const ColorProfilePtr& to) {
    if (from == to)
        return input;
    // Extended on both sides, so that light beyond white survives from one effect to the next.
    const auto transform = ColorTransform::Get(from->WithExtendedRange(), to->WithExtendedRange(),
                                               CustomRenderingIntentOption::RelativeColorimetric);
    // Distinct profile objects can still describe the same space; no node is spent on them.
    if (transform->IsIdentity())
        return input;
    return AddRows({std::move(input)}, [transform](const PixelRow& row) {
        transform->Apply(&row.Pixels->R, row.Count, AlphaMode::Straight);
    });
}

// Bypasses Register, so caching does not shift the numbering from which later nodes get their
// keys.
EffectNodePtr EffectGraph::Cached(EffectNodePtr input, QSize tileSize) {
    auto node = std::make_shared<TileNode>(input->Size, 1, [input, tileSize, &cache = cache](const TileView& out) {
        const auto render = [&](const TileView& tile) { input->Render(tile); };
        ForEachCell(out.Area, tileSize, [&](QRect cell) {
            // Cells are cut to the image, not to the requested view, so overlapping views ask for
            // the same tiles. In an image 300 wide, the third cell covers 256 to 299.
            out.CopyFrom(*cache.GetTile(input->Key, cell & QRect({}, input->Size), render));
        });
    });
    node->Key = input->Key;
    return node;
}

// The source costs 2 and one row pass makes it 3, which is still rendered again; a second pass
// makes 4 and is cached.
EffectNodePtr EffectGraph::Shared(EffectNodePtr input) {
    return input->Cost > CheapCost ? Cached(std::move(input)) : input;
}

} // namespace Vistaloom
