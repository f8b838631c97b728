#include "Storage/SavedEffects/SavedEffectsJson.h"

#include "Platform/Json.h"
#include "Settings/Files/StoredFileTokenJson.h"
#include "Storage/SavedEffects/SavedEffectsReader.h"

#include <QLocale>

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
        if (JsonNamesMatch(key, "EffectTypeId") && SavedEffectFileBounds::AreTooManyRecords(++effects))
            return Excess::Effects;
        if (JsonNamesMatch(key, "Name") && member.is_string() && IsNameTooLong(member.get_ref<const std::string&>()))
            return Excess::NameLength;
        if (const Excess excess = BoundsExcess(member, effects); excess != Excess::None)
            return excess;
    }
    return Excess::None;
}

/// Counts a group's records and measures its names as the parser's events come.
class GroupTally {
public:
    void Restart() {
        effects = 0;
        isName = false;
    }
    Excess Key(std::string_view name) {
        isName = JsonNamesMatch(name, "Name");
        return JsonNamesMatch(name, "EffectTypeId") && SavedEffectFileBounds::AreTooManyRecords(++effects)
                   ? Excess::Effects
                   : Excess::None;
    }
    Excess String(const std::string& value) {
        return std::exchange(isName, false) && IsNameTooLong(value) ? Excess::NameLength : Excess::None;
    }
    /// Any other event.
    void Other() { isName = false; }

private:
    std::size_t effects = 0;
    bool isName = false;
};

/// Reads a text without keeping any of it, and stops at the first bound passed. The records of a group are counted
/// from the start of the object at `groupDepth`: 1 for a group file, 3 for the groups of a list file.
class BoundsCounter : public nlohmann::json_sax<Json> {
public:
    explicit BoundsCounter(std::size_t groupDepth) : groupDepth(groupDepth) {}

    Excess Found() const { return found; }

    bool key(string_t& name) override { return Go(tally.Key(name)); }
    bool string(string_t& value) override { return Go(tally.String(value)); }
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
            tally.Restart();
            if (groupDepth > 1 && ++groups > SavedEffectFileBounds::MaxGroupsInList)
                return Go(Excess::Groups);
        }
        return true;
    }
    bool start_array(std::size_t) override { return Open(); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    /// Stops at a bound passed.
    bool Go(Excess excess) {
        found = excess;
        return excess == Excess::None;
    }
    bool Value() {
        tally.Other();
        return true;
    }
    bool Open() {
        tally.Other();
        // The parser refuses what lies deeper; the user hears why.
        return ++depth > static_cast<std::size_t>(MaxJsonDepth) ? Go(Excess::Nesting) : true;
    }
    bool Close() {
        --depth;
        return true;
    }

    const std::size_t groupDepth;
    std::size_t depth = 0;
    std::size_t groups = 0;
    GroupTally tally;
    Excess found = Excess::None;
};

/// Takes the library's file in as the parser's events come. Outside the groups and tokens it keeps nothing but the
/// date: each of those is built on its own and read at once, and a part that is not one, or a group that passes a
/// bound, is skipped without being built. Of a repeated member the last counts, as in a tree.
class LibraryReader final : public Json::json_sax_t {
public:
    /// Whether the groups and tokens are built; only passed over, to see that the whole text can be read; or held to
    /// the bounds without being built, so that those left out are counted and named.
    enum class Purpose { Read, Check, Tally };

    /// What it reads goes to `read`: nothing for a document that is null.
    explicit LibraryReader(std::optional<BoundedSavedEffectsStoredData>& read, Purpose purpose = Purpose::Read)
        : read(read), isChecking(purpose == Purpose::Check), isBuilding(purpose == Purpose::Read) {}

