/*
 * Sits between a reader of working-space pixels and EffectPipeline. The constructor and LevelOf
 * wrap the reader as source levels, from which the pipeline gets its tiles. Prepare must run
 * before Render, as it makes the pipeline that Render uses; the two queries do without it.
 */
#include "Imaging/Render/EffectStage.h"

#include "Imaging/Effects/Graph/EffectTileCache.h"

namespace Vistaloom {

namespace {

constexpr std::size_t privateCacheBudget = std::size_t{96} << 20;

} // namespace

EffectStage::EffectStage(const EffectSnapshot& effects, EffectSource description, QSize largestGrid, Reader read,
                         std::shared_ptr<EffectTileCache> viewCache)
    : effects(effects),
      source(std::move(description)),
      read(std::move(read)),
      cache(viewCache ? std::move(viewCache) : std::make_shared<EffectTileCache>(privateCacheBudget)) {
    // Halves the largest grid, rounding up, while its longer side is at least twice `side`: for
    // 1000, 4000x3000 becomes 1000x750. It holds `this`, so the stage must stay where it was
    // built.
    source.LevelCovering = [this, largestGrid](int side) {
        QSize grid = largestGrid;
        while (std::max(grid.width(), grid.height()) >= 2 * side)
            grid = {(grid.width() + 1) / 2, (grid.height() + 1) / 2};
        return LevelOf(grid);
    };
}

EffectSourceLevel EffectStage::LevelOf(QSize grid) const {
    const auto readView = [this, grid](const TileView& view) {
        // The reader writes rows without gaps, so any other stride goes through a packed tile.
        if (view.Stride == view.Area.width())
            return read(grid, view.Area, &view.Pixels->R);
        const ScratchTile packed(view.Area);
        read(grid, view.Area, &packed.Pixels->R);
        view.CopyFrom(packed);
    };
    return {grid, double(grid.width()) / source.FullSize.width(), double(grid.height()) / source.FullSize.height(),
            readView};
}

ColorProfilePtr EffectStage::ColorSpace() const {
    return EffectPipeline(effects, source, LevelOf({1, 1}), *cache).ColorSpace();
}

float EffectStage::MeasurePeak(HdrToneMappingPrecision precision) const {
    return EffectPipeline::MeasurePeak(effects, source, precision, *cache);
}

void EffectStage::Prepare(QSize grid) {
    pipeline.emplace(effects, source, LevelOf(grid), *cache);
}

void EffectStage::Render(QRect rect, float* pixels) const {
    pipeline->Render({reinterpret_cast<Rgba*>(pixels), rect.width(), rect});
}

} // namespace Vistaloom
