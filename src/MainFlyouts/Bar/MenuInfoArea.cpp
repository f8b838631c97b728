/*
 * Fills the middle of the menu bar with the file's name, flag, position, list progress and
 * details, and passes the same facts on to the window's title. Workspace events arrive in
 * HandleViewUpdated, which sorts them by what they touch. UpdateBasicInfo takes a new snapshot and
 * stores the details, and UpdateZoom adds the zoom to those stored details, so a zoom by itself
 * needs no snapshot. List progress and the loading symbol are refreshed on their own.
 */
#include "MainFlyouts/Bar/MenuInfoArea.h"

#include "Commands/Menus/CommandButtons.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/PlainText.h"
#include "CoreComponents/ProgressRing.h"
#include "CoreComponents/TextButton.h"
#include "MainFlyouts/Bar/ListProgress.h"
#include "MainFlyouts/Bar/MediaInfoLine.h"
#include "MainFlyouts/Bar/MediaInfoText.h"
#include "MainFlyouts/Bar/PositionButton.h"
#include "Session/PhotoSession.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Media/LoadingIndicator.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"

namespace Vistaloom {
namespace {

/// For what looks like a button but only informs.
void MakeInert(QWidget& widget) {
    // The mouse goes through to what lies beneath, and the Tab key passes it by.
    widget.setAttribute(Qt::WA_TransparentForMouseEvents);
    widget.setFocusPolicy(Qt::NoFocus);
}

} // namespace

MenuInfoArea::MenuInfoArea(const WindowContext& context, CommandButtons& buttons)
    : context(context),
      title(context.Workspace.Window()),
      infoIcon(new IconButton("info-circle"_icon, "File info")),
      name(new TextButton(TextRole::Heading)),
      flag(new IconButton("flag-fill"_icon, "Flagged")),
      loadingSymbol(new ProgressRing(14)),
      position(new PositionButton(context.Workspace)),
      nameAndPosition(Row({})),
      progressSlot(Row({})),
      line(new MediaInfoLine) {
    QHBoxLayout* nameRow = Row({infoIcon, name, flag, loadingSymbol});
    nameRow->setAlignment(Qt::AlignLeft);
    nameAndPosition->addLayout(nameRow);
    nameAndPosition->addWidget(position, 0, Qt::AlignLeft);
    // The line of details takes the width that the others leave.
    QHBoxLayout* row = Row({nameAndPosition, progressSlot, Stretch{line}});
    for (QLayout* each : std::initializer_list<QLayout*>{nameRow, nameAndPosition, row})
        each->setSpacing(0);
    setLayout(row);
    // Its texts change at every step, which must not lay out the rest of the bar.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    row->setSizeConstraint(QLayout::SetNoConstraint);

    flag->SetSmall(true);
    flag->SetActive(true);
    MakeInert(*flag);
    const Command& showInfo = GetCommand(AppKeyboardShortcutAction::ToggleMediaInfoPanel);
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{infoIcon, name})
        connect(button, &QAbstractButton::clicked, this, [this, &showInfo] { showInfo.Execute(this->context); });
    // The name can be shown in a window without the info panel, where it must not act as a button.
    // The icon needs no such care, as UpdateBasicInfo hides it there.
    if (!showInfo.ExistsIn(context.Features))
        MakeInert(*name);
    if (const MenuEntry watching = MenuCommand::WatchingPanel; buttons.Exists(watching)) {
        auto* button = new IconButton(watching.Icon, watching.Label);
        // Index 1 lies between the name with its position and the slot for the progress.
        row->insertWidget(1, button);
        buttons.Add(*button, watching);
    }

    CombinedWorkspace& workspace = context.Workspace;
    connect(&workspace.Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this, &MenuInfoArea::HandleViewUpdated);
    connect(&workspace.Media(), &WorkspaceCurrentMediaManager::CurrentFileChanged, this,
            &MenuInfoArea::UpdateBasicInfo);
    connect(&workspace.Loading(), &LoadingIndicator::ShouldShowLoadingGraphicChanged, this,
            &MenuInfoArea::UpdateLoadingGraphicVisibility);
    // Fills in everything once, since the events tell only of later changes.
    HandleViewUpdated({ViewUpdateType::All});
}

