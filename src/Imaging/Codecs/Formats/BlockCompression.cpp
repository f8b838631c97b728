/*
 * Turns compressed blocks into pixels, with no state between calls beyond tables that stay
 * constant. BC1 to BC5 build a small table of colours or channel values from two stored end
 * points, then look up each pixel by a short index. BC6H and BC7 pass through one bit reader in a
 * strict order: mode, end points and partition as the format lays them out, then the indices. Each
 * pixel there is a weighted mix of the two end points of its subset. Reading a field too many or
 * too few shifts everything after it.
 */
#include "Imaging/Codecs/Formats/BlockCompression.h"

#include <QtEndian>

#include <bit>
#include <charconv>

namespace Vistaloom {
namespace {

using Endpoint = std::array<int, 4>;

/// The bits of a 16-byte block, from the lowest up.
class BitReader {
public:
    // Loads all 16 bytes, so it must not be given the 8-byte blocks of BC1 or BC4.
    explicit BitReader(const std::uint8_t* block)
        : low(qFromLittleEndian<quint64>(block)), high(qFromLittleEndian<quint64>(block + 8)) {}

    // Removes the lowest `count` bits from the 128 and returns them, so the order of calls is the
    // order of the fields. `count` must stay below 32 for the mask; the callers here ask for at
    // most 8.
    int Take(int count) {
        // Without this, the shift by 64 - 0 below would be undefined. It also lets callers ask for
        // fields that a mode does not have and get 0.
        if (count == 0)
            return 0;
        const auto value = static_cast<int>(low & ((1U << count) - 1));
        // The bits that leave `high` enter at the top of `low`, so a field may straddle the two
        // halves.
        low = low >> count | high << (64 - count);
        high >>= count;
        return value;
    }

private:
    std::uint64_t low, high;
};

/// Widens to 8 bits by repeating the high bits.
constexpr int Widen(int value, int bits) {
    // Makes the largest value 255 and keeps 0 at 0: 31 in 5 bits gives 248 | 7 = 255, and 16 gives
    // 128 | 4 = 132. `bits` must be from 4 to 8, since fewer would make the second shift negative.
    return value << (8 - bits) | value >> (2 * bits - 8);
}

// BC1 to BC5

Rgba8Block DecodeColors(const std::uint8_t* block, bool mayBeTransparent) {
    // The two end points are 16-bit colours with 5 bits of red, 6 of green and 5 of blue, red
    // highest.
    const auto first = qFromLittleEndian<std::uint16_t>(block);
    const auto second = qFromLittleEndian<std::uint16_t>(block + 2);
    const auto expand = [](int color) {
        return Endpoint{Widen(color >> 11, 5), Widen(color >> 5 & 63, 6), Widen(color & 31, 5), 255};
    };
    const Endpoint a = expand(first), b = expand(second);
    // The order of the raw end points is itself a flag: if the first is not the greater, BC1 has
    // three colours and a transparent one. BC2 and BC3 keep alpha elsewhere and pass false, so
    // they have four colours whatever the order.
    const bool hasFourColors = first > second || !mayBeTransparent;

    std::array<std::array<std::uint8_t, 4>, 4> colors{};
    for (int channel = 0; channel < 4; ++channel) {
        colors[0][channel] = a[channel];
        colors[1][channel] = b[channel];
        // The alpha of both end points is 255, so this entry stays opaque in either case. Only the
        // last entry can become transparent black, where all four channels are 0.
        colors[2][channel] = hasFourColors ? (2 * a[channel] + b[channel]) / 3 : (a[channel] + b[channel]) / 2;
        colors[3][channel] = hasFourColors ? (a[channel] + 2 * b[channel]) / 3 : 0;
    }
    Rgba8Block pixels;
    // Two bits for each pixel, the first pixel in the lowest pair.
    const auto indices = qFromLittleEndian<std::uint32_t>(block + 4);
    for (int pixel = 0; pixel < 16; ++pixel)
        pixels[pixel] = colors[indices >> 2 * pixel & 3];
    return pixels;
}

// Fills one channel of all 16 pixels from an 8-byte block and leaves the others as they were, so
// the caller must have set those.
void DecodeChannel(const std::uint8_t* block, bool isSigned, int channel, Rgba8Block& pixels) {
    // Flipping the top bit maps -128..127 to 0..255 in the same order, so comparing and mixing
    // work alike for both kinds, and a signed 0 becomes 128.
    const int a = isSigned ? block[0] ^ 0x80 : block[0];
    const int b = isSigned ? block[1] ^ 0x80 : block[1];
    // The order of the end points selects the table. With a > b, six mixed values fill entries 2
    // to 7: 70 and 0 give 60, 50, 40, 30, 20, 10. Otherwise four fill entries 2 to 5: 0 and 50
    // give 10, 20, 30, 40, and the last two entries keep the preset 0 and 255.
    const int steps = a > b ? 7 : 5;
    std::array values{a, b, 0, 0, 0, 0, 0, 255};
    for (int step = 1; step < steps; ++step)
        values[step + 1] = ((steps - step) * a + step * b) / steps;
    // Dropping the two end point bytes leaves 48 bits, three for each pixel.
    const std::uint64_t indices = qFromLittleEndian<quint64>(block) >> 16;
    for (int pixel = 0; pixel < 16; ++pixel)
        pixels[pixel][channel] = values[indices >> 3 * pixel & 7];
}

// What BC6H and BC7 share: the division of a block into subsets, and the mixing of a subset's two end points.

// clang-format off
/// The subset of each pixel, in one bit and in two.
constexpr std::uint16_t twoSubsets[64] = {
    0xCCCC, 0x8888, 0xEEEE, 0xECC8, 0xC880, 0xFEEC, 0xFEC8, 0xEC80, 0xC800, 0xFFEC, 0xFE80, 0xE800, 0xFFE8, 0xFF00,
    0xFFF0, 0xF000, 0xF710, 0x008E, 0x7100, 0x08CE, 0x008C, 0x7310, 0x3100, 0x8CCE, 0x088C, 0x3110, 0x6666, 0x366C,
    0x17E8, 0x0FF0, 0x718E, 0x399C, 0xAAAA, 0xF0F0, 0x5A5A, 0x33CC, 0x3C3C, 0x55AA, 0x9696, 0xA55A, 0x73CE, 0x13C8,
    0x324C, 0x3BDC, 0x6996, 0xC33C, 0x9966, 0x0660, 0x0272, 0x04E4, 0x4E40, 0x2720, 0xC936, 0x936C, 0x39C6, 0x639C,
    0x9336, 0x9CC6, 0x817E, 0xE718, 0xCCF0, 0x0FCC, 0x7744, 0xEE22};
constexpr std::uint32_t threeSubsets[64] = {
    0xAA685050, 0x6A5A5040, 0x5A5A4200, 0x5450A0A8, 0xA5A50000, 0xA0A05050, 0x5555A0A0, 0x5A5A5050,
    0xAA550000, 0xAA555500, 0xAAAA5500, 0x90909090, 0x94949494, 0xA4A4A4A4, 0xA9A59450, 0x2A0A4250,
    0xA5945040, 0x0A425054, 0xA5A5A500, 0x55A0A0A0, 0xA8A85454, 0x6A6A4040, 0xA4A45000, 0x1A1A0500,
    0x0050A4A4, 0xAAA59090, 0x14696914, 0x69691400, 0xA08585A0, 0xAA821414, 0x50A4A450, 0x6A5A0200,
    0xA9A58000, 0x5090A0A8, 0xA8A09050, 0x24242424, 0x00AA5500, 0x24924924, 0x24499224, 0x50A50A50,
    0x500AA550, 0xAAAA4444, 0x66660000, 0xA5A0A5A0, 0x50A050A0, 0x69286928, 0x44AAAA44, 0x66666600,
    0xAA444444, 0x54A854A8, 0x95809580, 0x96969600, 0xA85454A8, 0x80959580, 0xAA141414, 0x96960000,
    0xAAAA1414, 0xA05050A0, 0xA0A5A5A0, 0x96000000, 0x40804080, 0xA9A8A9A8, 0xAAAAAA44, 0x2A4A5254};

/// The pixel of each later subset whose index is stored without its highest bit.
constexpr std::uint8_t secondOfTwoAnchors[64] = {
    15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 2, 8, 2, 2, 8, 8, 15, 2, 8, 2, 2, 8, 8, 2, 2,
    15, 15, 6, 8, 2, 8, 15, 15, 2, 8, 2, 2, 2, 15, 15, 6, 6, 2, 6, 8, 15, 15, 2, 2, 15, 15, 15, 15, 15, 2, 2, 15};
constexpr std::uint8_t secondOfThreeAnchors[64] = {
    3, 3, 15, 15, 8, 3, 15, 15, 8, 8, 6, 6, 6, 5, 3, 3, 3, 3, 8, 15, 3, 3, 6, 10, 5, 8, 8, 6, 8, 5, 15, 15,
    8, 15, 3, 5, 6, 10, 8, 15, 15, 3, 15, 5, 15, 15, 15, 15, 3, 15, 5, 5, 5, 8, 5, 10, 5, 10, 8, 13, 15, 12, 3, 3};
constexpr std::uint8_t thirdOfThreeAnchors[64] = {
    15, 8, 8, 3, 15, 15, 3, 8, 15, 15, 15, 15, 15, 15, 15, 8, 15, 8, 15, 3, 15, 8, 15, 8, 3, 15, 6, 10, 15, 15, 10, 8,
    15, 3, 15, 10, 10, 8, 9, 10, 6, 15, 8, 15, 3, 6, 6, 8, 15, 3, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 3, 15, 15, 8};
// clang-format on

struct Partition {
    // Both values come straight from the block. `Number` must be below 64, the length of the
    // tables, which holds because no mode reads more than 6 bits for it.
    int Subsets = 1;
    int Number = 0;

