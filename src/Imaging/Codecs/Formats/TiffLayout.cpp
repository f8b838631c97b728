#include "Imaging/Codecs/Formats/TiffLayout.h"

#include <QByteArray>

#include <cstring>

namespace Vistaloom {
namespace {

/// More directories than any real structure has, so that a damaged one ends soon.
constexpr std::size_t mostDirectories = 1 << 16;

bool IsDirectoryTag(std::uint16_t tag) {
    return tag == static_cast<std::uint16_t>(TiffTag::ExifDirectory) ||
           tag == static_cast<std::uint16_t>(TiffTag::GpsDirectory) ||
           tag == static_cast<std::uint16_t>(TiffTag::InteroperabilityDirectory) ||
           tag == static_cast<std::uint16_t>(TiffTag::SubDirectories);
}

/// The tags that give where pieces of data start, and those that give their lengths.
constexpr std::array<std::pair<std::uint16_t, std::uint16_t>, 5> dataTags{
    {{273, 279}, {324, 325}, {513, 514}, {0xBCC0, 0xBCC1}, {0xBCC2, 0xBCC3}}};

} // namespace

TiffLayout::TiffLayout(MediaInput input) : size(input.Size()) {
    const TiffDirectory first(std::move(input));
    pointers.push_back({4, static_cast<std::uint32_t>(first.Offset())});
    Walk(first);
}

void TiffLayout::AddSpan(Span span) {
    if (span.End <= span.Begin)
        return;
    std::uint64_t& furthest = span.Of == Span::Data ? dataReach : reach;
    furthest = std::max(furthest, span.End);
    spans.push_back(span);
}

void TiffLayout::Walk(const TiffDirectory& first) {
    std::vector<std::uint64_t> pending{first.Offset()};
    while (!pending.empty() && directories.size() < mostDirectories) {
        const std::uint64_t offset = pending.back();
        pending.pop_back();
        if (offset == 0)
            continue;
        if (const auto known = directories.find(offset); known != directories.end()) {
            ++known->second;
            continue;
        }
        const TiffDirectory directory = first.At(offset);
        // An offset that leads to no directory is one that readers pass over.
        if (!directory.IsWhole())
            continue;
        directories.emplace(offset, 1);
        AddSpan({offset, offset + directory.Size(), Span::Table, offset});
        const auto follow = [&](std::uint32_t target, std::uint64_t at) {
            pointers.push_back({at, target});
            pending.push_back(target);
        };
        if (directory.Next() != 0)
            follow(directory.Next(), directory.NextAt());
        const std::vector<TiffEntry> entries = directory.Entries();
        for (const TiffEntry& entry : entries) {
            if (!entry.IsInline())
                AddSpan(
                    {directory.FieldNumber(entry), directory.FieldNumber(entry) + entry.Size(), Span::Value, entry.At});
            if (IsDirectoryTag(entry.Tag)) {
                for (const auto& [target, at] : directory.Numbers(entry))
                    follow(target, at);
            } else if (entry.Tag == static_cast<std::uint16_t>(TiffTag::MakerNote)) {
                AddMakerNote(directory, entry);
            }
        }
        for (const auto& [startTag, lengthTag] : dataTags) {
            const auto starts = std::ranges::find(entries, startTag, &TiffEntry::Tag);
            const auto lengths = std::ranges::find(entries, lengthTag, &TiffEntry::Tag);
            if (starts == entries.end() || lengths == entries.end())
                continue;
            const auto begins = directory.Numbers(*starts), sizes = directory.Numbers(*lengths);
            for (std::size_t index = 0; index < std::min(begins.size(), sizes.size()); ++index)
                AddSpan({begins[index].first, std::uint64_t{begins[index].first} + sizes[index].first, Span::Data,
                         starts->At});
        }
    }
}

/// Many cameras' maker notes are a directory of their own, at the start or after a name, whose offsets count from the
/// structure's header as the others do: where one is found, the bytes that its values take are the maker note's too.
void TiffLayout::AddMakerNote(const TiffDirectory& owner, const TiffEntry& note) {
    if (note.IsInline())
        return;
    const std::uint64_t begin = owner.FieldNumber(note), end = begin + note.Size();
    for (const std::uint64_t skip : {0, 8, 12}) {
        const TiffDirectory inner = owner.At(begin + skip);
        if (!inner.IsWhole() || inner.Offset() + inner.Size() - 4 > end || inner.Entries().size() > 512)
            continue;
        const std::vector<TiffEntry> entries = inner.Entries();
        if (!std::ranges::all_of(entries, [](const TiffEntry& entry) { return TiffTypeSize(entry.Type) != 0; }))
            continue;
        for (const TiffEntry& entry : entries) {
            if (!entry.IsInline())
                AddSpan({inner.FieldNumber(entry), inner.FieldNumber(entry) + entry.Size(), Span::Value, note.At});
        }
        return;
    }
}

} // namespace Vistaloom
