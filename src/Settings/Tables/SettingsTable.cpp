/*
 * Walks the rows of a table to read, write, repair, copy and compare records through untyped
 * pointers. Each row gives an offset into the record and either the operations of its value type
 * or a nested table, into which the walk descends with the pointer moved to the nested record. The
 * operations that deal in groups share one recursive walk, which hands the outer row's group down
 * to nested rows without one.
 */
#include "Settings/Tables/SettingsTable.h"

#include "Platform/Json.h"

namespace Vistaloom {

namespace {

/// Calls visit(field, group, a's value, b's value) for every setting of two records, those of nested records included.
template <class A, class Visit>
void VisitPairs(const SettingsTable& table, A* a, const void* b, std::optional<SettingsGroup> outerGroup,
                const Visit& visit) {
    for (const SettingsField& field : table.Fields) {
        // The row's own group wins over the inherited one. A leaf with neither makes group.value()
        // throw, so records without groups go through Copy and AreEqual instead.
        const auto group = field.Group ? field.Group : outerGroup;
        if (field.Nested)
            VisitPairs(*field.Nested, field.In(a), field.In(b), group, visit);
        else
            visit(field, group.value(), field.In(a), field.In(b));
    }
}

} // namespace

void SettingsTable::Read(void* record, const Json& object) const {
    // Goes by the keys of the JSON, not by the rows, so a row whose key is absent is not touched.
    for (const auto& [key, value] : RequireObject(object).get_ref<const Json::object_t&>()) {
        if (const SettingsField* field = FindByJsonName(Fields, key, &SettingsField::Key)) {
            if (!field->Nested)
                field->Type->Read(field->In(record), value);
            else if (!value.is_null())
                field->Nested->Read(field->In(record), value);
        } else if (const LegacyKey* legacy = FindByJsonName(LegacyKeys, key, &LegacyKey::Key)) {
            legacy->Apply(record, value);
        }
    }
    // Runs after all keys have been applied. A nested table runs its own rule, on its own object.
    if (AfterRead)
        AfterRead(record, object);
}

Json SettingsTable::Write(const void* record) const {
    Json object = Json::object();
    for (const SettingsField& field : Fields)
        object[std::string(field.Key)] =
            field.Nested ? field.Nested->Write(field.In(record)) : field.Type->Write(field.In(record));
    if (AfterWrite)
        AfterWrite(record, object);
    return object;
}

void SettingsTable::Repair(void* record) const {
    // Comes before the rows, so that a rule spanning several values still sees them as read,
    // before each is repaired by itself.
    if (BeforeRepair)
        BeforeRepair(record);
    for (const SettingsField& field : Fields) {
        // A nested table repairs against its own Defaults, not against this table's.
        if (field.Nested)
            field.Nested->Repair(field.In(record));
        else if (field.Limits.Repair != OutOfRange::Keep)
            field.Type->Repair(field.In(record), field.In(Defaults), field.Limits);
    }
}

void SettingsTable::CopyGroups(void* target, const void* source, const SettingsGroups& groups) const {
    VisitPairs(*this, target, source, {},
               [&](const SettingsField& field, SettingsGroup group, void* to, const void* from) {
                   if (groups.Contains(group))
                       field.Type->Copy(to, from);
               });
}

void SettingsTable::Copy(void* target, const void* source) const {
    for (const SettingsField& field : Fields) {
        if (field.Nested)
            field.Nested->Copy(field.In(target), field.In(source));
        else
            field.Type->Copy(field.In(target), field.In(source));
    }
}

bool SettingsTable::AreEqual(const void* a, const void* b) const {
    return std::ranges::all_of(Fields, [a, b](const SettingsField& field) {
        return field.Nested ? field.Nested->AreEqual(field.In(a), field.In(b))
                            : field.Type->AreEqual(field.In(a), field.In(b));
    });
}

SettingsGroups SettingsTable::DifferingGroups(const void* a, const void* b) const {
    SettingsGroups groups;
    VisitPairs(*this, a, b, {}, [&](const SettingsField& field, SettingsGroup group, const void* x, const void* y) {
        // One differing setting is enough to mark its whole group.
        if (!field.Type->AreEqual(x, y))
            groups.Set(group);
    });
    return groups;
}

} // namespace Vistaloom
