/*
 * Keeps the sources in list order and adjusts them as the list reports changes. Insertions and
 * departures move the file that a source sits behind; once files are gone, the entries that held
 * them are cleared. Sources are dropped through DropIf alone, which also marks their folders for
 * any refresh still under way.
 */
#include "Session/Watching/ListedSources.h"

#include "Session/SessionFileList.h"

#include <algorithm>

namespace Vistaloom {

ListedSources::ListedSources(SessionFileList& list) : list(list) {
    connect(&list, &SessionFileList::FilesInserting, this, &ListedSources::HandleInserting);
    connect(&list, &SessionFileList::FilesLeaving, this, &ListedSources::HandleLeaving);
    connect(&list, &SessionFileList::FilesRemoved, this,
            [this](const CustomFileList&, bool explicitlyRemoved) { HandleRemoved(explicitlyRemoved); });
}

void ListedSources::SetKeepsEmptySources(bool keeps) {
    keepsEmptySources = keeps;
    if (DropEmptyIfNeeded())
        Q_EMIT Changed();
}

void ListedSources::Add(ListedSourcePtr source) {
    if (!keepsEmptySources && !source->HasFiles())
        return;
    if (source->QueryType == FileOrFolderQueryType::NeighboringFilesQuery && !originalNeighboringFolder)
        originalNeighboringFolder = source->Root->Folder;
    sources.push_back(std::move(source));
    // The sort is stable, so sources behind the same file keep their order.
    std::ranges::stable_sort(sources, {}, [&](const auto& each) { return list.Given().IndexOf(each->PreviousFile); });
    Q_EMIT Changed();
}

void ListedSources::Remove(const QString& key) {
    const auto source = std::ranges::find(sources, key, &ListedSource::Key);
    if (source == sources.end())
        return;
    const CustomFileList files = (*source)->Root->AllFiles();
    // The source goes before its files do, so HandleRemoved no longer sees it. The copied pointer
    // keeps it alive and comparable while the vector shifts its elements.
    DropIf([dropped = *source](const ListedSource& each) { return &each == dropped.get(); });
    list.Remove(files, false);
    Q_EMIT Changed();
}

void ListedSources::Clear() {
    if (DropIf([](const ListedSource&) { return true; }))
        Q_EMIT Changed();
}

// If two sources both sit behind p and the first gains n1 and n2 there, the first stays behind p
// and the second moves behind n2. Without an owner, every source behind p moves. `files` must not
// be empty.
void ListedSources::HandleInserting(const CustomFilePtr& previous, const CustomFileList& files,
                                    const ListedSource* owner) {
    // What sat at this place now sits behind the new files, unless they are its own or those of a later source.
    bool isBehind = owner == nullptr;
    for (const ListedSourcePtr& source : sources) {
        if (isBehind && source->PreviousFile == previous)
            source->PreviousFile = files.back();
        // Updated after the check, so that the owner itself does not move.
        isBehind = isBehind || source.get() == owner;
    }
}

// Needs `files` in list order and still in the list. If a source sits behind index 5 and 3, 4, 5
// and 7 leave, the loop steps back over 5, 4 and 3 and settles on 2. Running out of files gives
// null, the start of the list.
void ListedSources::HandleLeaving(const CustomFileList& files) {
    const IndexedFileList& given = list.Given();
    const auto indexOf = [&](const CustomFilePtr& file) { return given.IndexOf(file); };
    for (const ListedSourcePtr& source : sources) {
        int index = indexOf(source->PreviousFile);
        auto leaving = std::make_reverse_iterator(std::ranges::upper_bound(files, index, {}, indexOf));
        for (; leaving != files.rend() && indexOf(*leaving) == index; ++leaving)
            --index;
        source->PreviousFile = index >= 0 ? given.Files()[index] : nullptr;
    }
}

void ListedSources::HandleRemoved(bool explicitlyRemoved) {
    bool changed = false;
    for (const ListedSourcePtr& source : sources) {
        source->Root->ForEach([&](ListedFolder& folder) {
            for (ListedFolder::Entry& entry : folder.Entries) {
                if (entry.File && !list.Given().Contains(entry.File)) {
                    // An explicit removal excludes the file from later scans; after any other, a
                    // scan that still finds it lists it again.
                    entry = {nullptr, explicitlyRemoved};
                    changed = true;
                }
            }
        });
    }
    // The drop comes first in the condition, as it would be skipped if `changed` were already
    // true.
    if (DropEmptyIfNeeded() || changed)
        Q_EMIT Changed();
}

bool ListedSources::DropIf(const std::function<bool(const ListedSource&)>& shouldDrop) {
    return std::erase_if(sources, [&](const ListedSourcePtr& source) {
        if (!shouldDrop(*source))
            return false;
        source->Root->ForEach([](ListedFolder& folder) { folder.IsDropped = true; });
        // Compared by pointer, so another source of the same path does not clear it.
        if (source->QueryType == FileOrFolderQueryType::NeighboringFilesQuery &&
            source->Root->Folder == originalNeighboringFolder)
            originalNeighboringFolder = nullptr;
        return true;
    });
}

bool ListedSources::DropEmptyIfNeeded() {
    return !keepsEmptySources && DropIf([](const ListedSource& source) { return !source.HasFiles(); });
}

} // namespace Vistaloom
