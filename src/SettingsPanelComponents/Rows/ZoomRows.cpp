/*
 * Adds checkboxes bound to session settings to the caller's form, and ties two of them together:
 * remembering the zoom also remembers the clip.
 */
#include "SettingsPanelComponents/Rows/ZoomRows.h"

#include "SettingsPanelComponents/Form/SettingsForm.h"

namespace Vistaloom {

void AddKeepZoomRows(SettingsForm& form) {
    form.Check(&SessionSettings::KeepZoom, "Keep the zoom")
        .Check(&SessionSettings::KeepPan, "Keep the position")
        .Check(&SessionSettings::KeepVisibleArea, "Keep the viewport or clip");
}

void AddRememberZoomRows(SettingsForm& form) {
    // With the zoom off, this leaves the clip as it was and does not clear it.
    const auto includeClip = [](SessionSettings& s) { s.RememberClip = s.RememberClip || s.RememberZoom; };
    form.Check(Binding<bool>(&SessionSettings::RememberZoom).Then(includeClip), "Remember the zoom and position")
        .Check(&SessionSettings::RememberClip, "Remember the clip")
        .EnabledWhen([](const SessionSettings& s) { return !s.RememberZoom; });
}

} // namespace Vistaloom
