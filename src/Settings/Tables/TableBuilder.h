// What the tables are written with. Only their source files include this.
#pragma once

#include "Platform/Json.h"
#include "Settings/Model/RememberedItem.h"
#include "Settings/Tables/SettingsTable.h"

namespace Vistaloom::Tables {

using Group = SettingsGroup;

// Leaves the maximum at infinity: AtLeast(0) turns -5 into 0 and keeps 5000.
constexpr Limits AtLeast(double min, OutOfRange repair = OutOfRange::Clamp) {
    return {.Min = min, .Repair = repair};
}

// Both bounds are themselves allowed, so Between(1, 8) keeps 1 and 8.
constexpr Limits Between(double min, double max, OutOfRange repair = OutOfRange::Clamp) {
    return {min, max, repair};
}

/// For an option whose stored number is kept even when it has no name.
inline constexpr Limits Unchecked{.Repair = OutOfRange::Keep};

// A RememberedItem is stored as its token alone, so reading one leaves its other members as they
// were.
template <class T>
void ReadValue(T& value, const Json& json) {
    if constexpr (std::is_same_v<T, RememberedItem>) {
        value.Token = FromJson<QString>(json);
    } else {
        // A stored set or map replaces the default one; null means that none is stored.
        constexpr bool isSetOrMap = requires { typename T::key_type; };
        if (!isSetOrMap || !json.is_null())
            value = FromJson<T>(json);
    }
}

template <class T>
Json WriteValue(const T& value) {
    if constexpr (std::is_same_v<T, RememberedItem>)
        return ToJson(value.Token);
    else
        return ToJson(value);
}

template <class T>
bool AreValuesEqual(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, RememberedItem>)
        return a.IsSameChoice(b);
    else
        return a == b;
}

// Enums are checked for a defined name and ignore the limits; a point needs both coordinates in
// range. A type without a check here passes, so repair leaves it alone.
template <class T>
bool IsValid(const T& value, const Limits& limits) {
    if constexpr (std::is_enum_v<T>)
        return IsEnumDefined(value);
    else if constexpr (std::is_arithmetic_v<T>)
        return !limits.Excludes(value);
    else if constexpr (std::is_same_v<T, Point>)
        return !limits.Excludes(value.X) && !limits.Excludes(value.Y);
    else
        return true;
}

// An undefined enum value takes the default whatever the limits say, as it has no nearest bound. A
// number outside Between(1, 8) is clamped, so 12 becomes 8. Clear cannot empty a plain value and
// ends in clamping too.
template <class T>
void RepairValue(T& value, const T& defaultValue, const Limits& limits) {
    if (IsValid(value, limits))
        return;
    if (std::is_enum_v<T> || limits.Repair == OutOfRange::UseDefault)
        value = defaultValue;
    else if constexpr (std::is_arithmetic_v<T>)
        value = static_cast<T>(limits.Clamp(value));
    else if constexpr (std::is_same_v<T, Point>)
        value = {limits.Clamp(value.X), limits.Clamp(value.Y)};
}

// Chosen over the general overload for optionals, as it is the more specialised. An empty optional
// is valid and stays empty. With AtLeast(0, OutOfRange::Clear), -3 becomes empty rather than 0;
// with plain AtLeast(0) it becomes 0. The last call passes the value as its own default, since
// only clamping is left by then.
template <class T>
void RepairValue(std::optional<T>& value, const std::optional<T>& defaultValue, const Limits& limits) {
    if (!value || IsValid(*value, limits))
        return;
    if (limits.Repair == OutOfRange::Clear)
        value.reset();
    else if (std::is_enum_v<T> || limits.Repair == OutOfRange::UseDefault)
        value = defaultValue;
    else
        RepairValue(*value, *value, limits);
}

// One constant for each type, with static storage, so that rows can keep its address. The lambdas
// capture nothing and so convert to the function pointers of ValueType. Each casts back to T, so
// the pointer it gets must be to a T.
template <class T>
inline constexpr ValueType ValueTypeOf{
    .Read = [](void* value, const Json& json) { ReadValue(*static_cast<T*>(value), json); },
    .Write = [](const void* value) { return WriteValue(*static_cast<const T*>(value)); },
    .Copy = [](void* target, const void* source) { *static_cast<T*>(target) = *static_cast<const T*>(source); },
    .AreEqual = [](const void* a,
                   const void* b) { return AreValuesEqual(*static_cast<const T*>(a), *static_cast<const T*>(b)); },
    .Repair =
        [](void* value, const void* defaultValue, const Limits& limits) {
            RepairValue(*static_cast<T*>(value), *static_cast<const T*>(defaultValue), limits);
        },
};

