/*
 * Builds the nodes for convolutions, derivatives and blurs. A wide Gaussian is split into
 * averaging blocks, convolving the small image along rows and then columns, and interpolating back
 * up, so the number of taps stays bounded. A slanted line blur uses slanted taps when short;
 * otherwise the image is sheared until the line is level, blurred along its rows and sheared back.
 * The work itself happens in the lambdas, which are given one area at a time and first fetch the
 * input around it into a scratch tile.
 */
#include "Imaging/Effects/Graph/Filters.h"

namespace Vistaloom {

using namespace PixelMath;

namespace {

/// A wider Gaussian is applied to a reduced copy of the image, where it is at least half as wide as this.
constexpr double MaxDirectSigma = 3.5;
/// A narrower one changes nothing that can be seen.
constexpr double MinSigma = 0.02;

/// The weights from -radius to radius.
std::vector<float> GaussianWeights(double sigma) {
    // Samples of so narrow a curve would lose most of its width; three taps can match its variance exactly.
    if (sigma < 0.6)
        return {float(sigma * sigma / 2), float(1 - sigma * sigma), float(sigma * sigma / 2)};
    // A sigma of 1 gives 7 taps, and the largest direct sigma of 3.5 gives a radius of 11 and 23
    // taps.
    const int radius = int(std::ceil(3 * sigma));
    std::vector<float> weights;
    for (int i = -radius; i <= radius; ++i)
        weights.push_back(float(std::exp(-i * i / (2 * sigma * sigma))));
    // Cutting off the tails and sampling change the sum, so the weights are scaled back to 1 to
    // keep flat areas as they are.
    const float sum = std::accumulate(weights.begin(), weights.end(), 0.0F);
    for (float& weight : weights)
        weight /= sum;
    return weights;
}

/// A Gaussian in steps of (x, y), one of which is whole. The other is shared between the two nearest pixels.
std::vector<FilterTap> LineTaps(double sigma, double x, double y) {
    std::vector<FilterTap> taps;
    const auto weights = GaussianWeights(sigma);
    // The number of weights is odd, so this is minus the radius and the middle weight falls on
    // step 0.
    int step = -int(weights.size() / 2);
    for (const float weight : weights) {
        const double left = std::floor(step * x);
        const double top = std::floor(step * y);
        // The whole coordinate adds nothing here, so this is the fraction of the other. With (x,
        // y) = (1, 0.25), step -1 lies at y = -0.25: the share is 0.75, so row -1 gets a quarter
        // of the weight and row 0 three quarters.
        const auto share = float(step * x - left + step * y - top);
        taps.push_back({int(left), int(top), weight * (1 - share)});
        if (share > 0)
            taps.push_back({int(std::ceil(step * x)), int(std::ceil(step * y)), weight * share});
        ++step;
    }
    return taps;
}

/// Adds four taps in each pass over the row. Their number is a multiple of four.
void ConvolveRow(Rgba* row, int count, const Rgba* centre, std::ptrdiff_t stride, std::span<const FilterTap> taps) {
    // Pixels are treated as a plain run of floats, since all four channels get the same weights.
    float* const out = &row->R;
    std::fill_n(out, count * 4, 0.0F);
    for (; !taps.empty(); taps = taps.subspan(4)) {
        const auto at = [&](int tap) { return &centre[taps[tap].Y * stride + taps[tap].X].R; };
        Vectorized(count * 4, [out, a = at(0), b = at(1), c = at(2), d = at(3), wa = taps[0].Weight,
                               wb = taps[1].Weight, wc = taps[2].Weight, wd = taps[3].Weight](int i) {
            out[i] = out[i] + wa * a[i] + wb * b[i] + wc * c[i] + wd * d[i];
        });
    }
}

VISTALOOM_INLINE Rgba Between(const Rgba& a, const Rgba& b, float t) {
    return {Mix(a.R, b.R, t), Mix(a.G, b.G, t), Mix(a.B, b.B, t), Mix(a.A, b.A, t)};
}

// Halves sigma until it fits: 10 becomes 5 and then 2.5, which gives a factor of 4.
int ReductionFor(double sigma) {
    int factor = 1;
    while (sigma / factor > MaxDirectSigma)
        factor *= 2;
    return factor;
}

/// Sets each pixel of `out` to the mean of its block of `input`.
void AverageBlocks(const EffectNode& input, QSize block, const TileView& out) {
    const int width = block.width();
    const ScratchTile source({out.Area.x() * width, out.Area.y() * block.height(), out.Area.width() * width,
                              out.Area.height() * block.height()});
    // Blocks at the right and bottom may reach past the image; repeated edge pixels fill them, so
    // the divisor is the same for each block.
    input.RenderClamped(source);
    const float share = 1.0F / float(width * block.height());
    for (int y = out.Area.top(); y <= out.Area.bottom(); ++y) {
        // The first row of each block doubles as the accumulator: the block's other rows are added
        // to it, and then each run of `width` sums becomes one pixel. The pointer moves on through
        // the row and is not reset between pixels.
        Rgba* sums = source.Row(y * block.height());
        for (int i = 1; i < block.height(); ++i)
            Vectorized(source.Area.width() * 4,
                       [sum = &sums->R, row = &source.Row(y * block.height() + i)->R](int j) { sum[j] += row[j]; });
        for (Rgba& pixel : std::span(out.Row(y), out.Area.width())) {
            Rgba sum{};
            for (const Rgba* end = sums + width; sums != end; ++sums)
                sum = {sum.R + sums->R, sum.G + sums->G, sum.B + sums->B, sum.A + sums->A};
            pixel = {sum.R * share, sum.G * share, sum.B * share, sum.A * share};
        }
    }
}

EffectNodePtr Reduce(EffectGraph& graph, const EffectNodePtr& input, QSize block) {
    // Rounded up so that a partial block still gets a pixel: 1001 pixels in blocks of 4 make 251.
    const QSize size((input->Size.width() + block.width() - 1) / block.width(),
                     (input->Size.height() + block.height() - 1) / block.height());
    // So many pixels come from one tile of the input.
    const QSize part(std::max(1, EffectNode::TileSide / block.width()),
                     std::max(1, EffectNode::TileSide / block.height()));
    // Working cell by cell bounds the scratch memory, which would otherwise grow with the area of
    // a block.
    const auto reduced = graph.AddTiles(size, input->Cost + 1, [=](const TileView& out) {
        ForEachCell(out.Area, part, [&](QRect cell) { AverageBlocks(*input, block, out.Part(cell & out.Area)); });
    });
    return graph.Cached(reduced, part.expandedTo({4, 4}));
}

/// Undoes Reduce, by linear interpolation.
EffectNodePtr Enlarge(EffectGraph& graph, const EffectNodePtr& input, QSize block, QSize size) {
    return graph.AddTiles(size, input->Cost + 1, [=](const TileView& out) {
        // Pixel centres lie at halves in both images. With blocks of 4, x = 0 falls at -0.375,
        // between reduced pixels -1 and 0, and x = 2 at 0.125.
        const auto columnOf = [&](int x) { return (x + 0.5) / block.width() - 0.5; };
        const auto rowOf = [&](int y) { return (y + 0.5) / block.height() - 0.5; };
        const auto floor = [](double position) { return int(std::floor(position)); };
        const QRect& area = out.Area;
        // Includes the second neighbour of the last pixel. At the borders this reaches outside the
        // reduced image, hence RenderClamped below.
        const ScratchTile source({QPoint(floor(columnOf(area.left())), floor(rowOf(area.top()))),
                                  QPoint(floor(columnOf(area.right())) + 1, floor(rowOf(area.bottom())) + 1)});
        input->RenderClamped(source);

        // The left neighbour and fraction of each column are the same for all rows, so they are
        // worked out once.
        std::vector<std::pair<int, float>> columns;
        columns.reserve(area.width());
        for (int x = area.left(); x <= area.right(); ++x)
            columns.emplace_back(floor(columnOf(x)) - source.Area.x(), float(columnOf(x) - floor(columnOf(x))));
        // Widening the few reduced rows first leaves only a mix of two whole rows for each row of
        // the output.
        const ScratchTile wide({area.x(), source.Area.y(), area.width(), source.Area.height()});
        for (int y = wide.Area.top(); y <= wide.Area.bottom(); ++y) {
            const Rgba* row = source.Row(y);
            Rgba* pixel = wide.Row(y);
            for (const auto& [left, t] : columns)
                *pixel++ = Between(row[left], row[left + 1], t);
        }
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const int top = floor(rowOf(y));
            Vectorized(area.width() * 4, [row = &out.Row(y)->R, a = &wide.Row(top)->R, b = &wide.Row(top + 1)->R,
                                          t = float(rowOf(y) - top)](int i) { row[i] = Mix(a[i], b[i], t); });
        }
    });
}

/// What is left of a Gaussian once averaging blocks and interpolating between them have done their part.
double SigmaAfterReduction(double sigma, int factor) {
    // Variances add up. In reduced pixels, averaging a block contributes about 1/12 and linear
    // interpolation 1/6, together the 0.25 taken off here. A sigma of 10 with factor 4 leaves the
    // root of 6.25 - 0.25, about 2.45. A reduced sigma exceeds 1.75, so the root is never of a
    // negative number.
    return factor == 1 ? sigma : std::sqrt(sigma * sigma / factor / factor - 0.25);
}

EffectNodePtr Transposed(EffectGraph& graph, const EffectNodePtr& input) {
    return graph.AddTiles(input->Size.transposed(), input->Cost + 1, [input](const TileView& out) {
        const ScratchTile source({out.Area.y(), out.Area.x(), out.Area.height(), out.Area.width()});
        input->Render(source);
        for (int y = out.Area.top(); y <= out.Area.bottom(); ++y) {
            Rgba* row = out.Row(y);
            // Row y of the output is column y of the input, so stepping by the stride walks down
            // it.
            const Rgba* column = source.At(y, out.Area.x());
            for (int i = 0; i < out.Area.width(); ++i)
                row[i] = column[i * source.Stride];
        }
    });
}

/// Slides each column: the pixel (x, y) comes from (x, y + offset + slope * x).
EffectNodePtr Sheared(EffectGraph& graph, const EffectNodePtr& input, double slope, double offset, int height) {
    return graph.AddTiles({input->Size.width(), height}, input->Cost + 1, [=](const TileView& out) {
        constexpr int StripWidth = 64; // a narrow strip wastes little of the rectangle around it
        for (int left = out.Area.left(); left <= out.Area.right(); left += StripWidth) {
            const int width = std::min(StripWidth, out.Area.right() + 1 - left);
            std::array<int, StripWidth> shifts{};
            std::array<float, StripWidth> fractions{};
            for (int i = 0; i < width; ++i) {
                const double shift = offset + slope * (left + i);
                shifts[i] = int(std::floor(shift));
                fractions[i] = float(shift - shifts[i]);
            }
            // The shift changes in one direction along x, so the two ends of the strip hold its
            // extremes.
            const auto [least, most] = std::minmax(shifts[0], shifts[width - 1]);
            // The additional row is the lower neighbour that the interpolation reads below the
            // largest shift.
            const ScratchTile source({left, out.Area.y() + least, width, out.Area.height() + most - least + 1});
            input->RenderClamped(source);
            for (int y = out.Area.top(); y <= out.Area.bottom(); ++y) {
                Rgba* row = out.At(left, y);
                for (int i = 0; i < width; ++i) {
                    const Rgba* above = source.At(left + i, y + shifts[i]);
                    row[i] = Between(*above, above[source.Stride], fractions[i]);
                }
            }
        }
    });
}

} // namespace

