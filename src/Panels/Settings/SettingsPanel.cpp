/*
 * Puts together the settings column, its links and its notices, and decides when pages get built.
 * The constructor only creates and connects them; building starts in OnOpened, when the stack
 * already lies in the panel's body. A section asked for through SetOptions waits in
 * sectionToScrollToOnLoad until then, or is scrolled to at once if the panel is open.
 */
#include "Panels/Settings/SettingsPanel.h"

#include "Commands/FeatureRegistry.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/ScrollArea.h"
#include "Panels/Settings/SettingsJumpList.h"
#include "Panels/Settings/SettingsPageStack.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "SettingsPanelComponents/AppData/SettingsLoadErrorBar.h"
#include "SettingsPanelComponents/AppData/SettingsMenuButton.h"
#include "SettingsPanelComponents/SettingsViewModel.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

#include <QBoxLayout>

namespace Vistaloom {
namespace {

/// In a smaller panel the links would leave too little room for the settings.
constexpr QSize MinSizeForLinks(360, 600);

} // namespace

SettingsPanel::SettingsPanel(const WindowContext& context, QWidget* parent)
    : PanelBase(PanelType::SettingsPanel, "Settings", context.Workspace, context.Workspace.SettingsManager(), parent),
      viewModel(new SettingsViewModel(context, this)),
      jumpList(new SettingsJumpList(SettingsPages(context.Features))),
      pages(new SettingsPageStack(*viewModel, BodyScrollArea())) {
    auto* menuButton = new SettingsMenuButton(*viewModel);
    AddTitleAction(menuButton);
    connect(menuButton, &SettingsMenuButton::SettingsWereReset, this, &SettingsPanel::Close);

    // What the cards show as the defaults is in memory alone while the settings could not be written.
    auto* unsaved = new Label({}, TextRole::Error);
    const auto showUnsaved = [unsaved] {
        unsaved->SetTextOrHide(AppSettingsManager::AppManager().UnsavedChangesNotice());
    };
    connect(&AppSettingsManager::AppManager(), &JsonStore::UnsavedChangesChanged, unsaved, showUnsaved);
    // The signal tells only of changes, so the notice is also filled in once here, for what is
    // already unsaved when the panel is made.
    showUnsaved();
    AddHeader(Group(Column({jumpList, new SettingsLoadErrorBar(context.Workspace, *this), unsaved})));
    Body().addWidget(pages);
    connect(jumpList, &SettingsJumpList::SectionChosen, pages, &SettingsPageStack::ScrollTo);
}

void SettingsPanel::SetOptions(const std::any& options) {
    const auto* openOptions = std::any_cast<SettingsPanelOpenOptions>(&options);
    if (!openOptions)
        return;
    // A closed panel takes over even an empty section, which clears one left from an earlier
    // request.
    if (!IsOpen())
        sectionToScrollToOnLoad = openOptions->ScrollToSection;
    else if (openOptions->ScrollToSection)
        pages->ScrollTo(*openOptions->ScrollToSection);
}

bool SettingsPanel::HasAllPages() const {
    return pages->IsComplete();
}

void SettingsPanel::OnOpened() {
    // Taken and cleared in one step, so that a later opening without a section does not jump there
    // again.
    if (const auto section = std::exchange(sectionToScrollToOnLoad, std::nullopt))
        pages->ScrollTo(*section);
    else
        pages->StartBuilding();
}

void SettingsPanel::resizeEvent(QResizeEvent* event) {
    PanelBase::resizeEvent(event);
    // Either measure is enough: 350 by 900 and 500 by 550 both get the button, while 360 by 600
    // keeps the links.
    jumpList->SetCompact(width() < MinSizeForLinks.width() || height() < MinSizeForLinks.height());
}

} // namespace Vistaloom
