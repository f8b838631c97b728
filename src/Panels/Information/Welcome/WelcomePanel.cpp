/*
 * Lays out up to three sections in one column or two, under a banner and above a footer. The
 * sections are made once; UpdateControlLayout then moves them between the columns and shows or
 * hides them, from the saved settings and the panel's width. It runs at construction, when the
 * settings change and when the width crosses the two-column limit. The footer's flyout does not
 * touch the sections: it saves the settings, and the settings' signal brings the change back here.
 * Whether the banner is shown hangs on the height of the parent, which is watched through an event
 * filter.
 */
#include "Panels/Information/Welcome/WelcomePanel.h"

#include "Commands/FeatureRegistry.h"
#include "CoreComponents/Card.h"
#include "CoreComponents/Contracts/PanelOptions.h"
#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/TabOrder.h"
#include "CoreComponents/LinkButton.h"
#include "CoreComponents/Toggles.h"
#include "PanelCommonComponents/PanelActionsBar.h"
#include "Panels/Information/Content/ChangelogItemsControl.h"
#include "Panels/Information/Content/HelpItemsControl.h"
#include "Panels/Information/Content/TextParts.h"
#include "Panels/Information/Welcome/WelcomeBanner.h"
#include "QuickAccessItemsComponents/QuickAccessListContent.h"
#include "QuickAccessItemsComponents/QuickAccessListToolbar.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QApplication>

