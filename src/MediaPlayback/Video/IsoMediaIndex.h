// What the index of an MP4 or MOV says of the file's own length: whether the file holds every sample that its index
// places, or was cut short. The player reads such a file to a cut between two samples without a word, and cannot open
// one cut before an index at its end. Any thread; it reads the file.
#pragma once

#include <filesystem>

namespace Vistaloom {

enum class IsoMediaLength {
    /// Not an MP4 or MOV, or one whose index does not tell: fragments, or an index too large or damaged.
    Unknown,
    Whole,
    /// It ends inside its media data, before the index that was to follow.
    CutBeforeIndex,
    /// Its index places samples past its end.
    CutInSamples,
};

IsoMediaLength ReadIsoMediaLength(const std::filesystem::path& file);

} // namespace Vistaloom