// Weights colours by their alpha, so that the hidden colour of transparent pixels does not bleed
// into their neighbours.
EffectNodePtr Premultiplied(EffectGraph& graph, const EffectNodePtr& input) {
    return graph.Map(input, [](Pixel& p) { p.Color = p.Color * p.Alpha; });
}

EffectNodePtr Unpremultiplied(EffectGraph& graph, const EffectNodePtr& input) {
    return graph.Map(input, [](Pixel& p) { p = FromPremultiplied(p.Color, p.Alpha); });
}

EffectNodePtr Convolve(EffectGraph& graph, EffectNodePtr input, std::vector<FilterTap> taps) {
    // Starts at zero and keeps the largest reach on each side, so taps that all lie to one side do
    // not shrink the area.
    QMargins margins;
    for (const FilterTap& tap : taps)
        margins = margins | QMargins(-tap.X, -tap.Y, tap.X, tap.Y);
    // Fills up the last group of four for ConvolveRow: 7 taps become 8. The added ones have no
    // weight and sit at the centre, so the margins still hold.
    taps.resize((taps.size() + 3) / 4 * 4);
    return graph.AddTiles(input->Size, input->Cost + 2, [=](const TileView& out) {
        const ScratchTile source(out.Area + margins);
        input->RenderClamped(source);
        for (int y = out.Area.top(); y <= out.Area.bottom(); ++y)
            ConvolveRow(out.Row(y), out.Area.width(), source.At(out.Area.x(), y), source.Stride, taps);
    });
}

