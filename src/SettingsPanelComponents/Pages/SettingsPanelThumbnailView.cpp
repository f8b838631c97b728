/*
 * Offers grid, sidebar or bottom bar for the thumbnails, then has AddThumbnailRows append its rows
 * to the same form, so they come below the choice of view.
 */
#include "SettingsPanelComponents/Pages/SettingsPanelThumbnailView.h"

#include "SettingsPanelComponents/Rows/ThumbnailRows.h"

namespace Vistaloom {

SettingsPanelThumbnailView::SettingsPanelThumbnailView(SettingsViewModel& viewModel) : SettingsForm(viewModel) {
    using enum ThumbnailViewModeOption;
    Group(SettingsGroup::ThumbnailViewMode, "Show thumbnails as")
        .Choice(&ThumbnailViewSettings::ThumbnailViewMode,
                {{Grid, "Grid"}, {Sidebar, "Sidebar"}, {BottomBar, "Bottom bar"}});
    AddThumbnailRows(*this);
}

} // namespace Vistaloom
