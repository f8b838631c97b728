#include "Settings/Files/StoredFileTokenJson.h"

namespace Vistaloom {

StoredFileToken JsonConverter<StoredFileToken>::Read(const Json& value) {
    StoredFileToken record;
    if (value.is_null())
        return record;
    ReadMember(value, "Path", record.Path);
    ReadMember(value, "IsFolder", record.IsFolder);
    ReadMember(value, "Token", record.Token);
    ReadMember(value, "UseCount", record.UseCount);
    ReadMember(value, "LastAddedDate", record.LastAddedDate);
    ReadMember(value, "NeedsSyncing", record.NeedsSyncing);
    return record;
}

Json JsonConverter<StoredFileToken>::Write(const StoredFileToken& value) {
    return {
        {"Path", ToJson(value.Path)},
        {"IsFolder", value.IsFolder},
        {"Token", ToJson(value.Token)},
        {"UseCount", value.UseCount},
        {"LastAddedDate", ToJson(value.LastAddedDate)},
        {"NeedsSyncing", value.NeedsSyncing},
    };
}

} // namespace Vistaloom