    bool null() override {
        return IsInPart() ? Part([this] { return builder.null(); }) : Value(nullptr);
    }
    bool boolean(bool value) override {
        return IsInPart() ? Part([&] { return builder.boolean(value); }) : Value(value);
    }
    bool number_integer(std::int64_t value) override {
        return IsInPart() ? Part([&] { return builder.number_integer(value); }) : Value(value);
    }
    bool number_unsigned(std::uint64_t value) override {
        return IsInPart() ? Part([&] { return builder.number_unsigned(value); }) : Value(value);
    }
    bool number_float(double value, const std::string& text) override {
        return IsInPart() ? Part([&] { return builder.number_float(value, text); }) : Value(value);
    }
    bool string(std::string& value) override {
        if (!IsInPart())
            return Value(value);
        if (std::exchange(isGroupNameNext, false) && depth == partDepth + 1)
            groupName = ShortName(value);
        if (mode == Mode::Skip || (mode == Mode::Group && IsRefused(tally.String(value))))
            return true;
        return !isBuilding || builder.string(value);
    }
    bool binary(Json::binary_t& /*value*/) override { return false; }
    bool key(std::string& name) override {
        if (!IsInPart()) {
            StartMember(name);
            return true;
        }
        isGroupNameNext = isGroup && depth == partDepth + 1 && JsonNamesMatch(name, "Name");
        if (mode == Mode::Skip || (mode == Mode::Group && IsRefused(tally.Key(name))))
            return true;
        return !isBuilding || builder.key(name);
    }
    bool start_object(std::size_t size) override { return Open(true, size); }
    bool start_array(std::size_t size) override { return Open(false, size); }
    bool end_object() override { return Close(true); }
    bool end_array() override { return Close(false); }
    /// ParseJsonFile throws the parser's errors itself.
    bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                     const Json::exception& /*error*/) override {
        return false;
    }

private:
    /// What the events belong to: the document's own structure, or a part of it.
    enum class Mode { Document, Skip, Group, Token };
    enum class Member { Other, List, Tokens, Date };

    bool IsInPart() const { return mode != Mode::Document; }

    template <class Build>
    bool Part(Build build) {
        if (mode == Mode::Skip)
            return true;
        tally.Other();
        return !isBuilding || build();
    }

    void StartMember(std::string_view name) {
        member = JsonNamesMatch(name, "SavedEffectList")                  ? Member::List
                 : JsonNamesMatch(name, "StoredFileTokens")               ? Member::Tokens
                 : JsonNamesMatch(name, "AutoGeneratedAssetsCleanedDate") ? Member::Date
                                                                          : Member::Other;
        SavedEffectsStoredData& data = read->Data;
        if (member == Member::List) {
            data.SavedEffectList.clear();
            read->LeftOutGroups = 0;
            read->LeftOutNames.clear();
            position = 0;
        } else if (member == Member::Tokens) {
            data.StoredFileTokens->clear();
        } else if (member == Member::Date) {
            data.AutoGeneratedAssetsCleanedDate.reset();
        }
    }

    /// A value that is no part's: the document, a member, or an entry of the list or the tokens.
    bool Value(Json value) {
        if (depth == 0) {
            if (!value.is_null())
                RequireObject(value);
        } else if (depth == 1 && member == Member::List && !value.is_null()) {
            RequireArray(value);
        } else if (depth == 1 && member == Member::Date) {
            try {
                read->Data.AutoGeneratedAssetsCleanedDate = FromJson<std::optional<DateTimeOffset>>(value);
            } catch (const JsonError&) {
            }
        } else if (depth == 2 && member == Member::List) {
            ++position;
        }
        return true;
    }

    bool Open(bool isObject, std::size_t size) {
        if (IsInPart()) {
            ++depth;
            return Part([&] { return isObject ? builder.start_object(size) : builder.start_array(size); });
        }
        if (depth == 0) {
            if (!isObject)
                throw JsonError("Expected an object, but found array.");
            read.emplace().Data.StoredFileTokens.emplace();
        } else if (depth == 1) {
            if (member == Member::List && isObject)
                throw JsonError("Expected an array, but found object.");
            // The list and the tokens are entered; every other member is skipped.
            if (isObject || (member != Member::List && member != Member::Tokens))
                StartPart(Mode::Skip);
        } else if (member == Member::List) {
            ++position;
            const bool isTooMany = position > SavedEffectFileBounds::MaxGroupsInList;
            if (isObject && isTooMany)
                ++read->LeftOutGroups;
            StartPart(isObject && !isTooMany && !isChecking ? Mode::Group : Mode::Skip);
            tally.Restart();
            isGroup = isObject;
            isGroupRefused = isObject && isTooMany;
            groupName.clear();
        } else {
            StartPart(isObject && !isChecking ? Mode::Token : Mode::Skip);
        }
        ++depth;
        return (mode == Mode::Group || mode == Mode::Token) && isBuilding ? builder.start_object(size) : true;
    }

    bool Close(bool isObject) {
        --depth;
        if (!IsInPart())
            return true;
        const bool built = Part([&] { return isObject ? builder.end_object() : builder.end_array(); });
        if (depth == partDepth)
            EndPart();
        return built;
    }

    void StartPart(Mode part) {
        mode = part;
        partDepth = depth;
    }

    void EndPart() {
        auto& names = read->LeftOutNames;
        if (std::exchange(isGroupRefused, false) && !groupName.isEmpty() &&
            names.size() < BoundedSavedEffectsStoredData::MaxLeftOutNames)
            names << groupName;
        isGroup = false;
        if (mode == Mode::Group && isBuilding) {
            if (auto group = ReadGroupedSavedEffect(builder.Take()))
                read->Data.SavedEffectList.push_back(std::move(group));
        } else if (mode == Mode::Token && isBuilding) {
            try {
                read->Data.StoredFileTokens->push_back(FromJson<StoredFileToken>(builder.Take()));
            } catch (const JsonError&) {
            }
        }
        mode = Mode::Document;
    }

    /// A group that passes a bound is dropped with what was built of it, and skipped to its end.
    bool IsRefused(Excess excess) {
        if (excess == Excess::None)
            return false;
        if (isBuilding)
            builder.Take();
        ++read->LeftOutGroups;
        isGroupRefused = true;
        mode = Mode::Skip;
        return true;
    }

    static QString ShortName(const std::string& utf8) {
        constexpr qsizetype length = BoundedSavedEffectsStoredData::MaxLeftOutNameLength;
        // Four bytes are the most that a character takes.
        const QString name = QString::fromUtf8(utf8.data(), std::min<qsizetype>(std::ssize(utf8), 4 * length + 4));
        return name.size() > length ? name.left(length) + QChar(0x2026) : name;
    }

    std::optional<BoundedSavedEffectsStoredData>& read;
    const bool isChecking;
    const bool isBuilding;
    Mode mode = Mode::Document;
    Member member = Member::Other;
    /// Of the containers open.
    std::size_t depth = 0;
    /// Where the part being built or skipped began.
    std::size_t partDepth = 0;
    /// Of the entry in the list.
    std::size_t position = 0;
    JsonTreeBuilder builder;
    GroupTally tally;
    /// Of the entry of the list being read or skipped: whether it is a group, whether it is left out, and its name.
    bool isGroup = false;
    bool isGroupRefused = false;
    QString groupName;
    bool isGroupNameNext = false;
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

