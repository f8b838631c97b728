/*
 * Keeps records in a vector and each one's position in the record itself. Changes that shift files
 * lower `numbered`, and IndexOf renumbers from there once a stored position proves wrong. A
 * position of zero or more means membership even while it is out of date, so files that leave must
 * be set to -1.
 */
#include "Session/IndexedFileList.h"

#include <algorithm>
#include <ranges>

namespace Vistaloom {

int IndexedFileList::IndexOf(const CustomFilePtr& file) const {
    if (!Contains(file))
        return -1;
    // A reference, so that the second check sees what the loop has written.
    const std::int32_t& index = file->ListIndexes.*slot;
    const auto isRight = [&] { return std::size_t(index) < files.size() && files[index] == file; };
    if (isRight())
        return index;
    for (; numbered < files.size(); ++numbered)
        files[numbered]->ListIndexes.*slot = std::int32_t(numbered);
    return isRight() ? index : -1;
}

void IndexedFileList::Append(CustomFilePtr file) {
    if (!file || Contains(file))
        return;
    file->ListIndexes.*slot = std::int32_t(files.size());
    files.push_back(std::move(file));
}

void IndexedFileList::Insert(std::vector<Block> blocks) {
    std::ranges::stable_sort(blocks, {}, &Block::Index);
    // With A B C, X before 1 and Y before 3, `free` starts at 5: Y goes to 4, C to 3, B to 2 and X
    // to 1. `unmoved` ends at 1, and A stays.
    std::size_t unmoved = files.size();
    std::size_t free = files.size();
    for (const Block& block : blocks)
        free += block.Files.size();
    files.resize(free);

    // From the back, so that each file moves once.
    for (const Block& block : blocks | std::views::reverse) {
        // An empty block shifts nothing, so it must not lower `unmoved` and with it `numbered`.
        if (block.Files.empty())
            continue;
        while (unmoved > block.Index)
            files[--free] = std::move(files[--unmoved]);
        for (const CustomFilePtr& file : block.Files | std::views::reverse) {
            files[--free] = file;
            file->ListIndexes.*slot = std::int32_t(free);
        }
    }
    numbered = std::min(numbered, unmoved);
}

bool IndexedFileList::Remove(std::span<const CustomFilePtr> leaving) {
    // IndexOf needs the vector whole, so all positions are collected before any file is taken out.
    std::vector<int> positions;
    for (const CustomFilePtr& file : leaving) {
        if (const int index = IndexOf(file); index >= 0)
            positions.push_back(index);
    }
    if (positions.empty())
        return false;

    for (const int index : positions) {
        // A file given twice has its position here twice. The second time the place is empty and
        // is passed over.
        if (const auto file = std::move(files[index]))
            file->ListIndexes.*slot = -1;
    }
    std::erase(files, nullptr);
    numbered = std::min(numbered, std::size_t(std::ranges::min(positions)));
    return true;
}

void IndexedFileList::Rearrange(std::span<const int> positions) {
    CustomFileList rearranged;
    rearranged.reserve(files.size());
    for (const int position : positions)
        rearranged.push_back(std::move(files[position]));
    files = std::move(rearranged);
    numbered = 0;
}

void IndexedFileList::Clear() {
    for (const CustomFilePtr& file : files)
        file->ListIndexes.*slot = -1;
    files.clear();
    numbered = 0;
}

} // namespace Vistaloom
