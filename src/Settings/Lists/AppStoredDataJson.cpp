/*
 * Converts the stored lists to and from JSON by member name. The converter for the lists goes
 * through ReadList, which builds each entry with the entry converter.
 */
#include "Settings/Lists/AppStoredDataJson.h"

namespace Vistaloom {

namespace {

/// Null entries are dropped.
std::optional<std::vector<QuickAccessItem>> ReadList(const Json& object, std::string_view name) {
    // A missing or null list gives nullopt, whereas an empty array gives an empty list, so callers
    // can tell a list that was left out from one without entries.
    const Json* list = FindMember(object, name);
    if (!list || list->is_null())
        return std::nullopt;
    std::vector<QuickAccessItem> items;
    for (const Json& item : RequireArray(*list))
        if (!item.is_null())
            items.push_back(FromJson<QuickAccessItem>(item));
    return items;
}

} // namespace

QuickAccessItem JsonConverter<QuickAccessItem>::Read(const Json& value) {
    QuickAccessItem item;
    ReadMember(value, "ItemType", item.ItemType);
    ReadMember(value, "FolderToken", item.FolderToken);
    ReadMember(value, "FileToken", item.FileToken);
    ReadMember(value, "LoadOption", item.LoadOption);
    ReadMember(value, "IsCollapsed", item.IsCollapsed);
    ReadMember(value, "AddedDate", item.AddedDate);
    ReadMember(value, "Path", item.Path);
    return item;
}

// The names must match those in Read, or a saved value is not found again. The reference key and
// the loaded items are left out, so an entry read back has a new key and nothing loaded.
Json JsonConverter<QuickAccessItem>::Write(const QuickAccessItem& value) {
    return {
        {"ItemType", ToJson(value.ItemType)},   {"FolderToken", ToJson(value.FolderToken)},
        {"FileToken", ToJson(value.FileToken)}, {"LoadOption", ToJson(value.LoadOption)},
        {"IsCollapsed", value.IsCollapsed},     {"AddedDate", ToJson(value.AddedDate)},
        {"Path", ToJson(value.Path)},
    };
}

AppStoredData JsonConverter<AppStoredData>::Read(const Json& value) {
    return {ReadList(value, "QuickAccessItems"), ReadList(value, "RecentFiles")};
}

Json JsonConverter<AppStoredData>::Write(const AppStoredData& value) {
    return {{"QuickAccessItems", ToJson(value.QuickAccessItems)}, {"RecentFiles", ToJson(value.RecentFiles)}};
}

} // namespace Vistaloom
