#pragma once

#include "Session/Watching/ListedFolder.h"

#include <QObject>

namespace Vistaloom {

class SessionFileList;

/// The folders and folder trees that a session's files came from, kept in step with its list: which files each still
/// contributes, which the user removed, and where in the list it sits. Interface thread.
class ListedSources : public QObject {
    Q_OBJECT

public:
    explicit ListedSources(SessionFileList& list);

    /// In the order of the list.
    const std::vector<ListedSourcePtr>& All() const { return sources; }
    /// The folder of the first file that was opened with its neighbours, for as long as it is a source.
    const StorageFolderPtr& OriginalNeighboringFilesQuery() const { return originalNeighboringFolder; }

    /// Sources without files are worth keeping only while they are watched.
    void SetKeepsEmptySources(bool keeps);
    void Add(ListedSourcePtr source);
    /// Removes the source's files from the list too.
    void Remove(const QString& key);
    /// Leaves the list as it is.
    void Clear();

Q_SIGNALS:
    /// A source came or went, or lost files.
    void Changed();

private:
    void HandleInserting(const CustomFilePtr& previous, const CustomFileList& files, const ListedSource* owner);
    void HandleLeaving(const CustomFileList& files);
    void HandleRemoved(bool explicitlyRemoved);
    bool DropIf(const std::function<bool(const ListedSource&)>& shouldDrop);
    bool DropEmptyIfNeeded();

    SessionFileList& list;
    std::vector<ListedSourcePtr> sources;
    StorageFolderPtr originalNeighboringFolder;
    bool keepsEmptySources = false;
};

} // namespace Vistaloom
