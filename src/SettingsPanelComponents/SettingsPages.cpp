#include "SettingsPanelComponents/SettingsPages.h"

#include "SettingsPanelComponents/Pages/SettingsPanelCaptions.h"
#include "SettingsPanelComponents/Pages/SettingsPanelClock.h"
#include "SettingsPanelComponents/Pages/SettingsPanelGeneral.h"
#include "SettingsPanelComponents/Pages/SettingsPanelLayout.h"
#include "SettingsPanelComponents/Pages/SettingsPanelSlideshow.h"
#include "SettingsPanelComponents/Pages/SettingsPanelThumbnailView.h"
#include "SettingsPanelComponents/Pages/SettingsPanelTransitions.h"
#include "SettingsPanelComponents/Pages/SettingsPanelZoom.h"
#include "Workspace/CombinedWorkspace.h"

namespace Vistaloom {
namespace {

template <class Page>
SettingsForm* Create(SettingsViewModel& viewModel) {
    return new Page(viewModel);
}

} // namespace

std::span<const SettingsPageEntry> SettingsPages() {
    using enum SettingsPanelSection;
    static constexpr SettingsPageEntry pages[] = {
        {General, "General", "General", Create<SettingsPanelGeneral>},
        {Slideshow, "Slideshow", "Slideshow", Create<SettingsPanelSlideshow>},
        {Transitions, "Transitions", "Transitions", Create<SettingsPanelTransitions>},
        {Zoom, "Zoom", "Zoom", Create<SettingsPanelZoom>},
        {Captions, "Captions", "Captions", Create<SettingsPanelCaptions>},
        {LayoutAndUI, "UI", "Layout and interface", Create<SettingsPanelLayout>},
        {ThumbnailView, "Thumbnails", "Thumbnails", Create<SettingsPanelThumbnailView>},
        {Clock, "Clock", "Clock", Create<SettingsPanelClock>},
    };
    return pages;
}

void ShowSettingsSection(CombinedWorkspace& workspace, SettingsPanelSection section) {
    workspace.TogglePanel(PanelType::SettingsPanel,
                          {.ShowOrHide = true, .PanelOptions = SettingsPanelOpenOptions{section}});
}

} // namespace Vistaloom
