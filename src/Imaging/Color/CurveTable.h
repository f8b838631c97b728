// A rising curve through the origin, sampled so that a float's own bits are the index: every octave has the same
// number of nodes. That is as exact in deep shadow as in HDR highlights, and costs no logarithm to look up.
// Immutable. Negative values mirror the positive ones.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace Vistaloom {

class CurveTable {
public:
    /// Smaller values count as 0, and larger ones as the largest.
    static constexpr float Smallest = 0x1p-32F;
    static constexpr float Largest = 0x1p16F;
    /// The low bits of a float, which interpolate between two nodes. The 7 bits above them give 128 nodes an octave.
    static constexpr int FractionBits = 16;

    explicit CurveTable(const std::function<double(double)>& curve);

    CurveTable Inverse() const;
    float operator()(float value) const;
    const float* Nodes() const { return nodes.data(); }

private:
    std::vector<float> nodes;
};

} // namespace Vistaloom
