#pragma once

#include "Settings/Model/AppSettings.h"
#include "Settings/Tables/SettingsTable.h"

namespace Vistaloom {

/// Where a row's value lies within an AppSettings.
struct SettingLocation {
    const SettingsField* Field = nullptr;
    std::size_t Offset = 0;
    std::optional<SettingsGroup> Group;

    /// Throws std::logic_error unless the member has a row and AppSettings holds exactly one such record.
    static SettingLocation Find(std::type_index recordType, std::size_t memberOffset);
    /// The location of a member of the nested record that lies here.
    SettingLocation Member(std::size_t memberOffset) const;
};

/// One setting of any record, however deeply it is nested in AppSettings, with its group and limits. It lets an editor
/// treat all settings alike:
///
///     const Setting volume(&VideoSettings::Volume);
///     volume.In(edited) = volume.Limits().Clamp(typed);
///     const bool offerMakeDefault = edited.DifferingGroups(saved).Contains(volume.Group());
template <class T>
class Setting {
public:
    template <class Record>
    Setting(T Record::* member) : location(SettingLocation::Find(typeid(Record), OffsetOf(member))) {}

    /// For the records that occur more than once: date formats, select-files defaults.
    template <class Outer, class Record>
    Setting(Record Outer::* record, T Record::* member)
        : location(SettingLocation::Find(typeid(Outer), OffsetOf(record)).Member(OffsetOf(member))) {}

    T& In(AppSettings& settings) const {
        return *reinterpret_cast<T*>(reinterpret_cast<std::byte*>(&settings) + location.Offset);
    }
    const T& In(const AppSettings& settings) const {
        return *reinterpret_cast<const T*>(reinterpret_cast<const std::byte*>(&settings) + location.Offset);
    }

    const T& Default() const { return In(AppSettings::DefaultSettings()); }
    SettingsGroup Group() const { return location.Group.value(); }
    /// Lengths in a unit of the user's choice have further limits in view pixels, which their records name.
    const Vistaloom::Limits& Limits() const { return location.Field->Limits; }

private:
    SettingLocation location;
};

} // namespace Vistaloom