namespace Vistaloom {
namespace {

constexpr int Gutter = 12;
constexpr int MaxSingleColumnWidth = 420;

QWidget* MakeSection(const QString& title, std::initializer_list<QWidget*> parts) {
    auto* card = new Card;
    card->setAccessibleName(title);
    card->Body().setContentsMargins(Theme::PanelMargin, 6, Theme::PanelMargin, Gutter);
    card->Body().addWidget(new Label(title, TextRole::Section));
    for (QWidget* part : parts)
        card->Body().addWidget(part);
    return card;
}

QWidget* MakeColumn() {
    QVBoxLayout* layout = Column({Stretch{}});
    layout->setSpacing(Gutter);
    QWidget* column = Group(layout);
    // Both get half of the width, whatever they hold.
    column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return column;
}

/// Makes the section the last of the column.
void Place(QWidget& section, QWidget& column, bool isShown) {
    // MakeColumn gives each column a box layout that ends in a stretch, and both the cast and the
    // index below rely on that.
    auto& layout = static_cast<QBoxLayout&>(*column.layout());
    layout.removeWidget(&section);
    // The last item is the stretch, so the section goes in just before it. With help and the
    // stretch in the column the count is 2, and a section put at 1 lands between them. A section
    // that sat in the other column is taken out of there by Qt as it gets its new parent.
    layout.insertWidget(layout.count() - 1, &section);
    section.setVisible(isShown);
}

} // namespace

WelcomePanel::WelcomePanel(const WindowContext& context)
    : PanelBase(PanelType::WelcomePanel, "Welcome", context.Workspace, context.Workspace.SettingsManager()),
      workspace(context.Workspace),
      banner(new WelcomeBanner(workspace)),
      changelogItems(new ChangelogItemsControl),
      quickAccessSection(
          MakeSection("Quick access", {new QuickAccessListToolbar(workspace), new QuickAccessListContent(workspace)})),
      helpSection(MakeSection("Getting around", {new HelpItemsControl(workspace, HelpItemsControl::Form::Folded)})),
      changelogSection(MakeSection(
          "What’s new",
          {changelogItems, MakeLinkRow({MakePanelLink("Full changelog", workspace, PanelType::ChangelogPanel)})})),
      firstColumn(MakeColumn()),
      secondColumn(MakeColumn()) {
    QHBoxLayout* columns = Row({Stretch{firstColumn}, Stretch{secondColumn}});
    columns->setSpacing(Gutter);
    // A large pinned folder makes the first column taller than any stretch of Qt's can grow.
    columns->setAlignment(secondColumn, Qt::AlignTop);
    QVBoxLayout* content = Column({banner, columns});
    content->setSpacing(Gutter);
    page = Group(content);
    Body().addLayout(Row({Stretch{page}}));
    footer = MakeFooter();
    AddFooter(footer);

    connect(&workspace.SettingsManager(), &IWindowSettings::SettingsChanged, this, &WelcomePanel::UpdateControlLayout);
    // Has to come last: the sections have no place until now, and the layout also uses the page
    // and the banner.
    UpdateControlLayout();
}

QWidget* WelcomePanel::MakeFooter() {
    LinkButton* about = MakeLink("About Vistaloom", [this] { workspace.UI().ShowFlyout(MainFlyoutType::MoreMenu); });
    auto* edit = new LinkButton("Customize");
    // The flyout is made here, once, with the footer; each click shows the same one again.
    connect(edit, &LinkButton::clicked, this, [edit, flyout = MakeEditFlyout()] { flyout->ShowAt(*edit); });
    QWidget* footer = Group(Row({about, Stretch{}, edit}));
    footer->setContentsMargins(0, 4, 0, 0);
    return footer;
}

CustomFlyout* WelcomePanel::MakeEditFlyout() {
    QVBoxLayout* column = Column({});
    auto* flyout = new CustomFlyout(Group(column), this);
    flyout->SetPlacement(FlyoutPlacement::Top);
    WorkspaceSettingsManager& settings = workspace.SettingsManager();

    const auto addToggle = [&](const QString& text, bool WelcomeScreenSettings::* isShown) {
        auto* box = new CheckBox(text);
        column->addWidget(box);
        // Read at each opening, since the settings may have changed elsewhere after the flyout was
        // made.
        connect(flyout, &CustomFlyout::Opening, box, [box, isShown, &settings] {
            box->setChecked(settings.SavedAppSettings().WelcomeScreenSettings.*isShown);
        });
        // Listens to clicked and not to toggled, because setChecked above emits toggled as well,
        // and opening the flyout would then save the settings.
        connect(box, &CheckBox::clicked, this, [isShown, &settings](bool isChecked) {
            // The copy is taken at the click, so that other settings changed while the flyout
            // stood open are not put back.
            AppSettings changed = settings.CloneSettings();
            changed.WelcomeScreenSettings.*isShown = isChecked;
            settings.SaveSettings(std::move(changed));
        });
    };
    addToggle("Show quick access", &WelcomeScreenSettings::ShowQuickAccessList);
    addToggle("Show help", &WelcomeScreenSettings::ShowHelp);
    addToggle("Show what’s new", &WelcomeScreenSettings::ShowChangelog);

    column->addWidget(MakeLinkRow({MakeLink("Start-up settings", [this, flyout] {
        flyout->Hide();
        workspace.TogglePanel(
            PanelType::SettingsPanel,
            {.ShowOrHide = true, .PanelOptions = SettingsPanelOpenOptions{SettingsPanelSection::AppLaunch}});
    })}));
    return flyout;
}

void WelcomePanel::OnOpened() {
    // Comes before the queued call below, which repaints whatever has the focus by then.
    ActionsBar().FocusOnCloseButton();
    // A new window asked for with the keys, from one that shows where its keys are, shows where its own are at once:
    // on its close button. Once it has been shown, which resets what Qt knows of its keys.
    const QWidgetList windows = QApplication::topLevelWidgets();
    if (!window()->isVisible() && std::ranges::any_of(windows, [this](const QWidget* other) {
            return other != window() && other->isVisible() && other->testAttribute(Qt::WA_KeyboardFocusChange);
        }))
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Queued with the panel as its context, so it is dropped if the panel is destroyed
                // before it runs.
                window()->setAttribute(Qt::WA_KeyboardFocusChange);
                if (QWidget* focused = window()->focusWidget())
                    focused->update();
            },
            Qt::QueuedConnection);
}

