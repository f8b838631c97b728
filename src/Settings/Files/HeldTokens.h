#pragma once

#include "Platform/StorageItem.h"
#include "Platform/Task.h"

#include <QSet>
#include <QStringList>

namespace Vistaloom {

/// The access tokens for which one store answers. A token is given back only after a file that no longer names it has
/// been written, so a kill at any moment leaves no file with a dead token. Interface thread.
class HeldTokens : public TaskOwner {
public:
    /// For the tokens found in the store's file.
    void Hold(const QSet<QString>& tokens) { held += tokens; }
    /// Makes room in the access list and adds the items to it. A token is null where that failed.
    Task<QStringList> Add(std::vector<StorageItemPtr> items);

    /// Names the tokens of the file about to be written.
    void SetInUse(QSet<QString> tokens) { inUse = std::move(tokens); }
    /// Removes all the others from the access list.
    Task<> ReleaseUnused();

private:
    QSet<QString> held;
    QSet<QString> inUse;
};

} // namespace Vistaloom
