/*
 * Builds the page for the slideshow from rows tied to members of SessionSettings; the only
 * dependency between them is that a slideshow without end hides the choice of what happens at the
 * end.
 */
#include "SettingsPanelComponents/Pages/SettingsPanelSlideshow.h"

namespace Vistaloom {

SettingsPanelSlideshow::SettingsPanelSlideshow(SettingsViewModel& viewModel) : SettingsForm(viewModel) {
    Group(SettingsGroup::SlideshowInterval, "Time per picture")
        .Number(&SessionSettings::SlideshowInterval, {.Unit = "seconds"});

    // The condition belongs to the choice just before it, so the checkbox stays in view. Both have
    // their own field: ticking the box hides the choice but does not reset it, and it returns with
    // its old value.
    Group(SettingsGroup::SlideshowEndOption, "End of slideshow", {.HelpTip = "SettingsSlideshowEnd"})
        .Check(&SessionSettings::PerpetualSlideshow, "Never end: wait for more files")
        .Choice(&SessionSettings::SlideshowEndOption, {{SlideshowEndOption::DoNothing, "Do nothing"},
                                                       {SlideshowEndOption::ShowMainMenu, "Show main menu"},
                                                       {SlideshowEndOption::Loop, "Loop back to start"}})
        .ShownWhen([](const SessionSettings& s) { return !s.PerpetualSlideshow; });

    Group(SettingsGroup::KeepDisplayOn, "Display")
        .Check(&SessionSettings::KeepDisplayOn, "Keep the display on during a slideshow");

    using enum SlideshowAutoPlayOnFilesAddedOption;
    Group(SettingsGroup::AutoPlayOnFilesAdded, "Start the slideshow when files are opened")
        .Choice(&SessionSettings::AutoPlayOnFilesAdded,
                {{Never, "Never"},
                 {IfExistingReplaced, "If existing files are replaced"},
                 {Always, "Always"},
                 {FromQuickAccesIfExistingReplaced, "From quick access, if existing files are replaced"},
                 {FromQuickAccessAlways, "From quick access, always"}});
}

} // namespace Vistaloom
