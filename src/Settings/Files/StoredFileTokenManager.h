#pragma once

#include "Platform/DateTimeOffset.h"
#include "Settings/Files/HeldTokens.h"

#include <map>

namespace Vistaloom {

/// A file or folder that a store's records refer to by path.
struct StoredFileToken {
    std::filesystem::path Path;
    bool IsFolder = false;
    QString Token = QStringLiteral("");
    /// Not stored.
    StorageItemPtr StorageItem;
    int UseCount = 1;
    /// When the number of references last grew.
    DateTimeOffset LastAddedDate;
    /// The item still has to be given a token.
    bool NeedsSyncing = false;
};

/// One reference of a store: the item where it is at hand, else its path.
struct StorageItemOrPath {
    StorageItemPtr StorageItem = {};
    std::filesystem::path Path = {};
};

/// Keeps the access tokens of the files that one store refers to, and counts the references. Beyond its limit it drops
/// those whose last new reference is oldest. Interface thread.
///
/// To save, the store calls ReplaceAllItems, SyncWithFutureAccessList and GetData, and after the write
/// ReleaseUnusedTokens. "Settings/Files/StoredFileTokenJson.h" has the records' form in the file.
class StoredFileTokenManager : public TaskOwner {
public:
    explicit StoredFileTokenManager(std::optional<int> maxEntries) : maxEntries(maxEntries) {}

    /// Takes the records of the store's file. Only the first call counts.
    void LoadInitialData(const std::vector<StoredFileToken>& records);
    /// Makes the entries match all the store's references. A bare path that has no entry gets none.
    void ReplaceAllItems(const std::vector<StorageItemOrPath>& references);
    /// Gives the new items their tokens.
    Task<> SyncWithFutureAccessList();
    std::vector<StoredFileToken> GetData() const;
    Task<> ReleaseUnusedTokens() { return tokens.ReleaseUnused(); }

    /// Null when the path has no entry or its token leads nowhere.
    Task<StorageItemPtr> GetStorageItemAsync(std::filesystem::path path);
    QSet<QString> LimitEntryCountAndReturnKeptTokens(int count);

private:
    void EnsureListConformsToSettings();
    void LimitEntryCount(int count);
    QSet<QString> TokensInUse() const;

    const std::optional<int> maxEntries;
    std::map<std::filesystem::path, StoredFileToken> entries;
    HeldTokens tokens;
    bool hasLoadedInitialData = false;
};

} // namespace Vistaloom