EffectNodePtr Derivative(EffectGraph& graph, EffectNodePtr input, double x, double y, float side) {
    const auto smoothing = [side](int offset) { return offset == 0 ? 1 - 2 * side : side; };
    // A difference across two pixels is halved, and the scales turn a rise per pixel of the level
    // into one per pixel of the full image. For x = 1, y = 0 at full scale, the right column gets
    // 0.125, 0.25, 0.125 and the left one the negatives. If both are 0 no taps remain, and
    // Convolve yields zeros.
    std::vector<FilterTap> taps;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i)
            if (const double weight = x * graph.ScaleX() * i * smoothing(j) + y * graph.ScaleY() * j * smoothing(i);
                weight != 0)
                taps.push_back({i, j, float(weight / 2)});
    return Convolve(graph, std::move(input), std::move(taps));
}

EffectNodePtr GaussianBlur(EffectGraph& graph, EffectNodePtr input, double sigmaX, double sigmaY) {
    const QSize size = input->Size;
    // Each axis is reduced on its own, so sigmas of 10 and 0 give blocks of 4 by 1 and keep the
    // full height.
    const QSize block(ReductionFor(sigmaX), ReductionFor(sigmaY));
    const bool isReduced = block != QSize(1, 1);
    auto node = isReduced ? Reduce(graph, input, block) : input;
    // An axis with a sigma this small is never reduced either, so skipping it leaves it untouched;
    // if both are, the input itself is returned.
    if (sigmaX > MinSigma)
        node = Convolve(graph, node, LineTaps(SigmaAfterReduction(sigmaX, block.width()), 1, 0));
    if (sigmaY > MinSigma)
        node = Convolve(graph, node, LineTaps(SigmaAfterReduction(sigmaY, block.height()), 0, 1));
    return isReduced ? Enlarge(graph, node, block, size) : node;
}

