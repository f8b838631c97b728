#include "Settings/Files/StoredFileTokenManager.h"

#include "Settings/Files/AppStorageItemAccessList.h"

namespace Vistaloom {

void StoredFileTokenManager::LoadInitialData(const std::vector<StoredFileToken>& records) {
    if (std::exchange(hasLoadedInitialData, true))
        return;
    for (const StoredFileToken& record : records) {
        tokens.Hold({record.Token});
        if (record.Path.empty())
            continue;
        const auto [entry, isNew] = entries.try_emplace(record.Path, record);
        if (isNew)
            continue;
        StoredFileToken& merged = entry->second;
        merged.UseCount = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{merged.UseCount} + record.UseCount, 1,
                                                                    std::numeric_limits<int>::max()));
        merged.LastAddedDate = std::max(merged.LastAddedDate, record.LastAddedDate);
    }
    EnsureListConformsToSettings();
}

void StoredFileTokenManager::ReplaceAllItems(const std::vector<StorageItemOrPath>& references) {
    const auto now = DateTimeOffset::Now();
    std::map<std::filesystem::path, StoredFileToken> replacement;
    for (const auto& [item, barePath] : references) {
        const std::filesystem::path path = item ? item->Path() : barePath;
        const auto old = entries.find(path);
        const bool isKnown = old != entries.end();
        if (path.empty() || (!item && !isKnown && !replacement.contains(path)))
            continue;

        const auto [entry, isFirstReference] =
            replacement.try_emplace(path, isKnown ? old->second : StoredFileToken{.Path = path});
        StoredFileToken& record = entry->second;
        record.UseCount = isFirstReference ? 1 : record.UseCount + 1;
        if (!isKnown || record.UseCount > old->second.UseCount)
            record.LastAddedDate = now;

        if (item && (!record.StorageItem || record.StorageItem->Path() != path)) {
            record.StorageItem = item;
            record.IsFolder = item->IsFolder();
            record.NeedsSyncing = true;
            record.LastAddedDate = now;
        }
    }
    entries = std::move(replacement);
    EnsureListConformsToSettings();
}

Task<> StoredFileTokenManager::SyncWithFutureAccessList() {
    std::vector<std::filesystem::path> paths;
    std::vector<StorageItemPtr> items;
    for (const auto& [path, record] : entries) {
        if (record.NeedsSyncing && record.StorageItem) {
            paths.push_back(path);
            items.push_back(record.StorageItem);
        }
    }

    const QStringList added = co_await tokens.Add(std::move(items));
    for (qsizetype i = 0; i < added.size(); ++i) {
        if (const auto entry = entries.find(paths[i]); entry != entries.end() && !added[i].isEmpty()) {
            entry->second.Token = added[i];
            entry->second.NeedsSyncing = false;
        }
    }
    tokens.SetInUse(TokensInUse());
}

std::vector<StoredFileToken> StoredFileTokenManager::GetData() const {
    std::vector<StoredFileToken> records;
    records.reserve(entries.size());
    for (const auto& [path, record] : entries)
        records.push_back(record);
    return records;
}

Task<StorageItemPtr> StoredFileTokenManager::GetStorageItemAsync(std::filesystem::path path) {
    auto entry = entries.find(path);
    if (entry == entries.end())
        co_return nullptr;
    if (entry->second.StorageItem)
        co_return entry->second.StorageItem;

    const StorageItemPtr item = co_await AppStorageItemAccessList::Instance().GetStorageItemAsync(entry->second.Token);
    entry = entries.find(path);
    if (item && entry != entries.end())
        entry->second.StorageItem = item;
    co_return item;
}

QSet<QString> StoredFileTokenManager::LimitEntryCountAndReturnKeptTokens(int count) {
    LimitEntryCount(count);
    return TokensInUse();
}

void StoredFileTokenManager::EnsureListConformsToSettings() {
    if (maxEntries && std::ssize(entries) > *maxEntries)
        LimitEntryCount(*maxEntries * 9 / 10);
}

void StoredFileTokenManager::LimitEntryCount(int count) {
    std::vector<StoredFileToken> records = GetData();
    std::ranges::stable_sort(records, std::greater(), &StoredFileToken::LastAddedDate);
    for (auto i = static_cast<std::size_t>(std::max(count, 0)); i < records.size(); ++i)
        entries.erase(records[i].Path);
}

QSet<QString> StoredFileTokenManager::TokensInUse() const {
    QSet<QString> inUse;
    for (const auto& [path, record] : entries)
        if (!record.Token.isEmpty())
            inUse.insert(record.Token);
    return inUse;
}

} // namespace Vistaloom