Excess SavedGroupBoundsExcess(const GroupedSavedEffectData& group) {
    return GroupBoundsExcess(group.ToJson());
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

std::optional<BoundedSavedEffectsStoredData> ReadSavedEffectsFile(const std::filesystem::path& file) {
    std::optional<BoundedSavedEffectsStoredData> read;
    // A text cut short or broken anywhere is refused by a first pass that builds nothing: a damaged library of a
    // gigabyte would otherwise be made into records, gigabytes of them, only to be thrown away at its last byte.
    LibraryReader checker(read, LibraryReader::Purpose::Check);
    // A name far beyond the bound is only as long as it takes to tell.
    if (!ParseJsonFile(file, checker, SavedEffectsNameCut))
        return std::nullopt;
    read.reset();
    LibraryReader reader(read);
    ParseJsonFile(file, reader, SavedEffectsNameCut);
    return read;
}

QString DescribeLeftOutGroups(const QStringList& names, std::size_t count) {
    QStringList parts;
    for (const QString& name : names)
        parts << QString("'%1'").arg(name);
    if (const std::size_t more = count - std::min<std::size_t>(count, names.size()); more > 0)
        parts << QString("%1 more").arg(QLocale(QLocale::English).toString(qulonglong{more}));
    if (parts.size() < 2)
        return parts.join(QString());
    return QString("%1 and %2").arg(parts.mid(0, parts.size() - 1).join(", "), parts.back());
}

std::unique_ptr<Json::json_sax_t> MakeSavedEffectsReader(std::optional<BoundedSavedEffectsStoredData>& read,
                                                         SavedEffectsReading reading) {
    return std::make_unique<LibraryReader>(read, reading == SavedEffectsReading::Tally ? LibraryReader::Purpose::Tally
                                                                                       : LibraryReader::Purpose::Read);
}

Json WriteSavedEffectListDocument(const GroupedSavedEffectList& list) {
    return {{"SavedEffectList", WriteSavedEffectList(list)}};
}

GroupedSavedEffectList ReadSavedEffectListDocument(const Json& value) {
    const Json* list = FindMember(RequireObject(value), "SavedEffectList");
    return list ? ReadSavedEffectList(*list) : GroupedSavedEffectList();
}

} // namespace Vistaloom
