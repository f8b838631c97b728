// Where everything of a TIFF structure stands: every directory that can be reached from its header, every offset that
// leads to one, and the bytes that each table, each entry's value and each piece of data that an entry points at
// (strips, tiles, a thumbnail, the values of a maker note's own directory) take. The metadata editor reads it to know
// which bytes it may clear, which offsets must follow a directory that it moves, and whether anything reads past the
// structure's end. Any thread.
#pragma once

#include "Imaging/Codecs/Formats/TiffDirectory.h"

#include <map>

namespace Vistaloom {

class TiffLayout {
public:
    explicit TiffLayout(MediaInput input);

    /// An offset of a directory as the structure keeps it: in the header, after a table, or as a tag's value.
    struct Pointer {
        std::uint64_t At = 0;
        std::uint32_t Target = 0;
    };

    /// A run of bytes that something reads, and what reads it: the table of the directory at `Owner`, or the entry
    /// that stands at `Owner`, whose value or whose pieces of data (strips, tiles, a thumbnail) it is.
    struct Span {
        enum Kind { Table, Value, Data };
        std::uint64_t Begin = 0;
        std::uint64_t End = 0;
        Kind Of = Value;
        std::uint64_t Owner = 0;
    };

    /// The directories by offset, each with the number of offsets that lead to it.
    const std::map<std::uint64_t, int>& Directories() const { return directories; }
    const std::vector<Pointer>& Pointers() const { return pointers; }
    const std::vector<Span>& Spans() const { return spans; }
    /// The end of the furthest byte that a table or a value takes, which lies past the structure where a tag points
    /// outside it.
    std::uint64_t Reach() const { return reach; }
    /// The same of the pieces of data, such as a camera's thumbnail whose last byte lies past the block.
    std::uint64_t DataReach() const { return dataReach; }

private:
    void Walk(const TiffDirectory& first);
    void AddSpan(Span span);
    void AddMakerNote(const TiffDirectory& owner, const TiffEntry& note);

    std::uint64_t size = 0;
    std::map<std::uint64_t, int> directories;
    std::vector<Pointer> pointers;
    std::vector<Span> spans;
    std::uint64_t reach = 0;
    std::uint64_t dataReach = 0;
};

} // namespace Vistaloom