void MenuInfoArea::SetCompact(bool isCompact) {
    // A narrow window puts the position under the name instead of beside it.
    nameAndPosition->setDirection(isCompact ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    layout()->setContentsMargins(isCompact ? 0 : Theme::Spacing, 0, 0, 0);
    position->SetCompact(isCompact);
    // The progress bar picks its width by that of the window, so it is brought up to date as well.
    UpdateListProgress();
}

void MenuInfoArea::HandleViewUpdated(ViewUpdates updates) {
    using enum ViewUpdateType;
    // UpdateBasicInfo ends with UpdateZoom, so a change of layout needs its own call only when
    // nothing else has changed. That is the frequent case while zooming.
    if (updates.Concerns({Session, Settings, Image, FileInfo, Frame, FrameInfo, ViewMode, MediaPlaybackState}))
        UpdateBasicInfo();
    else if (updates.Concerns({Layout}))
        UpdateZoom();
    if (updates.Concerns({Session, LoadingFilesOrImage, Image, OrderingProgress}))
        UpdateListProgress();
    if (updates.Concerns({Settings}))
        UpdateLoadingGraphicVisibility();
}

void MenuInfoArea::UpdateBasicInfo() {
    const SessionSettings& settings = context.Workspace.Settings();
    const MediaInfoText info(context.Workspace);
    const MediaInfoFormat format = MediaInfoFormat::ForMainMenu(settings);
    const bool hasInfoPanel = context.Features.Has(PanelType::MediaInfoPanel);
    const bool showsName = info.HasFiles() && format.Parts.Name;
    // The icon stands in where the name is switched off, or where the settings prefer it. Without
    // an info panel there is nothing for it to open, so the name is shown if it is wanted.
    const bool usesIcon = info.HasFiles() && hasInfoPanel && (!showsName || settings.UseIconInMainMenuInfoButton);

    infoIcon->setVisible(usesIcon);
    name->setVisible(showsName && !usesIcon);
    name->SetLabel(info.Name());
    name->setToolTip(PlainToolTip(info.Name()));
    flag->setVisible(info.IsAnyFlagged());
    position->UpdateText();

    details = info.Details(format);
    // The icon has taken the place of the name button, so the name moves to the front of the
    // details.
    if (showsName && usesIcon)
        details.prepend(info.Name());
    // Has to come before UpdateZoom, which makes the title show itself with the zoom added.
    title.SetInfo(info, MediaInfoFormat::ForTitleBar(settings));
    UpdateZoom();
}

void MenuInfoArea::UpdateZoom() {
    const QString zoom = MediaInfoText::Zoom(context.Workspace);
    const bool showsZoom = context.Workspace.Settings().ImageInfoCurrentZoomInMainMenu && !zoom.isEmpty();
    // Joins the zoom to a copy. Were it added to the stored details, each zoom step would leave
    // another piece behind.
    line->SetPieces(showsZoom ? details + QStringList{zoom} : details);
    // The title gets the zoom whatever the menu's setting says, as it has a format of its own.
    title.Show(zoom);
}

void MenuInfoArea::UpdateListProgress() {
    const bool isNeeded = ListProgress::IsNeeded(context.Workspace);
    // Made at the first need and then kept, so that later loads only show and hide it.
    if (isNeeded && !progress) {
        progress = new ListProgress(context.Workspace);
        progressSlot->addWidget(progress);
    }
    // Brought up to date before it is shown, so it doesn't appear with the values of an earlier
    // load.
    if (isNeeded)
        progress->Update();
    if (progress)
        progress->setVisible(isNeeded);
}

void MenuInfoArea::UpdateLoadingGraphicVisibility() {
    using enum ShowImageLoadingIconOption;
    const ShowImageLoadingIconOption place = context.Workspace.Settings().ShowImageLoadingIcon;
    // The settings can also place the symbol elsewhere or nowhere, so both conditions must hold: a
    // place that includes the menu, and a load that calls for a symbol.
    loadingSymbol->setVisible((place == MainMenu || place == ScreenCenterMainMenu) &&
                              context.Workspace.Loading().ShouldShowLoadingGraphic());
}

} // namespace Vistaloom