    // The later end point lookup uses twice this number, since each subset owns two neighbouring
    // end points.
    int SubsetOf(int pixel) const {
        return Subsets == 1   ? 0
               : Subsets == 2 ? twoSubsets[Number] >> pixel & 1
                              : static_cast<int>(threeSubsets[Number] >> 2 * pixel & 3);
    }

    // Each subset has one anchor, and pixel 0 is that of the first. The encoder orders the end
    // points so that an anchor's highest index bit is 0, and that bit is left out of the block.
    bool IsAnchor(int pixel) const {
        return pixel == 0 || (Subsets == 2 && pixel == secondOfTwoAnchors[Number]) ||
               (Subsets == 3 && (pixel == secondOfThreeAnchors[Number] || pixel == thirdOfThreeAnchors[Number]));
    }

    /// Reads an index for each pixel, as the share of the second end point in 64ths.
    std::array<int, 16> ReadWeights(BitReader& reader, int bits) const {
        // Adding half of `largest` rounds the division: 2-bit indices 0 to 3 become 0, 21, 43 and
        // 64. An anchor takes one bit fewer, so a block of 3-bit indices with two subsets uses 16
        // * 3 - 2 = 46 bits.
        const int largest = (1 << bits) - 1;
        std::array<int, 16> weights{};
        for (int pixel = 0; pixel < 16; ++pixel)
            weights[pixel] = (reader.Take(IsAnchor(pixel) ? bits - 1 : bits) * 64 + largest / 2) / largest;
        return weights;
    }
};

// A weight of 0 gives `a` and 64 gives `b`; the 32 rounds. The end points may be negative for
// signed BC6H, where the shift rounds downwards.
constexpr int Mix(int a, int b, int weight) {
    return (a * (64 - weight) + b * weight + 32) >> 6;
}

// BC6H

struct Bc6Mode {
    // The lowest 2 or 5 bits of the block, as `DecodeBc6` takes them.
    int Code;
    int Subsets;
    int Bits;
    std::array<int, 3> DeltaBits; ///< Equal to `Bits` where the later end points are not differences.
    /// Where the bits go, in the order in which they are stored: channel, end point (w to z), and a bit or a run of
    /// bits.
    std::string_view Fields;
};

// clang-format off
constexpr Bc6Mode bc6Modes[] = {
    {0x00, 2, 10, {5, 5, 5}, "gy4 by4 bz4 rw0-9 gw0-9 bw0-9 rx0-4 gz4 gy0-3 gx0-4 bz0 gz0-3 bx0-4 bz1 by0-3 ry0-4 bz2 "
                             "rz0-4 bz3"},
    {0x01, 2, 7, {6, 6, 6}, "gy5 gz4-5 rw0-6 bz0-1 by4 gw0-6 by5 bz2 gy4 bw0-6 bz3 bz5-4 rx0-5 gy0-3 gx0-5 gz0-3 "
                            "bx0-5 by0-3 ry0-5 rz0-5"},
    {0x02, 2, 11, {5, 4, 4}, "rw0-9 gw0-9 bw0-9 rx0-4 rw10 gy0-3 gx0-3 gw10 bz0 gz0-3 bx0-3 bw10 bz1 by0-3 ry0-4 bz2 "
                             "rz0-4 bz3"},
    {0x06, 2, 11, {4, 5, 4}, "rw0-9 gw0-9 bw0-9 rx0-3 rw10 gz4 gy0-3 gx0-4 gw10 gz0-3 bx0-3 bw10 bz1 by0-3 ry0-3 bz0 "
                             "bz2 rz0-3 gy4 bz3"},
    {0x0A, 2, 11, {4, 4, 5}, "rw0-9 gw0-9 bw0-9 rx0-3 rw10 by4 gy0-3 gx0-3 gw10 bz0 gz0-3 bx0-4 bw10 by0-3 ry0-3 "
                             "bz1-2 rz0-3 bz4-3"},
    {0x0E, 2, 9, {5, 5, 5}, "rw0-8 by4 gw0-8 gy4 bw0-8 bz4 rx0-4 gz4 gy0-3 gx0-4 bz0 gz0-3 bx0-4 bz1 by0-3 ry0-4 bz2 "
                            "rz0-4 bz3"},
    {0x12, 2, 8, {6, 5, 5}, "rw0-7 gz4 by4 gw0-7 bz2 gy4 bw0-7 bz3-4 rx0-5 gy0-3 gx0-4 bz0 gz0-3 bx0-4 bz1 by0-3 "
                            "ry0-5 rz0-5"},
    {0x16, 2, 8, {5, 6, 5}, "rw0-7 bz0 by4 gw0-7 gy5-4 bw0-7 gz5 bz4 rx0-4 gz4 gy0-3 gx0-5 gz0-3 bx0-4 bz1 by0-3 "
                            "ry0-4 bz2 rz0-4 bz3"},
    {0x1A, 2, 8, {5, 5, 6}, "rw0-7 bz1 by4 gw0-7 by5 gy4 bw0-7 bz5-4 rx0-4 gz4 gy0-3 gx0-4 bz0 gz0-3 bx0-5 by0-3 "
                            "ry0-4 bz2 rz0-4 bz3"},
    {0x1E, 2, 6, {6, 6, 6}, "rw0-5 gz4 bz0-1 by4 gw0-5 gy5 by5 bz2 gy4 bw0-5 gz5 bz3 bz5-4 rx0-5 gy0-3 gx0-5 gz0-3 "
                            "bx0-5 by0-3 ry0-5 rz0-5"},
    {0x03, 1, 10, {10, 10, 10}, "rw0-9 gw0-9 bw0-9 rx0-9 gx0-9 bx0-9"},
    {0x07, 1, 11, {9, 9, 9}, "rw0-9 gw0-9 bw0-9 rx0-8 rw10 gx0-8 gw10 bx0-8 bw10"},
    {0x0B, 1, 12, {8, 8, 8}, "rw0-9 gw0-9 bw0-9 rx0-7 rw11-10 gx0-7 gw11-10 bx0-7 bw11-10"},
    {0x0F, 1, 16, {4, 4, 4}, "rw0-9 gw0-9 bw0-9 rx0-3 rw15-10 gx0-3 gw15-10 bx0-3 bw15-10"},
};
// clang-format on

struct BitPlace {
    int EndpointIndex, Channel, Bit;
};

// Expands the field notation to one entry for each stored bit. "gy4" is bit 4 of green in the
// third end point, and "bz5-4" gives bit 5 and then bit 4. Fields must be parted by exactly one
// space, since the loop steps over one character after each.
std::vector<BitPlace> ParseFields(std::string_view fields) {
    std::vector<BitPlace> places;
    const char* const end = fields.data() + fields.size();
    for (const char* at = fields.data(); at != end; at += at != end ? 1 : 0) {
        BitPlace place{at[1] - 'w', static_cast<int>(std::string_view("rgb").find(at[0])), 0};
        at = std::from_chars(at + 2, end, place.Bit).ptr;
        int last = place.Bit;
        if (at != end && *at == '-')
            at = std::from_chars(at + 1, end, last).ptr;
        // The place is stored before the first test, so a single bit yields one entry, and a run
        // goes up or down until its last bit is included.
        for (places.push_back(place); place.Bit != last; places.push_back(place))
            place.Bit += place.Bit < last ? 1 : -1;
    }
    return places;
}

// `mode` must refer to an element of `bc6Modes`, as its position is found from its address; a copy
// would give a wrong index. The strings are parsed once, on the first call, and the language makes
// that initialisation safe between threads.
const std::vector<BitPlace>& PlacesOf(const Bc6Mode& mode) {
    static const auto all = [] {
        std::array<std::vector<BitPlace>, std::size(bc6Modes)> parsed;
        std::ranges::transform(bc6Modes, parsed.begin(), ParseFields, &Bc6Mode::Fields);
        return parsed;
    }();
    return all[&mode - bc6Modes];
}

// For 5 bits, 31 becomes 15 - 16 = -1 and 15 becomes 31 - 16 = 15. No bit above the lowest `bits`
// may be set.
constexpr int SignExtend(int value, int bits) {
    const int sign = 1 << (bits - 1);
    return (value ^ sign) - sign;
}

// Spreads a stored end point over 16 bits, or over 15 and a sign. Zero and the largest value map
// exactly to the ends of the range, others to the middle of their step: 512 in 10 bits gives
// 32800. Values that already have 16 bits pass unchanged.
constexpr int Unquantize(int value, int bits, bool isSigned) {
    if (bits >= 16 || value == 0)
        return value;
    if (!isSigned)
        return value == (1 << bits) - 1 ? 0xFFFF : ((value << 16) + 0x8000) >> bits;
    const int magnitude = value < 0 ? -value : value;
    // The test is >= because the most negative value has a magnitude one greater than the largest
    // positive one; both saturate.
    const int scaled = magnitude >= (1 << (bits - 1)) - 1 ? 0x7FFF : ((magnitude << 15) + 0x4000) >> (bits - 1);
    return value < 0 ? -scaled : scaled;
}

// Expects the mode bits to have been taken already. Single bits are gathered first, because the
// format scatters the parts of one number over the block.
std::array<Endpoint, 4> ReadBc6Endpoints(BitReader& reader, const Bc6Mode& mode, bool isSigned) {
    std::array<Endpoint, 4> endpoints{};
    for (const auto& [endpoint, channel, bit] : PlacesOf(mode))
        endpoints[endpoint][channel] |= reader.Take(1) << bit;
    for (int channel = 0; channel < 3; ++channel) {
        // Copied before the loop, whose first turn replaces this end point by its unquantized
        // value. The differences apply to the stored number.
        const int base = endpoints[0][channel];
        for (int index = 0; index < 2 * mode.Subsets; ++index) {
            int& value = endpoints[index][channel];
            // The sum wraps within the mode's precision: with 10 bits, base 3 and a 5-bit
            // difference of 28, which means -4, give 1023. For signed data the line below then
            // reads that as -1.
            if (index > 0 && mode.DeltaBits[channel] != mode.Bits)
                value = (base + SignExtend(value, mode.DeltaBits[channel])) & ((1 << mode.Bits) - 1);
            value = Unquantize(isSigned ? SignExtend(value, mode.Bits) : value, mode.Bits, isSigned);
        }
    }
    return endpoints;
}

// BC7

struct Bc7Mode {
    // Widths are in bits, and 0 means that the block lacks the field. Without alpha bits the
    // pixels are opaque; without second indices, alpha shares those of the colours.
    int Subsets, PartitionBits, RotationBits, SelectionBits, ColorBits, AlphaBits;
    bool HasEndpointBit, HasSubsetBit; ///< An extra lowest bit for all channels of an end point, or of a subset's two.
    int IndexBits, SecondIndexBits;
};

// The position in the table is the mode number. The fields of a mode fill the block exactly: mode
// 6 has 7 mode bits, 56 of end points, 2 extra bits and 63 of indices, 128 in all.
constexpr Bc7Mode bc7Modes[] = {
    {3, 4, 0, 0, 4, 0, true, false, 3, 0},  {2, 6, 0, 0, 6, 0, false, true, 3, 0},
    {3, 6, 0, 0, 5, 0, false, false, 2, 0}, {2, 6, 0, 0, 7, 0, true, false, 2, 0},
    {1, 0, 2, 1, 5, 6, false, false, 2, 3}, {1, 0, 2, 0, 7, 8, false, false, 2, 2},
    {1, 0, 0, 0, 7, 7, true, false, 4, 0},  {2, 6, 0, 0, 5, 5, true, false, 2, 0},
};

std::array<Endpoint, 6> ReadBc7Endpoints(BitReader& reader, const Bc7Mode& mode) {
    std::array<Endpoint, 6> endpoints{};
    const auto bitsOf = [&](int channel) { return channel < 3 ? mode.ColorBits : mode.AlphaBits; };
    // Stored by channel: the reds of all end points come first, then the greens, the blues and the
    // alphas.
    for (int channel = 0; channel < 4; ++channel) {
        for (int index = 0; index < 2 * mode.Subsets; ++index)
            endpoints[index][channel] = reader.Take(bitsOf(channel));
    }
    const int extraBits = mode.HasEndpointBit || mode.HasSubsetBit ? 1 : 0;
    int extra = 0;
    for (int index = 0; index < 2 * mode.Subsets; ++index) {
        // With one bit for a subset, it is read at the subset's first end point and `extra`
        // carries it over to the second.
        if (mode.HasEndpointBit || (mode.HasSubsetBit && index % 2 == 0))
            extra = reader.Take(1);
        // The extra bit goes below the stored ones before widening: 9 in 4 bits with an extra 1
        // becomes 19 in 5 bits, and then 156.
        for (int channel = 0; channel < 4; ++channel) {
            int& value = endpoints[index][channel];
            value = bitsOf(channel) ? Widen(value << extraBits | extra, bitsOf(channel) + extraBits) : 255;
        }
    }
    return endpoints;
}

} // namespace

Rgba8Block DecodeBc1(const std::uint8_t* block) {
    return DecodeColors(block, true);
}

Rgba8Block DecodeBc2(const std::uint8_t* block) {
    // The first 8 bytes hold alpha, 4 bits a pixel with the earlier pixel in the lower half of
    // each byte. It replaces the 255 that the colours came with.
    Rgba8Block pixels = DecodeColors(block + 8, false);
    for (int pixel = 0; pixel < 16; ++pixel)
        pixels[pixel][3] = Widen(block[pixel / 2] >> pixel % 2 * 4 & 15, 4);
    return pixels;
}

Rgba8Block DecodeBc3(const std::uint8_t* block) {
    Rgba8Block pixels = DecodeColors(block + 8, false);
    // Must follow the colours, because it overwrites their alpha.
    DecodeChannel(block, false, 3, pixels);
    return pixels;
}

Rgba8Block DecodeBc4(const std::uint8_t* block, bool isSigned) {
    Rgba8Block pixels{};
    DecodeChannel(block, isSigned, 0, pixels);
    for (auto& pixel : pixels)
        pixel = {pixel[0], pixel[0], pixel[0], 255};
    return pixels;
}

Rgba8Block DecodeBc5(const std::uint8_t* block, bool isSigned) {
    Rgba8Block pixels;
    // The channel that BC5 lacks is set to zero, which for signed data is 128 after the shift in
    // `DecodeChannel`.
    pixels.fill({0, 0, static_cast<std::uint8_t>(isSigned ? 128 : 0), 255});
    DecodeChannel(block, isSigned, 0, pixels);
    DecodeChannel(block + 8, isSigned, 1, pixels);
    return pixels;
}

RgbaHalfBlock DecodeBc6(const std::uint8_t* block, bool isSigned) {
    constexpr std::uint16_t one = 0x3C00;
    RgbaHalfBlock pixels;
    pixels.fill({0, 0, 0, one});

    BitReader reader(block);
    // Two modes have 2-bit codes, both with the second bit clear; the 5-bit codes all have it set,
    // so that bit tells the length.
    const int code = reader.Take(block[0] & 2 ? 5 : 2);
    const auto* mode = std::ranges::find(bc6Modes, code, &Bc6Mode::Code);
    // Reserved codes match no entry and give opaque black; `one` is 1.0 as a half float.
    if (mode == std::end(bc6Modes))
        return pixels;
    const auto endpoints = ReadBc6Endpoints(reader, *mode, isSigned);
    // Modes with one subset store no partition, and `Take(0)` leaves the reader in place.
    const Partition partition{mode->Subsets, reader.Take(mode->Subsets == 2 ? 5 : 0)};
    const auto weights = partition.ReadWeights(reader, mode->Subsets == 2 ? 3 : 4);
    for (int pixel = 0; pixel < 16; ++pixel) {
        const Endpoint* ends = &endpoints[2 * partition.SubsetOf(pixel)];
        for (int channel = 0; channel < 3; ++channel) {
            const int value = Mix(ends[0][channel], ends[1][channel], weights[pixel]);
            // Scales by 31/64, or 31/32 for signed data, so the greatest value, 65535 or 32767,
            // becomes 0x7BFF, the largest finite half float. The result is used as the bit pattern
            // itself, with the sign put in the top bit.
            pixels[pixel][channel] = (value < 0 ? 0x8000 : 0) | std::abs(value) * 31 >> (isSigned ? 5 : 6);
        }
    }
    return pixels;
}

Rgba8Block DecodeBc7(const std::uint8_t* block) {
    Rgba8Block pixels{};
    // The mode is the number of zero bits below the lowest set one. With none set it would be 8,
    // past the end of the table; such a block gives transparent black.
    if (block[0] == 0)
        return pixels;
    const int modeNumber = std::countr_zero(block[0]);
    const Bc7Mode& mode = bc7Modes[modeNumber];

    BitReader reader(block);
    reader.Take(modeNumber + 1);
    const Partition partition{mode.Subsets, reader.Take(mode.PartitionBits)};
    const int rotation = reader.Take(mode.RotationBits);
    const bool swapsIndices = reader.Take(mode.SelectionBits);
    const auto endpoints = ReadBc7Endpoints(reader, mode);
    auto colorWeights = partition.ReadWeights(reader, mode.IndexBits);
    // Two index sets only occur in modes with one subset. The second set follows the first in the
    // block, so the swap has to wait until both are read.
    auto alphaWeights = mode.SecondIndexBits ? partition.ReadWeights(reader, mode.SecondIndexBits) : colorWeights;
    if (swapsIndices)
        std::swap(colorWeights, alphaWeights);

    for (int pixel = 0; pixel < 16; ++pixel) {
        const Endpoint* ends = &endpoints[2 * partition.SubsetOf(pixel)];
        for (int channel = 0; channel < 4; ++channel)
            pixels[pixel][channel] =
                Mix(ends[0][channel], ends[1][channel], (channel < 3 ? colorWeights : alphaWeights)[pixel]);
        // Rotation 1, 2 or 3 exchanges alpha with red, green or blue. This comes after mixing, so
        // that the colour stored in the alpha place has been mixed with alpha's weights.
        if (rotation != 0)
            std::swap(pixels[pixel][3], pixels[pixel][rotation - 1]);
    }
    return pixels;
}

} // namespace Vistaloom