EffectNodePtr LineBlur(EffectGraph& graph, EffectNodePtr input, double x, double y) {
    const double sigma = std::max(std::abs(x), std::abs(y));
    if (std::min(std::abs(x), std::abs(y)) <= MinSigma)
        return GaussianBlur(graph, input, std::abs(x), std::abs(y));
    // Dividing by the longer component makes that step exactly 1 or -1, the whole step that
    // LineTaps needs.
    if (sigma <= MaxDirectSigma)
        return Convolve(graph, input, LineTaps(sigma, x / sigma, y / sigma));
    // Swapping the axes makes x the longer component, so this recurses only once and the slope
    // below stays within -1 and 1.
    if (std::abs(y) > std::abs(x))
        return Transposed(graph, LineBlur(graph, Transposed(graph, input), y, x));

    // Shear the image so that the line runs along its rows.
    const double slope = y / x;
    const int height = input->Size.height();
    const double rise = std::ceil(std::abs(slope) * input->Size.width());
    // Keeps all slanted lines inside the taller image. With slope 0.5 and width 100, the line
    // through the top right corner would start about 50 rows above the image, so everything moves
    // down by 50. A falling slope only needs room below.
    const double offset = slope > 0 ? -rise : 0;
    const auto level = Sheared(graph, input, slope, offset, height + int(rise) + 1);
    // Shearing leaves distances along x alone, so the x component is the sigma here. The opposite
    // slope and offset then put each column back.
    return Sheared(graph, GaussianBlur(graph, level, sigma, 0), -slope, -offset, height);
}

EffectNodePtr BlurImage(EffectGraph& graph, const EffectNodePtr& input, double radius) {
    // A radius of 30 is a sigma of 10 in the full image, and of 5 at a level of half the size.
    const double sigma = radius * SigmaPerRadius;
    if (sigma * std::max(graph.ScaleX(), graph.ScaleY()) <= MinSigma)
        return input;
    return Unpremultiplied(
        graph, GaussianBlur(graph, Premultiplied(graph, input), sigma * graph.ScaleX(), sigma * graph.ScaleY()));
}

} // namespace Vistaloom
