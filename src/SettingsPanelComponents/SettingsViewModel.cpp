/*
 * Holds a working copy of a window's settings and sends edits to the window's settings manager.
 * Edits, resets and new defaults all end in Save, which marks the groups that stay with the
 * window. The manager's SettingsChanged signal leads back to LoadSettings, which takes a fresh
 * copy, works out what can be made default or reset, and tells the controls. The working copy is
 * therefore replaced only by a reload, not by the edit itself.
 */
#include "SettingsPanelComponents/SettingsViewModel.h"

#include "Commands/FeatureRegistry.h"
#include "Foundation/CustomColorConverter.h"
#include "Settings/Tables/Setting.h"
#include "SettingsPanelComponents/Rows/FileListRows.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

namespace Vistaloom {
namespace {

// Lives as long as the program because the view model keeps a reference to its features; a
// temporary would leave that dangling.
const FeatureRegistry NoFeatures;

/// The groups that differ in a way that shows: "Black" is "#000000".
SettingsGroups VisiblyDifferingGroups(AppSettings a, const AppSettings& b) {
    static const Setting<QString> colors[] = {
        &SessionSettings::BackgroundColor,
        &SessionSettings::ImageBackgroundColor,
        &CaptionSettings::TextFillColor,
        &CaptionSettings::TextStrokeColor,
        &ClockSettings::FillColor,
        &ClockSettings::StrokeColor,
        &EffectsSettings::MaskVisualFillColor,
        &EffectsSettings::MaskVisualBorderColor,
    };
    // Only the by-value copy is altered: it takes over the other side's spelling of an equal
    // color, so the plain comparison below finds no difference there.
    for (const Setting<QString>& color : colors)
        if (CustomColorConverter::AreColorStringsEqual(color.In(a), color.In(b)))
            color.In(a) = color.In(b);
    return a.DifferingGroups(b);
}

} // namespace

SettingsViewModel::SettingsViewModel(CombinedWorkspace& workspace, QObject* parent)
    : SettingsViewModel({workspace, NoFeatures}, parent) {}

SettingsViewModel::SettingsViewModel(const WindowContext& context, QObject* parent)
    : QObject(parent), workspace(context.Workspace), features(context.Features) {
    connect(&workspace.SettingsManager(), &IWindowSettings::SettingsChanged, this, &SettingsViewModel::LoadSettings);
    LoadSettings();
}

void SettingsViewModel::LoadSettings() {
    const AppSettings& saved = workspace.SettingsManager().SavedAppSettings();
    edited = workspace.SettingsManager().CloneSettings();
    overridden = VisiblyDifferingGroups(edited, saved) & SettingsGroups::Overridable();
    // Taken before the exception below, so an unused list of extensions can still be reset.
    resettable = overridden | VisiblyDifferingGroups(saved, AppSettings::DefaultSettings());

    // A list of extensions that is not in use is not worth making the default.
    const SessionSettings& session = edited.SavedSessionSettings;
    if (session.FileTypeFilterOption != FileTypeFilterOption::Custom &&
        session.FileTypeFilterOption == saved.SavedSessionSettings.FileTypeFilterOption)
        overridden.Set(SettingsGroup::FileTypeFilterOption, false);
    Q_EMIT SettingsUpdated();
}

void SettingsViewModel::Edit(const std::function<void(AppSettings&)>& change) {
    // The change works on a copy so that the result can be compared with the settings it started
    // from.
    AppSettings settings = edited;
    change(settings);
    if (settings.AreAllPropertiesEqualTo(edited, true) && !settings.RequiresSaving())
        Q_EMIT SettingsUpdated();
    else
        Save(std::move(settings), {});
}

void SettingsViewModel::MakeDefault(const SettingsGroups& groups) {
    Save(edited, groups);
}

void SettingsViewModel::Reset(const SettingsGroups& groups) {
    AppSettings settings = edited;
    for (std::size_t index = 0; index < SettingsGroupCount; ++index)
        if (const auto group = static_cast<SettingsGroup>(index); groups.Contains(group))
            settings.ResetGroup(group);
    // Passing the same groups as defaults makes the factory's values replace the saved ones too;
    // otherwise they would only override them in this window.
    Save(std::move(settings), groups);
}

void SettingsViewModel::Save(AppSettings settings, const SettingsGroups& asDefault) {
    SessionSettings& session = settings.SavedSessionSettings;
    // Has to come before the comparison, since it may itself change the filter group.
    if (!session.IsVideoEnabled && IsAboutVideo(session.FileTypeFilterOption))
        session.FileTypeFilterOption = FileTypeFilterOption::All;
    session.SetChangedComparedTo(workspace.SettingsManager().SavedAppSettings().SavedSessionSettings);
    // A group without a mark counts as a default. If zoom and captions both differ and only
    // captions is in asDefault, zoom alone stays marked as this window's own.
    session.ChangedGroups = session.ChangedGroups & ~asDefault;
    if (session.VideoSettings.AlwaysSetVolumeAsDefault)
        session.SetHasChanged(SettingsGroup::VideoVolume, false);
    workspace.SettingsManager().SaveSettings(std::move(settings));
}

} // namespace Vistaloom
