/*
 * Builds the table of settings pages, less those whose panel or overlay the program lacks, and
 * opens the settings panel at a given section. An entry holds a factory function rather than a
 * page, so building the table constructs no page. ShowSettingsSection hands its section on without
 * looking it up in the table.
 */
#include "SettingsPanelComponents/SettingsPages.h"

#include "Commands/FeatureRegistry.h"
#include "SettingsPanelComponents/Pages/SettingsPanelAdvanced.h"
#include "SettingsPanelComponents/Pages/SettingsPanelAppLaunch.h"
#include "SettingsPanelComponents/Pages/SettingsPanelCaptions.h"
#include "SettingsPanelComponents/Pages/SettingsPanelClock.h"
#include "SettingsPanelComponents/Pages/SettingsPanelEffects.h"
#include "SettingsPanelComponents/Pages/SettingsPanelGeneral.h"
#include "SettingsPanelComponents/Pages/SettingsPanelImageRendering.h"
#include "SettingsPanelComponents/Pages/SettingsPanelInput.h"
#include "SettingsPanelComponents/Pages/SettingsPanelLayout.h"
#include "SettingsPanelComponents/Pages/SettingsPanelMultiFrameImage.h"
#include "SettingsPanelComponents/Pages/SettingsPanelQuickAccessList.h"
#include "SettingsPanelComponents/Pages/SettingsPanelSlideshow.h"
#include "SettingsPanelComponents/Pages/SettingsPanelSystem.h"
#include "SettingsPanelComponents/Pages/SettingsPanelThumbnailView.h"
#include "SettingsPanelComponents/Pages/SettingsPanelTools.h"
#include "SettingsPanelComponents/Pages/SettingsPanelTransitions.h"
#include "SettingsPanelComponents/Pages/SettingsPanelVideo.h"
#include "SettingsPanelComponents/Pages/SettingsPanelZoom.h"
#include "Workspace/CombinedWorkspace.h"

namespace Vistaloom {
namespace {

// Gives every page constructor the same plain function type, so that its address fits the Create
// pointer of an entry. The page comes from new without a parent, so whoever calls this has to take
// ownership.
template <class Page>
SettingsForm* Create(SettingsViewModel& viewModel) {
    return new Page(viewModel);
}

} // namespace

std::vector<SettingsPageEntry> SettingsPages(const FeatureRegistry& features) {
    using enum SettingsPanelSection;
    // The order here is the order on screen. An entry that ends with its factory function has an
    // empty Subject.
    std::vector<SettingsPageEntry> pages = {
        {General, "General", "General", Create<SettingsPanelGeneral>},
        {Slideshow, "Slideshow", "Slideshow", Create<SettingsPanelSlideshow>},
        {Transitions, "Transitions", "Transitions", Create<SettingsPanelTransitions>},
        {Zoom, "Zoom", "Zoom", Create<SettingsPanelZoom>},
        {ImageRendering, "Render", "Image rendering", Create<SettingsPanelImageRendering>},
        {Effects, "Effects", "Effects", Create<SettingsPanelEffects>, PanelType::EffectsPanel},
        {Video, "Video", "Video", Create<SettingsPanelVideo>},
        {MultiFrameImage, "Multi-frame", "Animated and multi-page images", Create<SettingsPanelMultiFrameImage>},
        {Captions, "Captions", "Captions", Create<SettingsPanelCaptions>},
        {InputAndGestures, "Input", "Input and gestures", Create<SettingsPanelInput>},
        {Tools, "Tools", "Tools", Create<SettingsPanelTools>},
        {LayoutAndUI, "UI", "Layout and interface", Create<SettingsPanelLayout>},
        {ThumbnailView, "Thumbnails", "Thumbnails", Create<SettingsPanelThumbnailView>},
        {AppLaunch, "App launch", "App launch", Create<SettingsPanelAppLaunch>},
        {QuickAccessList, "Quick access", "Quick access list", Create<SettingsPanelQuickAccessList>,
         PanelType::QuickAccessListPanel},
        {System, "System", "System", Create<SettingsPanelSystem>},
        {Clock, "Clock", "Clock", Create<SettingsPanelClock>, OverlayType::Clock},
        {Advanced, "Advanced", "Advanced", Create<SettingsPanelAdvanced>},
    };
    // A page without a Subject stays, whatever the features are. Otherwise the visit passes the
    // panel or overlay type to Has with its own type: the Clock page goes when
    // Has(OverlayType::Clock) is false.
    std::erase_if(pages, [&](const SettingsPageEntry& page) {
        return page.Subject && !std::visit([&](auto subject) { return features.Has(subject); }, *page.Subject);
    });
    return pages;
}

void ShowSettingsSection(CombinedWorkspace& workspace, SettingsPanelSection section) {
    // ShowOrHide is set because a bare toggle could close a panel that is already open.
    workspace.TogglePanel(PanelType::SettingsPanel,
                          {.ShowOrHide = true, .PanelOptions = SettingsPanelOpenOptions{section}});
}

} // namespace Vistaloom
