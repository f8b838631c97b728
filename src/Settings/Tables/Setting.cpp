/*
 * Finds where a setting lies in AppSettings by walking the nested tables down from
 * AppSettingsTable(). On the way offsets add up, and a row without a group takes that of the
 * record around it. A member of a record that occurs several times is reached in two steps: Find
 * for the outer member, then Member from there.
 */
#include "Settings/Tables/Setting.h"

#include <stdexcept>

namespace Vistaloom {

namespace {

SettingLocation Inside(const SettingLocation& record, const SettingsField& field) {
    return {&field, record.Offset + field.Offset, field.Group ? field.Group : record.Group};
}

void Collect(const SettingsTable& table, const SettingLocation& record, std::type_index recordType,
             std::size_t memberOffset, std::vector<SettingLocation>& found) {
    const bool isWantedRecord = table.RecordType == recordType;
    for (const SettingsField& field : table.Fields) {
        if (isWantedRecord && field.Offset == memberOffset)
            found.push_back(Inside(record, field));
        else if (field.Nested)
            Collect(*field.Nested, Inside(record, field), recordType, memberOffset, found);
    }
}

SettingLocation FindIn(const SettingsTable& table, const SettingLocation& record, std::type_index recordType,
                       std::size_t memberOffset) {
    std::vector<SettingLocation> found;
    Collect(table, record, recordType, memberOffset, found);
    // None found means the member has no row; several mean its record is nested in more than one
    // place.
    if (found.size() != 1)
        throw std::logic_error("The member does not name exactly one setting.");
    return found.front();
}

} // namespace

SettingLocation SettingLocation::Find(std::type_index recordType, std::size_t memberOffset) {
    return FindIn(AppSettingsTable(), {}, recordType, memberOffset);
}

SettingLocation SettingLocation::Member(std::size_t memberOffset) const {
    if (!Field->Nested)
        throw std::logic_error("The setting has no members of its own.");
    // Passing *this keeps the offset and group gathered so far.
    return FindIn(*Field->Nested, *this, Field->Nested->RecordType, memberOffset);
}

} // namespace Vistaloom
