/*
 * Copies, resets and compares settings, mostly through the settings table, which works by group.
 * Session settings sit inside the same object but are handled apart: a full load preserves them or
 * leaves them to their own load method, and resetting a group also clears its mark there. Start-up
 * settings get a comparison of their own, because some of them matter only under certain start-up
 * options.
 */
#include "Settings/Model/AppSettings.h"

#include "Settings/Model/StartupItems.h"
#include "Settings/Tables/SettingsTable.h"

namespace Vistaloom {

namespace {

// A template, so that the const and non-const accessors share one list. Both must keep the same
// order, as AreAllPropertiesEqualTo pairs the items by position.
template <class Settings>
auto RememberedItemsOf(Settings& settings) {
    auto& session = settings.SavedSessionSettings;
    return std::array{&settings.StartupFolder,
                      &settings.StartupFile,
                      &settings.DefaultExportFolder,
                      &session.DisplayColorProfileFile,
                      &session.ImageProcessingColorProfileFile,
                      &session.InputImageColorProfileFile};
}

/// Compares the start-up option and whatever it makes use of.
bool IsStartupEqual(const AppSettings& a, const AppSettings& b) {
    if (a.StartupOption != b.StartupOption)
        return false;
    if (!UsesStartupFolder(a))
        return true;
    return a.StartupFolder.IsSameChoice(b.StartupFolder) &&
           a.StartupFolderIncludeSubfolders == b.StartupFolderIncludeSubfolders &&
           (!UsesStartupFile(a) || a.StartupFile.IsSameChoice(b.StartupFile));
}

} // namespace

const AppSettings& AppSettings::DefaultSettings() {
    return DefaultsOf<AppSettings>();
}

void AppSettings::LoadNonSessionSettings(const AppSettings& source) {
    // Assigning the whole object would overwrite the session settings too, so they are set aside
    // and put back.
    SessionSettings session = SavedSessionSettings;
    *this = source;
    SavedSessionSettings = std::move(session);
}

void AppSettings::LoadUnchanged(const AppSettings& source) {
    LoadNonSessionSettings(source);
    SavedSessionSettings.LoadUnchanged(source.SavedSessionSettings);
}

void AppSettings::LoadGroups(const AppSettings& source, const SettingsGroups& groups) {
    AppSettingsTable().CopyGroups(this, &source, groups);
}

void AppSettings::ResetGroup(SettingsGroup group) {
    LoadGroups(DefaultSettings(), group);
    // Without this, the group would still be marked as changed in the session although it was just
    // reset.
    SavedSessionSettings.SetHasChanged(group, false);
}

SettingsGroups AppSettings::DifferingGroups(const AppSettings& other) const {
    return AppSettingsTable().DifferingGroups(this, &other);
}

bool AppSettings::AreAllPropertiesEqualTo(const AppSettings& other, bool includeNonUserSettableSettings,
                                          bool matchUnusedSettings) const {
    SettingsGroups differing = DifferingGroups(other);
    // Replaces the table's verdict on this group with one that skips unused values: if both sides
    // share an option that uses no folder, different folders still count as equal.
    differing.Set(SettingsGroup::StartupOption, !IsStartupEqual(*this, other));
    if (!includeNonUserSettableSettings)
        differing.Set(SettingsGroup::PackageVersion, false);
    if (!differing.IsEmpty() || SavedSessionSettings.ChangedGroups != other.SavedSessionSettings.ChangedGroups)
        return false;

    // The strict comparison also covers what the start-up option leaves unused, and compares the
    // remembered items by token.
    return !matchUnusedSettings || (StartupFolderIncludeSubfolders == other.StartupFolderIncludeSubfolders &&
                                    std::ranges::equal(RememberedItems(), other.RememberedItems(), {},
                                                       &RememberedItem::Token, &RememberedItem::Token));
}

void AppSettings::EnsureValidValues() {
    AppSettingsTable().Repair(this);
}

bool AppSettings::RequiresSaving() const {
    // One item that is not yet saved is enough.
    return !std::ranges::all_of(RememberedItems(), &RememberedItem::HasSaved);
}

std::array<RememberedItem*, 6> AppSettings::RememberedItems() {
    return RememberedItemsOf(*this);
}

std::array<const RememberedItem*, 6> AppSettings::RememberedItems() const {
    return RememberedItemsOf(*this);
}

} // namespace Vistaloom
