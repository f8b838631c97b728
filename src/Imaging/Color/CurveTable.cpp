/*
 * Samples a curve into nodes indexed by the high bits of a float, looks values up by
 * interpolating, and builds the inverse by searching the same nodes.
 */
#include "Imaging/Color/CurveTable.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Vistaloom {
namespace {

// Subtracting these bits makes the smallest value node 0. The range spans 48 octaves of 128 nodes,
// so 1.0 is node 4096 and 1.5 is node 4160.
constexpr auto firstBits = std::bit_cast<std::uint32_t>(CurveTable::Smallest);
// One node lies beyond the largest value, so that interpolating needs no special last step.
constexpr std::uint32_t nodeCount =
    ((std::bit_cast<std::uint32_t>(CurveTable::Largest) - firstBits) >> CurveTable::FractionBits) + 2;

double NodePosition(std::size_t index) {
    return std::bit_cast<float>(firstBits + (static_cast<std::uint32_t>(index) << CurveTable::FractionBits));
}

} // namespace

// Node 0 stays 0 without asking the curve. The previous node must be the first argument of
// std::max, which returns that one when the other is NaN.
CurveTable::CurveTable(const std::function<double(double)>& curve) : nodes(nodeCount) {
    // Taking the running maximum also drops NaN, which a damaged profile can give.
    for (std::size_t i = 1; i < nodeCount; ++i)
        nodes[i] = std::max(nodes[i - 1], static_cast<float>(std::min(curve(NodePosition(i)), 1e15)));
}

CurveTable CurveTable::Inverse() const {
    return CurveTable([this](double value) {
        value = std::min<double>(value, nodes.back());
        const auto above = static_cast<std::size_t>(std::ranges::lower_bound(nodes, value) - nodes.begin());
        if (above == 0)
            return 0.0;
        // lower_bound makes the lower node strictly less than the value, so flat stretches never
        // divide by zero.
        const double fraction = (value - nodes[above - 1]) / (nodes[above] - nodes[above - 1]);
        return std::lerp(NodePosition(above - 1), NodePosition(above), fraction);
    });
}

float CurveTable::operator()(float value) const {
    // With Smallest as the first argument, NaN also ends up at node 0.
    const float magnitude = std::min(std::max(Smallest, std::abs(value)), Largest);
    const std::uint32_t offset = std::bit_cast<std::uint32_t>(magnitude) - firstBits;
    const std::uint32_t index = offset >> FractionBits;
    const float fraction = static_cast<float>(offset - (index << FractionBits)) / (1 << FractionBits);
    return std::copysign(std::lerp(nodes[index], nodes[index + 1], fraction), value);
}

} // namespace Vistaloom
