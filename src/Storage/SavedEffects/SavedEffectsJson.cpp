#include "Storage/SavedEffects/SavedEffectsJson.h"

#include "Platform/Json.h"
#include "Settings/Files/StoredFileTokenJson.h"

namespace Vistaloom {

namespace {

/// The members that every record has. False for another key.
bool ReadBaseKey(SavedEffectDataBase& record, std::string_view key, const Json& value) {
    if (JsonNamesMatch(key, "EffectTypeId"))
        return true;
    if (JsonNamesMatch(key, "ListId")) {
        // An identity that cannot be read is only lost; the list gives the record a new one.
        const auto text = value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
        record.SetListId(Guid::Parse(text));
        if (record.ListId() && record.ListId()->IsEmpty())
            record.SetListId(std::nullopt);
    } else if (JsonNamesMatch(key, "IsEnabled"))
        record.IsEnabled = FromJson<bool>(value);
    else if (JsonNamesMatch(key, "ProcessingTarget"))
        record.ProcessingTarget = FromJson<EffectProcessingTarget>(value);
    else if (JsonNamesMatch(key, "EffectMask"))
        record.EffectMask = SavedMaskFromJson(value);
    else
        return false;
    return true;
}

void ReadGroupKey(GroupedSavedEffectData& group, std::string_view key, const Json& value) {
    if (ReadBaseKey(group, key, value))
        return;
    if (JsonNamesMatch(key, "Name"))
        group.Name = FromJson<QString>(value);
    else if (JsonNamesMatch(key, "EffectList")) {
        group.EffectList.clear();
        if (!value.is_null())
            for (const Json& child : RequireArray(value))
                if (auto record = ReadSavedEffect(child))
                    group.EffectList.push_back(std::move(record));
    }
}

std::optional<Guid> TypeIdOf(const Json& object) {
    const auto found = object.find("EffectTypeId");
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    const auto id = Guid::Parse(QString::fromStdString(found->get<std::string>()));
    return id && !id->IsEmpty() ? id : std::nullopt;
}

} // namespace

SavedEffectPtr ReadSavedEffect(const Json& value) {
    if (!value.is_object())
        return nullptr;
    const auto typeId = TypeIdOf(value);
    SavedEffectPtr record = typeId ? CreateSavedEffectDataFromId(*typeId) : nullptr;
    if (!record)
        return nullptr;
    try {
        auto* group = dynamic_cast<GroupedSavedEffectData*>(record.get());
        auto* kind = dynamic_cast<SavedEffectData*>(record.get());
        // Keys count in document order, so that of a current key and an older one for the same value the later wins.
        for (const auto& [key, member] : value.items()) {
            if (group)
                ReadGroupKey(*group, key, member);
            else if (!ReadBaseKey(*kind, key, member))
                kind->ReadKey(key, member);
        }
        record->EnsureValidValues();
        return record;
    } catch (const JsonError&) {
        return nullptr;
    }
}

namespace {

std::size_t CharacterCount(const std::string& utf8) {
    return std::ranges::count_if(utf8, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

using SavedEffectFileBounds::Excess;

bool IsNameTooLong(const std::string& utf8) {
    return CharacterCount(utf8) > SavedEffectFileBounds::MaxNameLength;
}

/// Counts the records below `value` into `effects`, and stops at the first bound passed.
Excess BoundsExcess(const Json& value, std::size_t& effects) {
    if (value.is_array()) {
        for (const Json& entry : value)
            if (const Excess excess = BoundsExcess(entry, effects); excess != Excess::None)
                return excess;
        return Excess::None;
    }
    if (!value.is_object())
        return Excess::None;
    for (const auto& [key, member] : value.items()) {
        if (JsonNamesMatch(key, "EffectTypeId") && ++effects > SavedEffectFileBounds::MaxEffectsInGroup)
            return Excess::Effects;
        if (JsonNamesMatch(key, "Name") && member.is_string() && IsNameTooLong(member.get_ref<const std::string&>()))
            return Excess::NameLength;
        if (const Excess excess = BoundsExcess(member, effects); excess != Excess::None)
            return excess;
    }
    return Excess::None;
}

/// Reads a text without keeping any of it, and stops at the first bound passed. The records of a group are counted
/// from the start of the object at `groupDepth`: 1 for a group file, 3 for the groups of a list file.
class BoundsCounter : public nlohmann::json_sax<Json> {
public:
    explicit BoundsCounter(std::size_t groupDepth) : groupDepth(groupDepth) {}

    Excess Found() const { return found; }

    bool key(string_t& name) override {
        isName = JsonNamesMatch(name, "Name");
        if (JsonNamesMatch(name, "EffectTypeId") && ++effects > SavedEffectFileBounds::MaxEffectsInGroup)
            return Stop(Excess::Effects);
        return true;
    }
    bool string(string_t& value) override {
        return std::exchange(isName, false) && IsNameTooLong(value) ? Stop(Excess::NameLength) : true;
    }
    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override {
        if (!Open())
            return false;
        if (depth == groupDepth) {
            effects = 0;
            if (groupDepth > 1 && ++groups > SavedEffectFileBounds::MaxGroupsInList)
                return Stop(Excess::Groups);
        }
        return true;
    }
    bool start_array(std::size_t) override { return Open(); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool Stop(Excess excess) {
        found = excess;
        return false;
    }
    bool Value() {
        isName = false;
        return true;
    }
    bool Open() {
        isName = false;
        // The parser refuses what lies deeper; the user hears why.
        return ++depth > static_cast<std::size_t>(MaxJsonDepth) ? Stop(Excess::Nesting) : true;
    }
    bool Close() {
        --depth;
        return true;
    }

    const std::size_t groupDepth;
    std::size_t depth = 0;
    std::size_t effects = 0;
    std::size_t groups = 0;
    bool isName = false;
    Excess found = Excess::None;
};

Excess TextBoundsExcess(QByteArrayView text, std::size_t groupDepth) {
    BoundsCounter counter(groupDepth);
    Json::sax_parse(text.begin(), text.end(), &counter, Json::input_format_t::json, /*strict=*/false,
                    /*ignore_comments=*/true);
    return counter.Found();
}

} // namespace

Excess GroupTextBoundsExcess(QByteArrayView text) {
    return TextBoundsExcess(text, 1);
}

Excess ListTextBoundsExcess(QByteArrayView text) {
    return TextBoundsExcess(text, 3);
}

Excess GroupBoundsExcess(const Json& group) {
    std::size_t effects = 0;
    return BoundsExcess(group, effects);
}

Excess ListBoundsExcess(const Json& list) {
    if (!list.is_array())
        return Excess::None;
    if (list.size() > SavedEffectFileBounds::MaxGroupsInList)
        return Excess::Groups;
    for (const Json& group : list)
        if (const Excess excess = GroupBoundsExcess(group); excess != Excess::None)
            return excess;
    return Excess::None;
}

GroupedSavedEffectPtr ReadGroupedSavedEffect(const Json& value) {
    return std::dynamic_pointer_cast<GroupedSavedEffectData>(ReadSavedEffect(value));
}

GroupedSavedEffectList ReadSavedEffectList(const Json& value) {
    GroupedSavedEffectList list;
    if (value.is_null())
        return list;
    for (const Json& entry : RequireArray(value))
        if (auto group = ReadGroupedSavedEffect(entry))
            list.push_back(std::move(group));
    return list;
}

Json WriteSavedEffectList(const GroupedSavedEffectList& list) {
    Json array = Json::array();
    for (const auto& group : list)
        array.push_back(group->ToJson());
    return array;
}

Json WriteSavedEffectsStoredData(const SavedEffectsStoredData& data) {
    Json object = {{"SavedEffectList", WriteSavedEffectList(data.SavedEffectList)},
                   {"StoredFileTokens", ToJson(data.StoredFileTokens)}};
    if (data.AutoGeneratedAssetsCleanedDate)
        object["AutoGeneratedAssetsCleanedDate"] = ToJson(*data.AutoGeneratedAssetsCleanedDate);
    return object;
}

SavedEffectsStoredData ReadSavedEffectsStoredData(const Json& value) {
    SavedEffectsStoredData data;
    if (const Json* list = FindMember(RequireObject(value), "SavedEffectList"))
        data.SavedEffectList = ReadSavedEffectList(*list);
    ReadMember(value, "StoredFileTokens", data.StoredFileTokens);
    ReadMember(value, "AutoGeneratedAssetsCleanedDate", data.AutoGeneratedAssetsCleanedDate);
    return data;
}

Json WriteSavedEffectListDocument(const GroupedSavedEffectList& list) {
    return {{"SavedEffectList", WriteSavedEffectList(list)}};
}

GroupedSavedEffectList ReadSavedEffectListDocument(const Json& value) {
    const Json* list = FindMember(RequireObject(value), "SavedEffectList");
    return list ? ReadSavedEffectList(*list) : GroupedSavedEffectList();
}

} // namespace Vistaloom
