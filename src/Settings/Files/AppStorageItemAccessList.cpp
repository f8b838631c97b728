#include "Settings/Files/AppStorageItemAccessList.h"

#include "Platform/AppWide.h"
#include "Platform/Json.h"
#include "Settings/Files/AppFileManager.h"

namespace Vistaloom {

AppStorageItemAccessList& AppStorageItemAccessList::Instance() {
    static AppWide<AppStorageItemAccessList> list([] { return new AppStorageItemAccessList("access-list.json"); });
    return list.Get();
}

AppStorageItemAccessList::AppStorageItemAccessList(const std::filesystem::path& file) : JsonStore(file) {}

Task<QStringList> AppStorageItemAccessList::Add(std::vector<StorageItemPtr> items) {
    QStringList tokens(std::ssize(items));
    // Nobody is asked about this file, so every addition gives it another chance.
    if (items.empty() || !co_await TryUnblock())
        co_return tokens;

    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (!items[i] || std::ssize(entries) >= MaxEntries)
            continue;
        tokens[i] = Guid::NewGuid().ToString();
        entries[tokens[i]] = {items[i]->Path(), items[i]};
        MarkNeedsSaving();
    }
    if (!co_await SaveIfNeeded()) {
        for (QString& token : tokens)
            entries.erase(std::exchange(token, {}));
    }
    co_return tokens;
}

Task<> AppStorageItemAccessList::Remove(QSet<QString> tokens) {
    if (tokens.isEmpty())
        return {};
    return RemoveIf([tokens](const QString& token) { return tokens.contains(token); });
}

Task<> AppStorageItemAccessList::RemoveItemsNotInGivenSet(QSet<QString> tokensToKeep) {
    return RemoveIf([tokensToKeep](const QString& token) { return !tokensToKeep.contains(token); });
}

Task<> AppStorageItemAccessList::RemoveIf(std::function<bool(const QString&)> isUnwanted) {
    co_await EnsureLoaded();
    if (std::erase_if(entries, [&](const auto& entry) { return isUnwanted(entry.first); }) == 0)
        co_return;
    MarkNeedsSaving();
    co_await SaveIfNeeded();
}

Task<int> AppStorageItemAccessList::GetEntryCount() {
    co_await EnsureLoaded();
    co_return static_cast<int>(entries.size());
}

Task<StorageItemPtr> AppStorageItemAccessList::GetStorageItemAsync(QString token) {
    if (token.isEmpty())
        co_return nullptr;
    co_await EnsureLoaded();
    auto entry = entries.find(token);
    if (entry == entries.end())
        co_return nullptr;
    if (entry->second.Item)
        co_return entry->second.Item;

    const StorageItemPtr item = co_await AppFileManager::CurrentApp().GetStorageItemFromPathAsync(entry->second.Path);
    entry = entries.find(token);
    if (entry != entries.end() && !entry->second.Item)
        entry->second.Item = item;
    co_return item;
}

void AppStorageItemAccessList::NoteMovedItems() {
    for (auto& [token, entry] : entries) {
        if (entry.Item && entry.Item->PathBytes() != entry.Path.native()) {
            entry.Path = entry.Item->Path();
            MarkNeedsSaving();
        }
    }
}

Task<> AppStorageItemAccessList::ClearSpaceIfNeeded() {
    CustomDeferralSource request;
    Q_EMIT ClearSpaceIfNeededRequested(&request);
    co_await request.WaitForCompletion();
}

JsonStore::Parser AppStorageItemAccessList::GetParser() {
    return [this](const Json& content) -> ApplyStep {
        std::map<QString, Entry> stored;
        for (const auto& member : RequireObject(content).items())
            stored[QString::fromStdString(member.key())].Path = FromJson<std::filesystem::path>(member.value());
        return [this, stored = std::move(stored)]() mutable { entries = std::move(stored); };
    };
}

Task<JsonStore::Serializer> AppStorageItemAccessList::PrepareSave() {
    co_return [snapshot = entries] {
        Json object = Json::object();
        for (const auto& [token, entry] : snapshot)
            object[token.toStdString()] = ToJson(entry.Path);
        return object;
    };
}

} // namespace Vistaloom
