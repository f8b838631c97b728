#pragma once

#include "Session/IndexedFileList.h"

namespace Vistaloom {

/// Derives from the ordered list the files that pass the type filter and the flag filter. The result is built when it
/// is first asked for; without a filter it is the ordered list itself. Interface thread.
class SessionFilteredFilesManager {
public:
    explicit SessionFilteredFilesManager(const IndexedFileList& ordered) : ordered(ordered) {}

    const SessionFileFilterOptions& FilterOptions() const { return options; }
    void SetFilterOptions(const SessionFileFilterOptions& newOptions, bool isVideoEnabled);
    /// To be called when the ordered list, or a property that the filter reads, has changed.
    void Invalidate();

    const IndexedFileList& Filtered() const;
    bool FileMatchesFilter(const CustomFile& file) const;
    /// Whether the type filter lets a file of this name or path through, its flag aside.
    bool TypeMatchesFilter(std::string_view fileName) const;
    /// The file itself or the nearest match in the ordered list, the earlier one on a tie. Null when there is none.
    CustomFilePtr GetClosestFileMatchingFilter(const CustomFilePtr& file) const;

private:
    const IndexedFileList& ordered;
    SessionFileFilterOptions options;
    /// In lower case, with their dots. None when the type is not filtered.
    std::optional<std::vector<std::string>> extensions;
    mutable IndexedFileList filtered{&CustomFileListIndexes::Filtered};
    mutable bool isBuilt = false;
};

} // namespace Vistaloom