/// A row as it is written down. Its type ties it to one record, so that it cannot stray into another's table.
template <class Record>
struct Field : SettingsField {
    // The offset and the operations are both derived from the member pointer, so they cannot
    // disagree on the type.
    template <class T>
    Field(std::string_view key, T Record::* member, std::optional<SettingsGroup> group = {},
          Vistaloom::Limits limits = {})
        : SettingsField{key, OffsetOf(member), group, limits, &ValueTypeOf<T>, nullptr} {}

    // For limits on a row that has no group of its own.
    template <class T>
    Field(std::string_view key, T Record::* member, Vistaloom::Limits limits)
        : Field(key, member, std::nullopt, limits) {}

    // Takes no limits, as those belong to the nested table's rows. The row keeps the address of
    // the nested table, which must therefore outlive it.
    template <class T>
    Field(std::string_view key, T Record::* member, const SettingsTable& nested,
          std::optional<SettingsGroup> group = {})
        : SettingsField{key, OffsetOf(member), group, {}, nullptr, &nested} {
        // The member pointer fixes the offset but not which table is passed, so debug builds check
        // that the table describes T.
        Q_ASSERT(nested.RecordType == typeid(T));
    }
};

/// Builds a record's table from its rows and its special rules.
template <class Record>
class Table {
public:
    // Copies each Field down to its SettingsField base. Field adds no data, so nothing is lost but
    // the tie to Record, which has done its work by then.
    Table(std::initializer_list<Field<Record>> fields)
        : table{typeid(Record), &DefaultsOf<Record>(), {fields.begin(), fields.end()}} {}

    // The type_identity_t keeps apply out of deduction, so T must be named at the call. A lambda
    // without captures can then convert to the function pointer.
    template <class T>
    Table& Legacy(std::string_view key, std::type_identity_t<void (*)(Record&, T)> apply) {
        table.LegacyKeys.push_back({key, [apply](void* record, const Json& value) {
                                        apply(*static_cast<Record*>(record), FromJson<T>(value));
                                    }});
        return *this;
    }

    /// A legacy switch that only matters when it has this value.
    Table& LegacyWhen(std::string_view key, bool trigger, void (*apply)(Record&)) {
        // With a trigger of true, a stored false is read and then leaves the record alone.
        table.LegacyKeys.push_back({key, [trigger, apply](void* record, const Json& value) {
                                        if (FromJson<bool>(value) == trigger)
                                            apply(*static_cast<Record*>(record));
                                    }});
        return *this;
    }

    // A table holds one such rule, so a second call replaces the first, whereas legacy keys add
    // up.
    Table& AfterRead(void (*rule)(Record&, const Json&)) {
        table.AfterRead = [rule](void* record, const Json& object) { rule(*static_cast<Record*>(record), object); };
        return *this;
    }

    Table& AfterWrite(void (*rule)(const Record&, Json&)) {
        table.AfterWrite = [rule](const void* record, Json& object) {
            rule(*static_cast<const Record*>(record), object);
        };
        return *this;
    }

    Table& BeforeRepair(void (*rule)(Record&)) {
        table.BeforeRepair = [rule](void* record) { rule(*static_cast<Record*>(record)); };
        return *this;
    }

    // Lets tables share a set of rules without breaking the chain of calls.
    Table& With(void (*addRules)(Table&)) {
        addRules(*this);
        return *this;
    }

    // Moves the table out, so this has to be the last call on the builder.
    SettingsTable Build() { return std::move(table); }

private:
    SettingsTable table;
};

// The tables of the records nested in SessionSettings.
const SettingsTable& AdvancedSelectTable();
const SettingsTable& CaptionTable();
const SettingsTable& ClockTable();
const SettingsTable& EffectsTable();
const SettingsTable& InBetweenTransitionTable();
const SettingsTable& MultiFrameImageTable();
const SettingsTable& ThumbnailViewTable();
const SettingsTable& TransitionTable();
const SettingsTable& VideoTable();

} // namespace Vistaloom::Tables
