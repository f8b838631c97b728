/*
 * Builds the page for dates, menus, panels and window behavior. The constructor opens the date
 * group itself, lets two helpers add the menu and panel groups, and then adds the remaining
 * groups. Parts that occur twice, the file details and the panel checks, are written once and
 * called with different settings. Where a control does not match its stored form, a binding
 * translates: a check box to an enum value, a check box to membership in a set, or a choice to an
 * entry in a map.
 */
#include "SettingsPanelComponents/Pages/SettingsPanelLayout.h"

#include "Commands/FeatureRegistry.h"
#include "PanelCommonComponents/PanelSettingsHelper.h"
#include "Settings/Formats/ImageInfoParts.h"
#include "SettingsPanelComponents/DateFormat/DateFormatRow.h"
#include "SettingsPanelComponents/Rows/CommonOptions.h"
#include "SettingsPanelComponents/Rows/OverlayTextRows.h"
#include "SettingsPanelComponents/Rows/SelectFilesRows.h"
#include "SettingsPanelComponents/SettingsPages.h"

namespace Vistaloom {
namespace {

using S = SessionSettings;

/// The title bar and the main menu have the same choices of what to say about a file.
struct FileInfoSettings {
    // Also names the group, as the heading is opened under the group this setting belongs to.
    Setting<ImageInfoOption> Info;
    Setting<bool> DateModifiedFallback;
    Setting<BasicDateTimeFormatOption> DateFormat;
    Setting<bool> Rating;
    Setting<bool> Zoom;
    Setting<ImageInfoFolderOption> Folder;
};

// Adds one complete group for a single place. The group stays open afterwards, so a caller can add
// further rows to it, as the main menu does.
void AddFileInfoGroup(SettingsForm& form, const QString& heading, const FileInfoSettings& place) {
    form.Group(place.Info.Group(), heading).Choice(place.Info, ImageInfoOptions());
    // The test asks whether the chosen details include a date. It copies the Info setting because
    // place refers to a temporary in the callers, which is gone by the time the form runs the
    // test.
    AddDateTakenRows(
        form, [info = place.Info](const AppSettings& settings) { return ImageInfoParts::Of(info.In(settings)).Date; },
        place.DateModifiedFallback, place.DateFormat);
    form.Check(place.Rating, "Show the rating")
        .Check(place.Zoom, "Show the zoom")
        .Choice(place.Folder, ImageInfoFolderOptions(), "Folder");
}

// The form passed in is the page itself, so handlers may keep a reference to it after this
// function returns.
void AddMenuGroups(SettingsForm& form) {
    form.Group(SettingsGroup::MainMenuOverlap, "Main menu")
        .Check(&S::MainMenuOverlap, "Let the menu cover the picture");

    using Hide = HideMenuOption;
    form.Group(SettingsGroup::HideMenuOption, "Hide the main menu")
        .Choice(&S::HideMenuOption, {{Hide::Manually, "Manually"},
                                     {Hide::AfterSelectingPhotos, "After selecting/opening files"},
                                     {Hide::AfterChangingPhotos, "After changing photos"},
                                     {Hide::Never, "Never"}});

    form.Group(SettingsGroup::AutoHideCursor, "Mouse pointer")
        .Check(&S::AutoHideCursor, "Hide the pointer while it rests on the picture");

    using enum ImageScrollBarType;
    // Turns the enum into a yes or no: ticking stores Always and clearing stores Never.
    const Binding<bool> hasScrollBars =
        Switch(&S::ShowImageScrollBars, ShowImageScrollBarsOption::Always, ShowImageScrollBarsOption::Never);
    // The type of scroll bar depends on the same getter that the check box reads, so the two
    // cannot disagree about whether the bars are on.
    form.Group(SettingsGroup::ShowImageScrollBars, "Scroll bars")
        .Check(hasScrollBars, "Show scroll bars on the picture")
        .Under(hasScrollBars.Get)
        .Choice(&S::ImageScrollBarType, {{Collapsible, "Collapsible"},
                                         {VisibleIfCanScroll, "Visible if can scroll"},
                                         {AlwaysVisible, "Always visible"}})
        .Link("Choose what the mouse wheel does",
              [&form] { ShowSettingsSection(form.Workspace(), SettingsPanelSection::InputAndGestures); });

    AddFileInfoGroup(form, "Details in the title bar",
                     {&S::ImageInfoInTitleBar, &S::ImageInfoInTitleBarDateModifiedFallback,
                      &S::ImageInfoInTitleBarBasicDateTimeFormat, &S::ImageInfoRatingInTitleBar,
                      &S::ImageInfoCurrentZoomInTitleBar, &S::ImageInfoFolderInTitleBar});
    AddFileInfoGroup(form, "Details in the main menu",
                     {&S::ImageInfoInMainMenu, &S::ImageInfoInMainMenuDateModifiedFallback,
                      &S::ImageInfoInMainMenuBasicDateTimeFormat, &S::ImageInfoRatingInMainMenu,
                      &S::ImageInfoCurrentZoomInMainMenu, &S::ImageInfoFolderInMainMenu});
    // Must follow the main menu group directly to land in it. It shows only when the chosen
    // details include the name, since the icon would take the name's place.
    form.Check(&S::UseIconInMainMenuInfoButton, "Show the info button as an icon, not the name")
        .ShownWhen([](const S& s) { return ImageInfoParts::Of(s.ImageInfoInMainMenu).Name; });

    form.Group(SettingsGroup::HideMainMenuButtonText, "Menu buttons")
        .Check(&S::HideMainMenuButtonText, "Show icons only, without labels");
}

/// One check box for all panels, and else one for each.
void AddPanelChecks(SettingsForm& form, Setting<bool> all, Setting<std::set<PanelType>> chosen) {
    using enum PanelType;
    // Built once and shared by both calls. The order here is the order of the check boxes, and a
    // panel missing from this list gets no box.
    static const Options<PanelType> panels{
        {EffectsPanel, "Effects"},
        {MediaInfoPanel, "Info"},
        {MetadataDetailsPanel, "Metadata details"},
        {ImageInspectorPanel, "Image inspector"},
        {ExportPanel, "Export"},
        {PrintSetupPanel, "Print"},
        {RotationPanel, "Rotate"},
        {QuickAccessListPanel, "Quick access"},
        {SettingsPanel, "Settings"},
    };
    // The test is negated: the single boxes apply while "All panels" is off. Ticking it leaves the
    // set of chosen panels untouched, so the earlier selection returns when it is cleared.
    form.Check(all, "All panels").Under([all](const AppSettings& settings) { return !all.In(settings); });
    for (const auto& [panel, name] : panels) {
        // A panel that is not available gets no box, but its entry in the stored set is neither
        // read nor removed here.
        if (!form.ViewModel().Features().Has(panel))
            continue;
        // Ties one box to membership in the set. With Effects and Export chosen, clearing Export
        // leaves Effects alone. The captures are copies, so each box keeps its own panel after the
        // loop has moved on.
        form.Check({[=](const AppSettings& settings) { return chosen.In(settings).contains(panel); },
                    [=](AppSettings& settings, bool isChosen) {
                        // Both calls are harmless when repeated: inserting a panel already in the
                        // set or erasing one that is absent changes nothing.
                        if (isChosen)
                            chosen.In(settings).insert(panel);
                        else
                            chosen.In(settings).erase(panel);
                    }},
                   name);
    }
}

// Maps a panel's entry in the position map to an optional, where empty means that no position is
// stored for it.
Binding<std::optional<PanelPosition>> PositionOf(PanelType panel) {
    return {[panel](const AppSettings& settings) {
                const auto& positions = settings.SavedSessionSettings.PanelPositions;
                // Looks for the entry first, because at would throw for a panel that has none.
                return positions.contains(panel) ? std::optional(positions.at(panel)) : std::nullopt;
            },
            [panel](AppSettings& settings, std::optional<PanelPosition> position) {
                auto& positions = settings.SavedSessionSettings.PanelPositions;
                // An empty choice removes the entry instead of storing a value, so reading it back
                // gives empty again.
                if (position)
                    positions[panel] = *position;
                else
                    positions.erase(panel);
            }};
}

// The first two groups have the same shape and differ only in the pair of settings passed: one
// flag for all panels and one set for single ones.
void AddPanelGroups(SettingsForm& form) {
    form.Group(SettingsGroup::PanelsDoNotOverlapImage, "Panels that stand beside the picture",
               {.HelpTip = "SettingsPanelsBeside"});
    AddPanelChecks(form, &S::PanelsDoNotOverlapImageAll, &S::PanelsDoNotOverlapImage);

    form.Group(SettingsGroup::PanelsAreInitiallyPinned, "Panels that open pinned", {.HelpTip = "SettingsPanelsPinned"});
    AddPanelChecks(form, &S::PanelsAreInitiallyPinnedAll, &S::PanelsAreInitiallyPinned);

    // Without the metadata panel the whole group is left out, as it has no other row.
    if (form.ViewModel().Features().Has(PanelType::MetadataDetailsPanel))
        form.Group(SettingsGroup::PanelPositions, "Panel position")
            .Choice(PositionOf(PanelType::MetadataDetailsPanel), PanelSettingsHelper::GetPanelPositionsPositionItems(),
                    "Metadata details");
}

} // namespace

SettingsPanelLayout::SettingsPanelLayout(SettingsViewModel& viewModel) : SettingsForm(viewModel) {
    // Both formats share this group. Unlike the clock page, these rows are added without limits on
    // what can be chosen.
    Group(SettingsGroup::DateTimeFormat, "Dates and times", {.HelpTip = "SettingsDateFormats"});
    AddDateFormatRow(*this, &S::StandardDateTimeFormat, "Standard format");
    AddDateFormatRow(*this, &S::CompactDateTimeFormat, "Compact format");

    AddMenuGroups(*this);
    AddPanelGroups(*this);

    // Binds to the application settings and not to the session settings used above, as do the full
    // screen, close button and text size rows below.
    AddSelectFilesRows(Group(SettingsGroup::SelectFilesDefaults, "Opening files and folders"),
                       &AppSettings::SelectFilesDefaults);

    using enum LocationLinkOption;
    Group(SettingsGroup::LocationLinkOption, "Link for a photo's location")
        .Choice(&S::LocationLinkOption, {{GoogleMaps, "Open Google maps"},
                                         {BingMaps, "Open Bing maps"},
                                         {OpenStreetMap, "Open OpenStreetMap"},
                                         {None, "No link"}});

    using enum ShowImageLoadingIconOption;
    // The condition applies to the delay, which has no use when the indicator is set to Hide. The
    // choice itself stays visible, so the indicator can be turned on again.
    Group(SettingsGroup::ImageLoadingIcon, "Loading indicator")
        .Choice(&S::ShowImageLoadingIcon, {{ScreenCenter, "Show in center of screen"},
                                           {MainMenu, "Show in main menu"},
                                           {ScreenCenterMainMenu, "Show in both"},
                                           {Hide, "Hide"}})
        .Number(&S::ImageLoadingIconDelay, {.Label = "Show it after", .Unit = "seconds"})
        .ShownWhen([](const S& s) { return s.ShowImageLoadingIcon != Hide; });

    // The desktop lays no bar of its own over a full screen, so the other two modes are the same here.
    Group(SettingsGroup::FullscreenOverlayMode, "Full screen")
        .Check(Switch(&AppSettings::FullscreenOverlayMode, CustomFullscreenOverlayMode::MinimalWithButtonsInMenu,
                      CustomFullscreenOverlayMode::Standard),
               "Show a close button in the main menu");

    Group(SettingsGroup::ShowCloseWindowButton, "Closing the window")
        .Check(&AppSettings::ShowCloseWindowButton, "Offer \"Close window\" in the More menu");

    // The setting is stored in the negative: a ticked box means that the desktop's text size is
    // not followed.
    Group(SettingsGroup::DisableSystemTextScaling, "Text size")
        .Check(&AppSettings::DisableSystemTextScaling, "Ignore the desktop's text size");
}

} // namespace Vistaloom
