/*
 * Judges whether an MP4 or MOV is complete by comparing its size with where its samples should
 * end. ReadIsoMediaLength first walks the top-level boxes by seeking from header to header, and
 * loads only the content of `moov` into memory. SamplesEnd then combines three tables of each
 * track, the sample sizes, the chunk offsets and the runs of samples per chunk, to find the
 * furthest byte that the track needs. Counts and box sizes come from the file and may be damaged,
 * so they are checked against the bytes at hand before they are used to reserve memory or to
 * index.
 */
#include "MediaPlayback/Video/IsoMediaIndex.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <vector>

namespace Vistaloom {

namespace {

/// An hour of 4K video at 60 frames a second has an index of some 20 MB.
constexpr std::uint64_t largestIndex = 64 << 20;
/// The boxes that an MP4 or MOV may begin with.
constexpr std::array<std::string_view, 7> firstBoxes{"ftyp", "moov", "mdat", "wide", "free", "skip", "pnot"};

// Type points into the bytes that were read and does not own its text, so that buffer has to
// outlive the box.
struct Box {
    std::string_view Type;
    /// Where its content begins and where it ends, from the start of what was read.
    std::uint64_t Start = 0;
    std::uint64_t End = 0;
};

/// The bytes of a box's content, read with their bounds checked: a read past the end gives none and stays so.
class Reader {
public:
    explicit Reader(std::span<const uchar> bytes) : bytes(bytes) {}

    bool IsGood() const { return isGood; }
    // Gives 0 after a failed read, so a count checked against it is refused as well.
    std::uint64_t Left() const { return isGood ? bytes.size() - at : 0; }
    void Skip(std::uint64_t count) { Take(count); }
    std::uint32_t U32() {
        const uchar* taken = Take(4);
        return taken ? qFromBigEndian<std::uint32_t>(taken) : 0;
    }
    std::uint64_t U64() {
        const uchar* taken = Take(8);
        return taken ? qFromBigEndian<std::uint64_t>(taken) : 0;
    }
    // Any width but 32 and 16 reads one byte, so 4-bit values have to be asked for in pairs, as 8
    // bits.
    std::uint32_t Unsigned(int bits) {
        if (bits == 32)
            return U32();
        const uchar* taken = Take(bits == 16 ? 2 : 1);
        if (!taken)
            return 0;
        return bits == 16 ? qFromBigEndian<std::uint16_t>(taken) : *taken;
    }

private:
    // `at` never passes the size, so the subtraction cannot wrap, whereas `at + count` could with
    // a huge count.
    const uchar* Take(std::uint64_t count) {
        if (!isGood || count > bytes.size() - at) {
            isGood = false;
            return nullptr;
        }
        const uchar* taken = bytes.data() + at;
        at += count;
        return taken;
    }

    std::span<const uchar> bytes;
    std::uint64_t at = 0;
    bool isGood = true;
};

/// The boxes in `bytes` from `at` to `end`; none past the first that runs beyond `end`.
std::vector<Box> BoxesIn(std::span<const uchar> bytes, std::uint64_t at, std::uint64_t end) {
    std::vector<Box> boxes;
    // Both are unsigned, so `at` must not pass `end`; the size check below keeps it so.
    while (end - at >= 8) {
        std::uint64_t size = qFromBigEndian<std::uint32_t>(bytes.data() + at);
        std::uint64_t header = 8;
        // A size of 1 says that the real one follows the type in 64 bits, and 0 that the box runs
        // to the end.
        if (size == 1) {
            if (end - at < 16)
                break;
            size = qFromBigEndian<std::uint64_t>(bytes.data() + at + 8);
            header = 16;
        } else if (size == 0) {
            size = end - at;
        }
        // The size includes the header. A smaller one would put the content's start after its end,
        // and 0 in the 64-bit field would keep the loop in place.
        if (size < header || size > end - at)
            break;
        boxes.push_back(
            {std::string_view(reinterpret_cast<const char*>(bytes.data() + at + 4), 4), at + header, at + size});
        // A box at 100 with a size of 24 has its content from 108 to 124, and the next box begins
        // at 124.
        at += size;
    }
    return boxes;
}

std::optional<Box> Find(const std::vector<Box>& boxes, std::string_view type) {
    const auto found = std::ranges::find(boxes, type, &Box::Type);
    return found == boxes.end() ? std::nullopt : std::optional(*found);
}

std::vector<Box> Children(std::span<const uchar> bytes, const Box& box) {
    return BoxesIn(bytes, box.Start, box.End);
}

// Relies on the bounds that BoxesIn has checked, and so takes only boxes found in these same
// bytes.
std::span<const uchar> Content(std::span<const uchar> bytes, const Box& box) {
    return bytes.subspan(box.Start, box.End - box.Start);
}

/// The sizes of a track's samples, from `stsz` or `stz2`: one for all, or each its own.
struct SampleSizes {
    // When this is not 0, it is the size of every sample and Each stays empty.
    std::uint32_t Common = 0;
    std::uint64_t Count = 0;
    std::vector<std::uint32_t> Each;

