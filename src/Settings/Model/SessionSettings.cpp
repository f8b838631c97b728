/*
 * Copies, compares and repairs a window's settings, leaving the work on single fields to the table
 * from SessionSettingsTable(). The marks in ChangedGroups decide which groups a load may replace.
 */
#include "Settings/Model/SessionSettings.h"

#include "Settings/Tables/SettingsTable.h"

namespace Vistaloom {

namespace {

constexpr std::array ColorProfiles{&SessionSettings::DisplayColorProfileFile,
                                   &SessionSettings::ImageProcessingColorProfileFile,
                                   &SessionSettings::InputImageColorProfileFile};

} // namespace

const SessionSettings& SessionSettings::DefaultSettings() {
    return DefaultsOf<SessionSettings>();
}

void SessionSettings::SetChangedComparedTo(const SessionSettings& saved) {
    // Replaces all earlier marks. A group that differs but is not overridable stays unmarked.
    ChangedGroups = DifferingGroups(saved) & SettingsGroups::Overridable();
}

void SessionSettings::LoadPreservingChanges(const SessionSettings& source) {
    LoadGroups(source, ~ChangedGroups);
}

void SessionSettings::LoadUnchanged(const SessionSettings& source) {
    LoadGroups(source, ~source.ChangedGroups);
    // A mark survives only if both sides have it. With A and B marked here, and B and C in the
    // source, A is copied and unmarked, B keeps its value and mark, and C is neither copied nor
    // marked.
    ChangedGroups = ChangedGroups & source.ChangedGroups;
}

void SessionSettings::LoadGroups(const SessionSettings& source, const SettingsGroups& groups) {
    SessionSettingsTable().CopyGroups(this, &source, groups);
}

SettingsGroups SessionSettings::DifferingGroups(const SessionSettings& other) const {
    return SessionSettingsTable().DifferingGroups(this, &other);
}

bool SessionSettings::ArePropertiesEqualTo(const SessionSettings& other, bool matchTokens) const {
    const auto hasSameToken = [&](auto profile) { return (this->*profile).Token == (other.*profile).Token; };
    // Tokens are read only if asked for and no group differs.
    return DifferingGroups(other).IsEmpty() && (!matchTokens || std::ranges::all_of(ColorProfiles, hasSameToken));
}

bool SessionSettings::AreAllPropertiesAndDefaultsEqualTo(const SessionSettings& other, bool matchTokens) const {
    return ChangedGroups == other.ChangedGroups && ArePropertiesEqualTo(other, matchTokens);
}

void SessionSettings::EnsureValidValues() {
    SessionSettingsTable().Repair(this);
}

bool SessionSettings::RequiresSaving() const {
    // Choose() clears HasSaved even when given no item, so removing a profile needs a save too.
    return std::ranges::any_of(ColorProfiles, [this](auto profile) { return !(this->*profile).HasSaved; });
}

} // namespace Vistaloom
