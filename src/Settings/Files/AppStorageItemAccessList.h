#pragma once

#include "Platform/StorageItem.h"
#include "Settings/Stores/JsonStore.h"

#include <QSet>
#include <QStringList>

#include <map>

namespace Vistaloom {

/// Remembers files and folders between runs under access tokens, in "access-list.json". The other stores hold only the
/// tokens. An item that is renamed while the program runs keeps its token. Interface thread.
class AppStorageItemAccessList : public JsonStore {
    Q_OBJECT

public:
    static constexpr int MaxEntries = 1000;

    static AppStorageItemAccessList& Instance();
    explicit AppStorageItemAccessList(const std::filesystem::path& file);

    /// A new token for each item, on disk by the time it is returned. The token is null for a null item and wherever
    /// the list is full or cannot be written.
    Task<QStringList> Add(std::vector<StorageItemPtr> items);
    Task<> Remove(QSet<QString> tokens);
    Task<> RemoveItemsNotInGivenSet(QSet<QString> tokensToKeep);
    Task<int> GetEntryCount();

    /// Null for an unknown token and for an item that is gone. Once found, an item is not looked for again.
    Task<StorageItemPtr> GetStorageItemAsync(QString token);

    /// Makes the next save record the new paths of items that have been renamed or moved.
    void NoteMovedItems();

    /// Stores call this before they add entries. It completes when the listeners have freed what they could.
    Task<> ClearSpaceIfNeeded();

Q_SIGNALS:
    /// Connect directly, and take a deferral for the time of the work.
    void ClearSpaceIfNeededRequested(Vistaloom::CustomDeferralSource* request);

private:
    struct Entry {
        std::filesystem::path Path;
        /// Set once the item has been added or found in this run.
        StorageItemPtr Item;
    };

    Parser GetParser() override;
    Task<Serializer> PrepareSave() override;
    QString UnreadableFileText() const override {
        return "The list of the files and folders that you chose for the program could not be read, so it starts "
               "empty.";
    }
    QString BlockedFileText() const override {
        return "The list of the files and folders that you chose for the program is disabled due to an error loading "
               "the data.";
    }
    QString UnwrittenFileText() const override {
        return "The list of the files and folders that you chose for the program could not be written to disk.";
    }
    Task<> RemoveIf(std::function<bool(const QString&)> isUnwanted);

    std::map<QString, Entry> entries;
};

} // namespace Vistaloom