void WelcomePanel::resizeEvent(QResizeEvent* event) {
    PanelBase::resizeEvent(event);
    const bool isNarrowNow = width() < MinTwoColumnWidth;
    // Stores the new state and compares it with the old one, so the sections are placed anew just
    // when the limit is crossed: 680 still allows two columns, 679 does not.
    if (std::exchange(isNarrow, isNarrowNow) != isNarrowNow)
        UpdateControlLayout();
    UpdateBanner();
}

void WelcomePanel::showEvent(QShowEvent* event) {
    PanelBase::showEvent(event);
    // Installed at each showing, as the parent may be another one by then. Qt keeps a filter once
    // per object, so repeating this does not double the events. A former parent may still send its
    // events here, but the filter passes over them.
    if (parentWidget())
        parentWidget()->installEventFilter(this);
    UpdateBanner();
}

bool WelcomePanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        UpdateBanner();
    // The resize is watched and not consumed, so the parent still gets it.
    return PanelBase::eventFilter(watched, event);
}

/// Where the room is short, the banner would leave the sections a line or two. The panel itself is only as tall as
/// what it shows, so the room is that of the page that holds it.
void WelcomePanel::UpdateBanner() {
    const QWidget* room = parentWidget() ? parentWidget() : this;
    // Shown at 500 and hidden at 499. Hiding the banner changes the panel's own height but not the
    // room measured here, so the answer does not swing back and forth.
    banner->setVisible(room->height() >= MinHeightWithBanner);
}

bool WelcomePanel::focusNextPrevChild(bool next) {
    // Done at each move of the focus, just before Qt looks for the next stop, so nothing else has
    // to keep the order up to date.
    PutTabStopsInOrder();
    return PanelBase::focusNextPrevChild(next);
}

/// Sections move between the columns, and the lists make their rows as they come into view.
void WelcomePanel::PutTabStopsInOrder() {
    std::vector<QWidget*> regions{banner};
    for (const QWidget* column : {firstColumn, secondColumn})
        for (int index = 0; const QLayoutItem* item = column->layout()->itemAt(index); ++index)
            if (item->widget())
                regions.push_back(item->widget());
    regions.push_back(footer);
    PutTabStopsInScreenOrder(regions);
}

void WelcomePanel::UpdateControlLayout() {
    const WelcomeScreenSettings& shown = workspace.SettingsManager().SavedAppSettings().WelcomeScreenSettings;
    // The changelog moves to the second column just when something is left for the first. Help
    // moves there when it has quick access beside it and no changelog is shown, so the two are
    // never beside at once. With all three shown, quick access and help stand at the left and the
    // changelog at the right; with a single section there is one column, however wide the panel.
    const bool isChangelogBeside = !isNarrow && shown.ShowChangelog && (shown.ShowQuickAccessList || shown.ShowHelp);
    const bool isHelpBeside = !isNarrow && shown.ShowHelp && shown.ShowQuickAccessList && !shown.ShowChangelog;
    const bool hasTwoColumns = isChangelogBeside || isHelpBeside;

    // Place appends, so the order of these calls is the order on screen. In one column that gives
    // quick access, the changelog, then help, whatever the order was before.
    Place(*quickAccessSection, *firstColumn, shown.ShowQuickAccessList);
    Place(*changelogSection, isChangelogBeside ? *secondColumn : *firstColumn, shown.ShowChangelog);
    Place(*helpSection, isHelpBeside ? *secondColumn : *firstColumn, shown.ShowHelp);
    secondColumn->setVisible(hasTwoColumns);
    page->setMaximumWidth(hasTwoColumns ? QWIDGETSIZE_MAX : Theme::Scaled(MaxSingleColumnWidth));
    // Follows the number of columns and not the width: a wide panel with one section has a narrow
    // page too, and needs the narrow banner.
    banner->SetIsNarrow(!hasTwoColumns);

    // Testing isNarrow is enough: in a wide panel a shown changelog and shown help stand in
    // different columns.
    if (isNarrow && shown.ShowHelp) // The help comes below it, and should not be far.
        changelogItems->SetLimits(1, 3);
    else
        changelogItems->SetLimits(3, 0);
}

} // namespace Vistaloom
