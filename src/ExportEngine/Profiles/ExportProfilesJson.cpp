/*
 * Converts the store's data, list files and single profiles to JSON and back. The store and the
 * list file share one form of list, and each entry is read as a single profile file would be.
 * Results are built as new values, so an exception midway leaves the caller's data unchanged.
 */
#include "ExportEngine/Profiles/ExportProfilesJson.h"

#include "Platform/Json.h"
#include "Settings/Files/StoredFileTokenJson.h"

namespace Vistaloom {

namespace {

Json WriteList(const ExportProfileList& list) {
    Json array = Json::array();
    for (const auto& profile : list)
        array.push_back(ExportProfileToJson(*profile));
    return array;
}

// [null, {...}] gives one profile, but an entry of another kind, such as a number, throws and
// fails the whole list.
ExportProfileList ReadList(const Json& value) {
    ExportProfileList list;
    for (const Json& entry : RequireArray(value))
        if (!entry.is_null())
            list.push_back(ReadExportProfileFile(entry));
    return list;
}

} // namespace

// An absent rename profile is written as null, which the reader treats like a missing key.
Json WriteExportProfilesStoredData(const ExportProfilesStoredData& data) {
    return {{"ExportProfileList", WriteList(data.ExportProfileList)},
            {"StoredFileTokens", ToJson(data.StoredFileTokens)},
            {"DefaultRenameProfile",
             data.DefaultRenameProfile ? ExportRenameProfileToJson(*data.DefaultRenameProfile) : Json()}};
}

ExportProfilesStoredData ReadExportProfilesStoredData(const Json& value) {
    ExportProfilesStoredData data;
    // Here a missing or null list means an empty store, whereas ReadExportProfileListFile refuses
    // it.
    if (const Json* list = FindMember(RequireObject(value), "ExportProfileList"); list && !list->is_null())
        data.ExportProfileList = ReadList(*list);
    ReadMember(value, "StoredFileTokens", data.StoredFileTokens);
    if (const Json* rename = FindMember(value, "DefaultRenameProfile"); rename && !rename->is_null())
        data.DefaultRenameProfile = ExportRenameProfileFromJson(*rename);
    return data;
}

Json WriteExportProfileListFile(const ExportProfileList& list) {
    return {{"ExportProfileList", WriteList(list)}};
}

ExportProfileList ReadExportProfileListFile(const Json& value) {
    // A file without a list is not a list file, even if it holds a profile: replacing the store with it would empty it.
    const Json* list = FindMember(RequireObject(value), "ExportProfileList");
    if (!list || list->is_null())
        throw JsonError("The document holds no list of export profiles.");
    return ReadList(*list);
}

ExportProfilePtr ReadExportProfileFile(const Json& value) {
    return std::make_shared<const ExportProfile>(ExportProfileFromJson(RequireObject(value)));
}

} // namespace Vistaloom
