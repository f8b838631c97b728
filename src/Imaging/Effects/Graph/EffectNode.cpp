/*
 * Renders nodes by pulling pixels from their inputs, one rectangle at a time. RowNode gathers its
 * inputs and runs its kernel row by row, while RenderClamped extends any node beyond its edges.
 */
#include "Imaging/Effects/Graph/EffectNode.h"

namespace Vistaloom {

namespace {

// An input reached by two paths counts twice, since it is rendered twice unless cached.
int CostOf(const std::vector<EffectNodePtr>& inputs) {
    int cost = 1;
    for (const auto& input : inputs)
        cost += input->Cost;
    return cost;
}

} // namespace

void EffectNode::RenderClamped(const TileView& out) const {
    const QRect& area = out.Area;
    const auto nearest = [this](QPoint p) {
        return QPoint(std::clamp(p.x(), 0, Size.width() - 1), std::clamp(p.y(), 0, Size.height() - 1));
    };
    // A view wholly outside shrinks to the nearest edge pixels. The image must not be empty, as
    // std::clamp needs ordered bounds.
    const QRect inside(nearest(area.topLeft()), nearest(area.bottomRight()));
    if (inside == area)
        return Render(out);

    const ScratchTile known(inside);
    Render(known);
    // For an image 100 wide and a view from 95 to 104, before is 0, after is 5 and five pixels are
    // copied.
    const int before = std::clamp(inside.left() - area.left(), 0, area.width());
    const int after = std::clamp(area.right() - inside.right(), 0, area.width());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const Rgba* source = known.Row(std::clamp(y, inside.top(), inside.bottom()));
        Rgba* target = std::fill_n(out.Row(y), before, source[0]);
        target = std::copy_n(source, area.width() - before - after, target);
        std::fill_n(target, after, source[inside.width() - 1]);
    }
}

RowNode::RowNode(QSize size, std::vector<EffectNodePtr> inputs, Kernel kernel)
    : EffectNode(size, CostOf(inputs)), inputs(std::move(inputs)), kernel(std::move(kernel)) {}

void RowNode::Render(const TileView& out) const {
    std::array<std::optional<ScratchTile>, 2> others;
    // The first input is rendered straight into the output, where the kernel changes it in place.
    // Without inputs, the kernel must write every pixel itself.
    for (std::size_t i = 0; i < inputs.size(); ++i)
        inputs[i]->Render(i == 0 ? out : others.at(i - 1).emplace(out.Area));
    for (int y = out.Area.top(); y <= out.Area.bottom(); ++y) {
        const auto rowOf = [y](const std::optional<ScratchTile>& tile) { return tile ? tile->Row(y) : nullptr; };
        kernel({out.Row(y), {rowOf(others[0]), rowOf(others[1])}, out.Area.width(), out.Area.x(), y});
    }
}

} // namespace Vistaloom