    /// The bytes of `count` samples from `first`.
    std::uint64_t Of(std::uint64_t first, std::uint64_t count) const {
        if (Common != 0)
            return Common * count;
        // Each is read without a check, so `first + count` must not exceed Count.
        std::uint64_t bytes = 0;
        for (std::uint64_t i = first; i < first + count; ++i)
            bytes += Each[i];
        return bytes;
    }
};

std::optional<SampleSizes> ReadSampleSizes(std::span<const uchar> bytes, const std::vector<Box>& table) {
    SampleSizes sizes;
    if (const auto stsz = Find(table, "stsz")) {
        Reader reader(Content(bytes, *stsz));
        // Past the version and flags that open the table.
        reader.Skip(4);
        sizes.Common = reader.U32();
        sizes.Count = reader.U32();
        // Checked before memory is reserved: with 400 bytes left, a count above 100 is refused. A
        // common size needs no list, so its count has nothing to be checked against.
        if (!reader.IsGood() || (sizes.Common == 0 && sizes.Count > reader.Left() / 4))
            return std::nullopt;
        if (sizes.Common == 0) {
            sizes.Each.reserve(sizes.Count);
            for (std::uint64_t i = 0; i < sizes.Count; ++i)
                sizes.Each.push_back(reader.U32());
        }
        return sizes;
    }
    if (const auto stz2 = Find(table, "stz2")) {
        Reader reader(Content(bytes, *stz2));
        // Version and flags take four bytes and a reserved field three; the width of the entries
        // is the next byte.
        reader.Skip(7);
        const int bits = static_cast<int>(reader.Unsigned(8));
        sizes.Count = reader.U32();
        // The width is tested first, as a width of 0 would otherwise be divided by.
        if (!reader.IsGood() || (bits != 4 && bits != 8 && bits != 16) || sizes.Count > reader.Left() * 8 / bits)
            return std::nullopt;
        sizes.Each.reserve(sizes.Count);
        for (std::uint64_t i = 0; i < sizes.Count; i += bits == 4 ? 2 : 1) {
            const std::uint32_t value = reader.Unsigned(bits == 4 ? 8 : bits);
            if (bits != 4) {
                sizes.Each.push_back(value);
                continue;
            }
            // Two 4-bit sizes share a byte, the high half first: 0x5A gives 5 and then 10. With an
            // odd count, the last low half is only padding and is dropped.
            sizes.Each.push_back(value >> 4);
            if (i + 1 < sizes.Count)
                sizes.Each.push_back(value & 0xF);
        }
        return sizes;
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint64_t>> ChunkOffsets(std::span<const uchar> bytes, const std::vector<Box>& table) {
    // The two tables differ in the width of an offset, 32 or 64 bits; `stco` is taken if both are
    // there.
    const auto stco = Find(table, "stco");
    const auto co64 = Find(table, "co64");
    if (!stco && !co64)
        return std::nullopt;
    Reader reader(Content(bytes, stco ? *stco : *co64));
    reader.Skip(4);
    const std::uint32_t count = reader.U32();
    if (!reader.IsGood() || count > reader.Left() / (stco ? 4 : 8))
        return std::nullopt;
    std::vector<std::uint64_t> offsets;
    offsets.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        offsets.push_back(stco ? reader.U32() : reader.U64());
    return offsets;
}

// Chunks are numbered from 1, and a run lasts until the FirstChunk of the next one.
struct ChunkRun {
    std::uint32_t FirstChunk;
    std::uint32_t SamplesPerChunk;
};

std::optional<std::vector<ChunkRun>> ChunkRuns(std::span<const uchar> bytes, const std::vector<Box>& table) {
    const auto stsc = Find(table, "stsc");
    if (!stsc)
        return std::nullopt;
    Reader reader(Content(bytes, *stsc));
    reader.Skip(4);
    const std::uint32_t count = reader.U32();
    if (!reader.IsGood() || count > reader.Left() / 12)
        return std::nullopt;
    std::vector<ChunkRun> runs;
    runs.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t first = reader.U32();
        const std::uint32_t samples = reader.U32();
        // The third field, the index of the sample description, has no bearing on where samples
        // lie.
        reader.Skip(4);
        // Each run begins after the one before, the first at chunk 1.
        if (first == 0 || (runs.empty() ? first != 1 : first <= runs.back().FirstChunk))
            return std::nullopt;
        runs.push_back({first, samples});
    }
    return runs;
}

/// Where the last byte of a track's samples ends, from the start of the file; none when its table does not tell.
std::optional<std::uint64_t> SamplesEnd(std::span<const uchar> bytes, const Box& track) {
    const auto media = Find(Children(bytes, track), "mdia");
    const auto information = media ? Find(Children(bytes, *media), "minf") : std::nullopt;
    const auto tableBox = information ? Find(Children(bytes, *information), "stbl") : std::nullopt;
    if (!tableBox)
        return std::nullopt;
    const std::vector<Box> table = Children(bytes, *tableBox);
    const auto sizes = ReadSampleSizes(bytes, table);
    const auto offsets = ChunkOffsets(bytes, table);
    const auto runs = ChunkRuns(bytes, table);
    if (!sizes || !offsets || !runs)
        return std::nullopt;
    // The maximum is kept because chunks need not lie in the file in the order of their numbers.
    std::uint64_t end = 0;
    std::uint64_t sample = 0;
    for (std::size_t run = 0; run < runs->size() && sample < sizes->Count; ++run) {
        // The last run reaches through the last chunk. With runs {1, 3} and {3, 2}, 4 chunks and 9
        // samples, chunks 1 and 2 hold 3 samples each, chunk 3 holds 2, and chunk 4 the 1 that is
        // left.
        const std::uint64_t next = run + 1 < runs->size() ? (*runs)[run + 1].FirstChunk : offsets->size() + 1;
        for (std::uint64_t chunk = (*runs)[run].FirstChunk;
             chunk < next && chunk <= offsets->size() && sample < sizes->Count; ++chunk) {
            // Capped at the samples that remain, which also keeps Of within its list.
            const std::uint64_t count = std::min<std::uint64_t>((*runs)[run].SamplesPerChunk, sizes->Count - sample);
            end = std::max(end, (*offsets)[chunk - 1] + sizes->Of(sample, count));
            sample += count;
        }
    }
    return end;
}

} // namespace

IsoMediaLength ReadIsoMediaLength(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.native()));
    if (!file.open(QIODevice::ReadOnly))
        return IsoMediaLength::Unknown;
    const auto fileSize = static_cast<std::uint64_t>(file.size());
    std::optional<QByteArray> index;
    bool hasMediaData = false;
    bool hasFragments = false;
    for (std::uint64_t at = 0; at + 8 <= fileSize;) {
        uchar header[16];
        // Asks for 16 bytes to have a 64-bit size at hand, but accepts 8, as a small last box may
        // end the file sooner.
        if (!file.seek(static_cast<qint64>(at)) || file.read(reinterpret_cast<char*>(header), 16) < 8)
            return IsoMediaLength::Unknown;
        const std::string_view type(reinterpret_cast<const char*>(header + 4), 4);
        // Only the first box is tested, to turn away files of other formats before their bytes are
        // taken for sizes.
        if (at == 0 && std::ranges::find(firstBoxes, type) == firstBoxes.end())
            return IsoMediaLength::Unknown;
        std::uint64_t size = qFromBigEndian<std::uint32_t>(header);
        std::uint64_t headerSize = 8;
        if (size == 1) {
            size = qFromBigEndian<std::uint64_t>(header + 8);
            headerSize = 16;
        } else if (size == 0) {
            size = fileSize - at;
        }
        // Such a size would make the content's length wrap below and could stop the walk from
        // advancing.
        if (size < headerSize)
            return IsoMediaLength::Unknown;
        // Noted before the check for a cut, so that a box that is itself cut still counts.
        hasMediaData |= type == "mdat";
        hasFragments |= type == "moof";
        // A box cut at the end after the index, as trailing metadata, is left to the samples to judge.
        if (size > fileSize - at) {
            if (!index && type == "mdat")
                return IsoMediaLength::CutBeforeIndex;
            // An index cut short may still hold its tables whole, or not; the player tells.
            if (!index && type == "moov")
                return IsoMediaLength::Unknown;
            // With the index already read, a cut `mdat` ends the walk here, and the sample tables
            // decide below.
            break;
        }
        if (type == "moov" && !index) {
            if (size - headerSize > largestIndex)
                return IsoMediaLength::Unknown;
            // Reading the header has moved the file's position, so it is set to the content again.
            file.seek(static_cast<qint64>(at + headerSize));
            index = file.read(static_cast<qint64>(size - headerSize));
            if (static_cast<std::uint64_t>(index->size()) != size - headerSize)
                return IsoMediaLength::Unknown;
        }
        at += size;
    }
    // The walk found no index. Media data without fragments then means that the file ended before
    // it; with fragments, or without media data, nothing can be said.
    if (!index)
        return hasMediaData && !hasFragments ? IsoMediaLength::CutBeforeIndex : IsoMediaLength::Unknown;
    // Fragments place samples in tables of their own, which the index does not cover.
    if (hasFragments)
        return IsoMediaLength::Unknown;
    // The boxes' types point into this buffer, so `index` must stay unchanged until the loop is
    // done.
    const std::span<const uchar> bytes(reinterpret_cast<const uchar*>(index->constData()), index->size());
    bool isTold = false;
    for (const Box& box : BoxesIn(bytes, 0, bytes.size())) {
        if (box.Type != "trak")
            continue;
        const auto end = SamplesEnd(bytes, box);
        // A track whose tables cannot be read is passed over; one readable track is enough for an
        // answer.
        if (!end)
            continue;
        isTold = true;
        // The end is exclusive: in a file of 1000 bytes, samples ending at 1000 are whole and at
        // 1001 are cut.
        if (*end > fileSize)
            return IsoMediaLength::CutInSamples;
    }
    if (!isTold)
        return IsoMediaLength::Unknown;
    return IsoMediaLength::Whole;
}

} // namespace Vistaloom
