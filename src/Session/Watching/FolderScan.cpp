#include "Session/Watching/FolderScan.h"

#include "Platform/FolderLinkGuard.h"
#include "Platform/FolderMonitor.h"
#include "Session/Ordering/FileSorting.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace Vistaloom {
namespace {

/// The positions of the known names.
using NameIndex = std::unordered_map<std::string_view, int>;

/// What a journal leaves of one name that it mentions.
struct NameFate {
    /// None when the name was only written to.
    std::optional<bool> Exists;
    /// The known file that has the name now, or -1.
    int Origin = -1;
    bool IsWritten = false;
    /// None when the journal saw it neither created nor closed.
    std::optional<bool> IsUnfinished;
};

using NameFates = std::unordered_map<std::string_view, NameFate>;

NameFates Replay(const FolderJournal& journal, const NameIndex& known) {
    NameFates fates;
    std::unordered_map<std::uint32_t, NameFate> moving;
    for (const FolderChange& change : journal.Changes) {
        if (change.IsFolder)
            continue;
        const auto [entry, isFirst] = fates.try_emplace(change.Name);
        NameFate& fate = entry->second;
        if (const auto position = known.find(change.Name); isFirst && position != known.end())
            fate.Origin = position->second;

        switch (change.What) {
        case FolderChange::Kind::Written: fate.IsUnfinished = false; [[fallthrough]];
        case FolderChange::Kind::Touched: fate.IsWritten = true; break;
        case FolderChange::Kind::Created: fate = {.Exists = true, .IsUnfinished = true}; break;
        case FolderChange::Kind::Deleted: fate = {false}; break;
        case FolderChange::Kind::MovedFrom: moving[change.Move] = std::exchange(fate, {false}); break;
        case FolderChange::Kind::MovedTo:
            fate = moving[change.Move];
            fate.Exists = true;
            break;
        }
    }
    return fates;
}

/// A listing is not atomic: a file renamed while it is read can be in it twice or not at all. The journal, which was
/// taken after it, has the last word on the names that it mentions.
void CorrectListing(std::vector<std::string>& names, const NameFates& fates, const auto& isListable) {
    std::unordered_set<std::string_view> seen;
    std::erase_if(names, [&](const std::string& name) {
        const auto fate = fates.find(name);
        return fate != fates.end() && (fate->second.Exists == false || !seen.insert(fate->first).second);
    });
    for (const auto& [name, fate] : fates) {
        if (fate.Exists == true && !seen.contains(name) && isListable(name, fate))
            names.emplace_back(name);
    }
}

/// Decides which known file each name is.
std::vector<FolderScan::File> Identify(const std::vector<std::string>& names, const std::vector<std::string>& oldNames,
                                       const NameIndex& known, const NameFates& fates) {
    std::vector<FolderScan::File> files(names.size());
    if (known.empty())
        return files;

    // A renamed file stays the same file, unless it has become another type of file.
    std::vector<bool> isTaken(oldNames.size());
    for (std::size_t index = 0; index < names.size(); ++index) {
        const auto fate = fates.find(names[index]);
        if (fate == fates.end() || fate->second.Origin < 0)
            continue;
        const int origin = fate->second.Origin;
        if (FileTypeHelper::GetFileType(oldNames[origin]) == FileTypeHelper::GetFileType(names[index])) {
            files[index] = {origin, oldNames[origin] != names[index], fate->second.IsWritten};
            isTaken[origin] = true;
        }
    }
    // So does one that was replaced under its name, which is how most programs save.
    for (std::size_t index = 0; index < names.size(); ++index) {
        const auto position = known.find(names[index]);
        if (files[index].Origin < 0 && position != known.end() && !isTaken[position->second])
            files[index] = {position->second, false, fates.contains(names[index])};
    }
    return files;
}

/// When files have only gone, the known order still holds.
Permutation NameOrder(const std::vector<std::string>& names, const std::vector<FolderScan::File>& files,
                      std::size_t knownCount) {
    if (std::ranges::any_of(files, [](const auto& file) { return file.Origin < 0 || file.IsRenamed; }))
        return SortNames(names);
    Permutation order(knownCount, -1);
    for (std::size_t index = 0; index < files.size(); ++index)
        order[files[index].Origin] = int(index);
    std::erase(order, -1);
    return order;
}

std::vector<FolderScan::Subfolder> SubfoldersOf(const std::filesystem::path& path, const FolderListing& listing,
                                                const FolderJournal& journal, FolderLinkGuard& links) {
    std::unordered_set<std::string_view> touched;
    for (const FolderChange& change : journal.Changes)
        touched.insert(change.Name);
    std::vector<std::string> names;
    names.reserve(listing.Subfolders.size());
    for (const auto& subfolder : listing.Subfolders)
        names.push_back(subfolder.Name);

    std::vector<FolderScan::Subfolder> subfolders;
    for (const int index : SortNames(names)) {
        const std::string& name = names[index];
        const bool isRepeated = !subfolders.empty() && subfolders.back().Name == name;
        if (!isRepeated && (!listing.Subfolders[index].IsLink || links.MayFollow(path / name)))
            subfolders.push_back({name, touched.contains(name)});
    }
    return subfolders;
}

} // namespace

FolderScanRequest FolderScanRequest::For(const ListedFolder& folder, const ListedSource& source,
                                         AllowedFileTypes types) {
    return {.Folder = folder.Folder,
            .Types = types,
            .KnownNames = folder.Names,
            .WantedName = {},
            .Watch = folder.Watch,
            .Links = source.Links};
}

FolderScan ScanFolder(const FolderScanRequest& request) {
    const std::vector<std::string>& oldNames = *request.KnownNames;
    NameIndex known(oldNames.size());
    for (std::size_t index = 0; index < oldNames.size(); ++index)
        known.emplace(oldNames[index], int(index));
    const auto accepts = [&](std::string_view name) {
        return request.Types.Admits(name) &&
               (!IsHiddenName(name) || name == request.WantedName || known.contains(name));
    };

    const auto path = request.Folder->Path();
    if (request.Watch)
        request.Watch->Start();
    FolderListing listing = ListFolder(path, accepts);
    const FolderJournal journal = request.Watch ? request.Watch->TakeJournal() : FolderJournal();

    FolderScan scan;
    scan.Result = listing.Result;
    scan.IsIncomplete = journal.IsIncomplete;
    if (request.Links)
        scan.Subfolders = SubfoldersOf(path, listing, journal, *request.Links);

    const NameFates fates = Replay(journal, known);
    std::vector<std::string>& names = listing.Files;
    if (listing.Result == FolderListing::Outcome::Read && !journal.IsIncomplete && !fates.empty()) {
        CorrectListing(names, fates, [&](std::string_view name, const NameFate& fate) {
            if (!accepts(name))
                return false;
            const auto status = TryGetFileStatus(path / name);
            // A known file that has moved on again since is followed by the next scan.
            return status ? status->IsRegularFile : fate.Origin >= 0;
        });
    }

    auto files = Identify(names, oldNames, known, fates);
    for (std::size_t index = 0; index < names.size() && !fates.empty(); ++index) {
        if (const auto fate = fates.find(names[index]); fate != fates.end())
            files[index].IsUnfinished = fate->second.IsUnfinished;
    }
    const Permutation order = NameOrder(names, files, oldNames.size());
    scan.Files = Permuted(std::move(files), order);
    scan.Names = std::make_shared<std::vector<std::string>>(Permuted(std::move(names), order));
    return scan;
}

} // namespace Vistaloom
