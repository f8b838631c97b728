#pragma once

#include "Session/SessionRequests.h"
#include "Storage/CustomFile.h"

#include <span>

namespace Vistaloom {

using CustomFileListIndexes = decltype(CustomFile::ListIndexes);

/// A list of records that tells a record's position without searching: each record carries its own, in a slot that
/// belongs to this list. Positions that a change has shifted are renumbered when one of them is next asked for.
/// Holds a record at most once. Interface thread.
class IndexedFileList {
public:
    using Slot = std::int32_t CustomFileListIndexes::*;

    /// Files to go before the one that is at `Index` now.
    struct Block {
        std::size_t Index = 0;
        std::span<const CustomFilePtr> Files;
    };

    explicit IndexedFileList(Slot slot) : slot(slot) {}
    ~IndexedFileList() { Clear(); }
    Q_DISABLE_COPY_MOVE(IndexedFileList)

    const CustomFileList& Files() const { return files; }
    std::size_t Size() const { return files.size(); }
    bool IsEmpty() const { return files.empty(); }

    bool Contains(const CustomFilePtr& file) const { return file && file->ListIndexes.*slot >= 0; }
    /// -1 for a file that is not in the list.
    int IndexOf(const CustomFilePtr& file) const;

    /// Does nothing for null and for a file that is in the list.
    void Append(CustomFilePtr file);
    /// Inserts files that are not in the list, in one pass. Blocks with the same index keep their order.
    void Insert(std::vector<Block> blocks);
    /// In one pass, however many they are. Tells whether any was in the list.
    bool Remove(std::span<const CustomFilePtr> leaving);
    /// `positions` holds every present position once, in the new order.
    void Rearrange(std::span<const int> positions);
    void Clear();

private:
    const Slot slot;
    CustomFileList files;
    /// The files before this position carry the right one.
    mutable std::size_t numbered = 0;
};

} // namespace Vistaloom
