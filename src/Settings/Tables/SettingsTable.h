// The mechanism behind every settings record. A record has one table, with a row for each setting; reading, writing,
// repair, copying and comparison all walk these rows. Tables are immutable, so any thread may use them.
//
// Records are passed as untyped pointers so that one body of code serves them all. TableBuilder.h makes the rows from
// pointers to members, and Setting.h is the typed way in.
#pragma once

#include "Platform/JsonForward.h"
#include "Settings/Model/SettingsGroup.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <typeindex>
#include <vector>

namespace Vistaloom {

/// What repair does to a number beyond its limits. An option without a name gets its default, unless this is `Keep`.
enum class OutOfRange { Clamp, Clear, UseDefault, Keep };

/// The range of a number, or of both coordinates of a point.
struct Limits {
    double Min = -std::numeric_limits<double>::infinity();
    double Max = std::numeric_limits<double>::infinity();
    OutOfRange Repair = OutOfRange::Clamp;

    bool Excludes(double value) const { return value < Min || value > Max; }
    double Clamp(double value) const { return std::clamp(value, Min, Max); }
};

/// The operations on one type of value.
struct ValueType {
    void (*Read)(void* value, const Json& json);
    Json (*Write)(const void* value);
    void (*Copy)(void* target, const void* source);
    bool (*AreEqual)(const void* a, const void* b);
    void (*Repair)(void* value, const void* defaultValue, const Limits& limits);
};

struct SettingsTable;

/// A row: one setting, or a nested record with a table of its own.
struct SettingsField {
    std::string_view Key;
    std::size_t Offset = 0;
    /// A row without a group belongs to that of the row which nests its record.
    std::optional<SettingsGroup> Group;
    Vistaloom::Limits Limits;
    /// Exactly one of these is set.
    const ValueType* Type = nullptr;
    const SettingsTable* Nested = nullptr;

    void* In(void* record) const { return static_cast<std::byte*>(record) + Offset; }
    const void* In(const void* record) const { return static_cast<const std::byte*>(record) + Offset; }
};

/// A key of older files. It acts when it is read, on what has been read so far, and is never written.
struct LegacyKey {
    std::string_view Key;
    std::function<void(void* record, const Json& value)> Apply;
};

struct SettingsTable {
    std::type_index RecordType;
    const void* Defaults = nullptr;
    /// In the order in which they are written.
    std::vector<SettingsField> Fields;
    std::vector<LegacyKey> LegacyKeys = {};

    // For the few rules that span several keys.
    std::function<void(void* record, const Json& object)> AfterRead = {};
    std::function<void(const void* record, Json& object)> AfterWrite = {};
    std::function<void(void* record)> BeforeRepair = {};

    /// Missing keys, and null for a nested record, leave what is there. Unknown keys are ignored. Throws JsonError.
    void Read(void* record, const Json& object) const;
    Json Write(const void* record) const;
    void Repair(void* record) const;
    void CopyGroups(void* target, const void* source, const SettingsGroups& groups) const;
    /// Every row, those of nested records included: for records whose rows have no groups.
    void Copy(void* target, const void* source) const;
    bool AreEqual(const void* a, const void* b) const;
    SettingsGroups DifferingGroups(const void* a, const void* b) const;
};

/// The tables of the records that are also used on their own. Every other table is reached from these.
const SettingsTable& AppSettingsTable();
const SettingsTable& SessionSettingsTable();
const SettingsTable& DateTimeFormatTable();

/// The factory values of a record.
template <class Record>
const Record& DefaultsOf() {
    static const Record defaults;
    return defaults;
}

template <class Record, class T>
std::size_t OffsetOf(T Record::* member) {
    const Record& record = DefaultsOf<Record>();
    return static_cast<std::size_t>(reinterpret_cast<const std::byte*>(&(record.*member)) -
                                    reinterpret_cast<const std::byte*>(&record));
}

} // namespace Vistaloom
