/*
 * Reads a folder on the pool and emits its contents on change. Activation, new file types and the
 * monitor's signal all lead to ReadWhileStale, a single running loop that reads, emits and pauses
 * until nothing is stale or the query is inactive.
 */
#include "QuickAccessItemsComponents/FolderContentsQuery.h"

#include "Foundation/StringWithNumbersComparer.h"
#include "Platform/Delay.h"
#include "Platform/FolderListing.h"
#include "Platform/FolderMonitor.h"
#include "Platform/NeverAtOnce.h"
#include "Platform/Pool.h"

namespace Vistaloom {
namespace {

constexpr std::chrono::milliseconds MinReadInterval{500};

template <class Item>
void AppendInNameOrder(FolderContents& contents, const std::filesystem::path& folder, std::vector<std::string> names) {
    std::vector<std::pair<std::string, std::string>> keyed;
    // The key is computed before the name is moved into the pair. Names with equal keys are then
    // ordered by the name itself, so the order is stable between readings.
    for (std::string& name : names)
        keyed.emplace_back(StringWithNumbersComparer::GetSortKey(QString::fromStdString(name)), std::move(name));
    std::ranges::sort(keyed);
    for (const auto& [key, name] : keyed)
        contents.Items.push_back(Item::FromPath(folder / name));
}

FolderContents Read(const std::filesystem::path& folder, FolderWatch& watch, AllowedFileTypes types) {
    FolderContents contents;
    // The watch starts and its journal is taken before listing, so that a change made during the
    // listing is left for the next reading instead of falling between the two.
    watch.Start();
    const FolderJournal journal = watch.TakeJournal();
    contents.IsAnyWritten = journal.IsIncomplete;
    for (const FolderChange& change : journal.Changes)
        contents.Written.insert((folder / change.Name).native());

    FolderListing listing =
        ListFolder(folder, [&](std::string_view name) { return !IsHiddenName(name) && types.Admits(name); });
    contents.IsMissing = listing.Result == FolderListing::Outcome::NotFound;
    std::vector<std::string> subfolders;
    for (FolderListing::Subfolder& subfolder : listing.Subfolders)
        subfolders.push_back(std::move(subfolder.Name));
    AppendInNameOrder<StorageFolder>(contents, folder, std::move(subfolders));
    AppendInNameOrder<StorageFile>(contents, folder, std::move(listing.Files));
    return contents;
}

} // namespace

FolderContentsQuery::FolderContentsQuery(FolderMonitor& monitor, std::filesystem::path folder, AllowedFileTypes types)
    : folder(std::move(folder)), watch(monitor.CreateWatch(this->folder)), types(types) {
    connect(&monitor, &FolderMonitor::Changed, this, &FolderContentsQuery::ReadWhileStale);
}

void FolderContentsQuery::SetActive(bool value) {
    if (std::exchange(isActive, value) == value)
        return;
    isStale = true; // Changes made by another machine are never reported.
    ReadWhileStale();
}

void FolderContentsQuery::SetAllowedTypes(AllowedFileTypes value) {
    isStale |= std::exchange(types, value) != value;
    ReadWhileStale();
}

Task<> FolderContentsQuery::ReadWhileStale() {
    // A second call can leave at once, as the running loop checks the flags again after its pause.
    if (std::exchange(isReading, true))
        co_return;
    while (isActive && (isStale || watch->HasChanges())) {
        // Cleared before the read, so that types changed while it runs mark the result stale and
        // cause another pass. The lambda copies what it needs, keeping the pool off this object's
        // members.
        isStale = false;
        const FolderContents contents = co_await NeverAtOnce(
            RunOnPool([folder = folder, watch = watch, types = types] { return Read(folder, *watch, types); }));
        Q_EMIT ContentsRead(contents);
        co_await Delay(MinReadInterval);
    }
    isReading = false;
}

} // namespace Vistaloom
