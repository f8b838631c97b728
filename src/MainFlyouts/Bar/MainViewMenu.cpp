/*
 * Builds the two bars of a window's menu, fills them with command buttons and keeps these up to
 * date. The constructor makes the groups of buttons from tables of rows, then connects the
 * workspace's events to two refreshes: one of the commands' states, one of sizes and places. The
 * group of controls moves between the top and the bottom bar as the shell splits the menu, while
 * the rest stays on top. The area and the open state come from outside and are only stored, and
 * PlaceBars applies them together with the shell's current height and split.
 */
#include "MainFlyouts/Bar/MainViewMenu.h"

#include "Commands/Rows/CommandConditions.h"
#include "CoreComponents/BarButton.h"
#include "CoreComponents/FocusKeyBlock.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/ViewModels/MainShellUICommonViewModel.h"
#include "MainFlyouts/Bar/MenuBarSurface.h"
#include "MainFlyouts/Bar/MenuInfoArea.h"
#include "Session/PhotoSession.h"
#include "Theme/Theme.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Navigation/WorkspaceMediaNavigationManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QKeyEvent>

namespace Vistaloom {
namespace {

using CommandConditions::IsNavigable;
using Action = AppKeyboardShortcutAction;
using Call = const CommandCall&;

bool OffersQuickAccess(Call call) {
    return call.Workspace.Session().SavedAppSettings().QuickAccessListSettings.ShowButtonInMainMenu;
}

bool OffersZoom(Call call) {
    // Zooming needs a current file and a view that shows it by itself, so the grid has no zoom
    // button.
    return !CommandFiles::Current(call.Workspace).empty() &&
           call.Workspace.CurrentViewMode() != UIMediaViewModeOption::Grid;
}

bool OffersDelete(Call call) {
    using enum DeleteButtonOption;
    const auto option = call.Workspace.Settings().DeleteButtonOption;
    return option == ShowInMainMenu || option == ShowInToolsMenuAndMainMenu;
}

bool OffersClosing(Call call) {
    return call.Workspace.UI().IsInFullscreenMode() &&
           call.Workspace.Session().SavedAppSettings().FullscreenOverlayMode ==
               CustomFullscreenOverlayMode::MinimalWithButtonsInMenu;
}

// A step that the files in view don't allow for is greyed rather than hidden, so the other buttons
// keep their places under the pointer.
MenuEntry Move(Action action) {
    return MenuEntry(action).ShownWhen(IsNavigable).GreyedWhenUnavailable();
}

} // namespace

// One button to be made. Flyout is set only for a button that a flyout opens from, and puts the
// button into the map of flyout targets.
struct MainViewMenu::ButtonRow {
    MenuEntry Entry;
    const char* Label;
    /// For a very narrow window.
    const char* ShortLabel = "";
    MainFlyoutType Flyout = MainFlyoutType::None;
};

MainViewMenu::MainViewMenu(const WindowContext& context, QWidget& page)
    : context(context),
      commands(context, CommandFiles::SeveralOrCurrent),
      topBar(new MenuBarSurface(Qt::TopEdge, page)),
      bottomBar(new MenuBarSurface(Qt::BottomEdge, page)),
      info(new MenuInfoArea(context, commands)) {
    topBar->layout()->addWidget(MakeButtons({
        {MenuCommand::CloseMenu, "Hide"},
        {.Entry = MenuCommand::MoreMenu, .Label = "More", .Flyout = MainFlyoutType::MoreMenu},
        {MenuEntry(Action::ToggleQuickAccessListPanel).ShownWhen(OffersQuickAccess), "Quick"},
        {Action::ToggleSettingsPanel, "Settings", "Setup"},
        {Action::ToggleSelectFolderDialog, "Folder"},
        {Action::ToggleSelectFilesDialog, "Files"},
        {Action::ToggleFullScreen, "Full"},
        {.Entry = MenuCommand::ViewMenu, .Label = "View", .Flyout = MainFlyoutType::ViewMenu},
    }));
    topBar->layout()->addWidget(info);
    // The controls belong to neither bar yet. The first UpdateMenuLayout, at the end of this
    // constructor, puts them into one.
    controls = MakeButtons({
        {.Entry = MenuEntry(MenuCommand::ZoomMenu).ShownWhen(OffersZoom),
         .Label = "Zoom",
         .Flyout = MainFlyoutType::ZoomMenu},
        {Move(Action::FirstFile), "First"},
        {Move(Action::PreviousFile), "Previous", "Prev"},
        {MenuEntry(Action::ToggleSlideshow).ShownWhen(CommandConditions::OffersPlay).GreyedWhenUnavailable(), "Play"},
        {Action::PauseSlideshow, "Pause"},
        {Move(Action::NextFile), "Next"},
        {Move(Action::LastFile), "Last"},
        {MenuEntry(Action::Delete).ShownWhen(OffersDelete), "Delete"},
        {.Entry = MenuCommand::ToolsMenu, .Label = "Tools", .Flyout = MainFlyoutType::ToolsMenu},
        {MenuEntry(Action::CloseWindow).ShownWhen(OffersClosing), "Close"},
    });

    // The info area has no filter of this kind unless its buttons are already children of the top
    // bar, which they are here, since it was added above.
    for (const QWidget* part : std::initializer_list<const QWidget*>{topBar, controls}) {
        for (QAbstractButton* button : part->findChildren<QAbstractButton*>())
            button->installEventFilter(this);
    }

    // A bar that hides with the keys on one of its buttons, as after its own Hide, gives them to the picture: Qt would
    // leave them on the hidden button, which would take Space and Enter from the shortcuts that open the bar again.
    for (MenuBarSurface* bar : {topBar.data(), bottomBar.data()})
        FocusKeyBlock::GiveKeysBackAsItHides(*bar);
    CombinedWorkspace& workspace = context.Workspace;
    for (const MenuBarSurface* bar : {topBar.data(), bottomBar.data()}) {
        // A click on the bare bar closes panels as a click outside them would, but leaves the
        // pinned ones open.
        connect(bar, &MenuBarSurface::Clicked, this, [&workspace] {
            workspace.TogglePanel(PanelType::None, {.DoNotHidePinnedPanels = true, .TreatAsClickOutside = true});
        });
    }
    const auto updateButtons = [this] { commands.Update(); };
    connect(&workspace.Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this, [this](ViewUpdates updates) {
        using enum ViewUpdateType;
        // These are the changes that can alter whether a command is shown, greyed or active. Sizes
        // depend on the settings alone, so they are handled apart, and a step to another file lays
        // out no buttons.
        if (updates.Concerns({Session, CurrentFile, Image, Frame, Settings, ViewMode}))
            commands.Update();
        if (updates.Concerns({Settings, SystemUISettings}))
            UpdateMenuLayout();
    });
    connect(&workspace.UI(), &WorkspaceUIManagerExtra::IsInFullscreenModeChanged, this, updateButtons);
    connect(&workspace.UI(), &WorkspaceUIManagerExtra::OpenPanelsChanged, this, updateButtons);
    connect(&workspace.Navigation(), &WorkspaceMediaNavigationManager::IsChangePictureBlockedChanged, this,
            updateButtons);
    connect(&workspace.Shell(), &MainShellUICommonViewModel::PreviewMainMenuOrContainerLayoutChanged, this,
            &MainViewMenu::UpdateMenuLayout);
    // Needed once by hand, as the signals report only later changes. Until this has run the
    // buttons have no fixed size and the controls no bar.
    UpdateMenuLayout();
    commands.Update();
}

// The bars are children of the page, not of this object. If the page went first, the pointers have
// become null and deleting them does nothing.
MainViewMenu::~MainViewMenu() {
    delete topBar;
    delete bottomBar;
}

void MainViewMenu::SetArea(const QRect& newArea) {
    area = newArea;
    PlaceBars();
}

void MainViewMenu::SetOpen(bool value) {
    isOpen = value;
    PlaceBars();
}

/// The arrow keys step and zoom. A button would also pass the focus on at each, until Space pressed who knows which.
bool MainViewMenu::eventFilter(QObject*, QEvent* event) {
    const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
    // Qt numbers the keys Left, Up, Right and Down in a row, so one range covers the four. Any
    // event but a key press has the key 0, which lies below it and passes on to the button.
    if (key < Qt::Key_Left || key > Qt::Key_Down)
        return false;
    // Returning true keeps the key from the button, and ignoring the event lets Qt offer it to the
    // parent widgets, so that it can still step or zoom.
    event->ignore();
    return true;
}

void MainViewMenu::PlaceBars() {
    const MainShellUICommonViewModel& shell = context.Workspace.Shell();
    const auto height = static_cast<int>(shell.MainMenuHeight());
    topBar->setGeometry(area.left(), area.top(), area.width(), height);
    // With an area that starts at 0 and is 800 high, and a menu height of 40, the bottom bar
    // starts at 760.
    bottomBar->setGeometry(area.left(), area.top() + area.height() - height, area.width(), height);
    topBar->setVisible(isOpen);
    // Without a split the bottom bar holds no controls, so it stays hidden even while the menu is
    // open.
    bottomBar->setVisible(isOpen && shell.IsMainMenuSplit());
}

QWidget* MainViewMenu::MakeButtons(std::initializer_list<ButtonRow> rows) {
    QWidget* group = Group(Row({}));
    group->layout()->setSpacing(0);
    group->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    for (const ButtonRow& row : rows) {
        // A command that this window doesn't have gets no button, and thus no entry among the
        // flyout targets either. Whoever looks up a target must allow for its absence.
        if (!commands.Exists(row.Entry))
            continue;
        auto* button = new BarButton(row.Entry.Icon, row.Label, row.Entry.Label);
        button->SetShortLabel(row.ShortLabel);
        group->layout()->addWidget(button);
        // The command takes the row's short wording as its label, while the button was given the
        // entry's full label as well.
        commands.Add(*button, row.Entry.Labeled(row.Label));
        buttons.push_back(button);
        if (row.Flyout != MainFlyoutType::None)
            flyoutTargets[row.Flyout] = button;
    }
    return group;
}

void MainViewMenu::UpdateMenuLayout() {
    const MainShellUICommonViewModel& shell = context.Workspace.Shell();
    // One pixel less than the bar, which keeps a margin of that size for its hairline.
    const QSize size = QSizeF(shell.MainMenuButtonWidth(), shell.MainMenuHeight() - 1).toSize();
    // The bar does not grow with the text, so large text leaves room for the icons alone.
    const bool showsLabels = !shell.HideMainMenuButtonText() && Theme::Scaled(35) <= size.height();
    for (BarButton* button : buttons) {
        button->setFixedSize(size);
        button->SetLabelVisible(showsLabels);
    }
    info->SetCompact(shell.IsVeryNarrowWindow());

    // Moves the controls only when they are in the wrong bar, so that a mere change of size
    // doesn't take them out and append them again. On the first call they have no parent, which
    // differs from both bars. In the top bar they land behind the info area.
    if (QWidget* bar = shell.IsMainMenuSplit() ? bottomBar : topBar; controls->parentWidget() != bar) {
        bar->layout()->addWidget(controls);
        // Qt hides a widget when its parent changes, so it has to be shown again.
        controls->show();
    }
    // The height or the split may have changed along with the button size, so the bars are placed
    // anew.
    PlaceBars();
}

} // namespace Vistaloom
