/*
 * Frames one effect's editor with a collapsible header and keeps the two in step. The effect and
 * the root view model flow from the card into the editor, through SetComponent at first and
 * through the Handle methods when they change later. Edits come back through EffectUpdated, reload
 * the card and are passed on to OnEffectUpdated. The collapse and root hooks end in
 * UpdateControls, which works out afresh what is visible and enabled.
 */
#include "Panels/Effects/StandardEffectComponentOuter.h"

#include "CoreComponents/IconButton.h"
#include "CoreComponents/Label.h"
#include "Panels/Effects/EditorBase/EffectRootViewModel.h"
#include "Panels/Effects/EditorBase/StandardEffectComponentBase.h"
#include "Panels/Effects/EffectComponentActionsBar.h"
#include "Theme/Theme.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Vistaloom {

StandardEffectComponentOuter::StandardEffectComponentOuter(QWidget* parent)
    : EffectComponentBase(parent),
      header(new QWidget),
      collapseButton(new IconButton("chevron-down"_icon, "Click to collapse")),
      titleText(new Label({}, TextRole::Heading)),
      contentWrapper(new QWidget) {
    collapseButton->SetSmall(true);
    RemoveButton().SetDescription("Remove the effect");
    // A long name wraps, since names of one kind often differ only at their end.
    titleText->setMinimumWidth(Theme::Scaled(40));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(Theme::Spacing / 2, Theme::Spacing / 2, Theme::Spacing / 2, Theme::Spacing / 2);
    headerRow->setSpacing(Theme::Spacing / 2);
    headerRow->addWidget(&SelectButton());
    headerRow->addWidget(collapseButton);
    // The stretch gives the title the spare width, which keeps what AddHeaderEnd adds at the far
    // end.
    headerRow->addWidget(titleText, 1);
    AddHeaderEnd(*headerRow);
    // A minimum and not a fixed height, so that a wrapped title can make the header taller.
    header->setMinimumHeight(Theme::Scaled(36));

    auto* contentColumn = new QVBoxLayout(contentWrapper);
    contentColumn->setContentsMargins(Theme::CardMargin, 0, Theme::CardMargin, Theme::CardMargin);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(contentWrapper);
    contentWrapper->hide();

    connect(collapseButton, &IconButton::clicked, this, [this] { ToggleIsCollapsed(); });
    UpdateControls();
}

StandardEffectComponentOuter::~StandardEffectComponentOuter() = default;

void StandardEffectComponentOuter::SetTitle(const QString& value) {
    if (value == title)
        return;
    title = value;
    titleText->setText(title);
    SelectButton().setAccessibleName("Select " + title);
}

void StandardEffectComponentOuter::SetComponent(std::unique_ptr<StandardEffectComponentBase> editor) {
    // Two owners cannot rightly hold one editor, so this is true only when both are null.
    if (editor == component)
        return;
    if (component) {
        // The old editor is disconnected first, so that nothing it raises while its effect and
        // view models are taken away reaches the card as an edit.
        component->disconnect(this);
        component->SetEffectData(nullptr);
        component->SetRootViewModel(nullptr);
        component->SetComponentBaseViewModel(nullptr);
        component->DisposeComponent();
        component.reset();
    }
    component = std::move(editor);
    if (component) {
        // The editor gets its effect and view models before its signal is connected, so an
        // EffectUpdated raised while it takes them is not handled as an edit.
        component->SetEffectData(EffectData());
        component->SetRootViewModel(RootViewModel());
        component->SetComponentBaseViewModel(&ComponentBaseViewModel());
        connect(component.get(), &StandardEffectComponentBase::EffectUpdated, this,
                [this](StandardEffectComponentBase*, const EffectDataPtr& effect, bool assetsChanged) {
                    HandleComponentEffectUpdated(effect, assetsChanged);
                });
        // The layout makes contentWrapper the editor's Qt parent as well. The unique_ptr still
        // deletes it first, since members go before the base class deletes child widgets, and a
        // deleted child leaves its parent by itself.
        contentWrapper->layout()->addWidget(component.get());
    }
    UpdateControls();
}

void StandardEffectComponentOuter::HandleComponentEffectUpdated(const EffectDataPtr& effect, bool assetsChanged) {
    // The editor already shows the edit that it reports. While the card reloads, the flag keeps
    // LoadFromEffectDataInternal from loading the same values back into the editor.
    blockLoadFromEffectDataInternal = true;
    LoadFromEffectData();
    blockLoadFromEffectDataInternal = false;
    OnEffectUpdated(effect, assetsChanged);
}

void StandardEffectComponentOuter::HandleUIManagerChanged(bool propagate) {
    EffectComponentBase::HandleUIManagerChanged(propagate);
}

void StandardEffectComponentOuter::HandleRootViewModelChanged(bool propagate) {
    EffectComponentBase::HandleRootViewModelChanged(propagate);
    // Unique connections let this hook run again for the same root without UpdateControls being
    // called twice for one signal.
    if (RootViewModel())
        connect(RootViewModel(), &EffectRootViewModel::SelectEffectModeChanged, this,
                &StandardEffectComponentOuter::UpdateControls, Qt::UniqueConnection);
    if (RootViewModel()) {
        connect(RootViewModel(), &EffectRootViewModel::AreEffectsEnabledChanged, this,
                &StandardEffectComponentOuter::UpdateControls, Qt::UniqueConnection);
        connect(RootViewModel(), &EffectRootViewModel::IsModifyEffectListEffectEnabledChanged, this,
                &StandardEffectComponentOuter::UpdateControls, Qt::UniqueConnection);
    }
    // An editor that was set earlier still holds the former root; one set later gets the current
    // root in SetComponent.
    if (component)
        component->SetRootViewModel(RootViewModel());
    UpdateControls();
}

void StandardEffectComponentOuter::HandleEffectDataChanged() {
    if (component)
        component->SetEffectData(EffectData());
}

void StandardEffectComponentOuter::LoadFromEffectDataInternal() {
    if (!blockLoadFromEffectDataInternal && component)
        component->LoadFromEffectData();
}

void StandardEffectComponentOuter::DisposeComponent() {
    EffectComponentBase::DisposeComponent();
    if (component) {
        // The editor stays owned and Component still returns it, but its signals no longer reach
        // the card.
        component->disconnect(this);
        component->DisposeComponent();
    }
}

void StandardEffectComponentOuter::HandleCanCollapseChanged() {
    UpdateControls();
}

void StandardEffectComponentOuter::HandleIsCollapsedChanged() {
    UpdateControls();
}

void StandardEffectComponentOuter::UpdateControls() {
    const EffectComponentBaseViewModel& state = ComponentBaseViewModel();
    const bool collapsed = state.IsCollapsed();
    collapseButton->setVisible(CanCollapse());
    collapseButton->SetIcon(collapsed ? "chevron-right"_icon : "chevron-down"_icon);
    collapseButton->SetDescription(collapsed ? "Click to expand" : "Click to collapse");
    ActionsBar().SetIsExpanded(!collapsed);
    UpdateHeaderButtons();
    // Needs both an editor and an expanded card, so a card without an editor shows no empty body
    // when it is expanded.
    contentWrapper->setVisible(component && !collapsed);
    // Without a root the editor stays enabled. Disabling the wrapper disables all controls inside
    // it at once and leaves the header, which lies outside it, as it is.
    contentWrapper->setEnabled(!RootViewModel() || RootViewModel()->AreEffectsEnabled());
}

void StandardEffectComponentOuter::contextMenuEvent(QContextMenuEvent* event) {
    // The header is a direct child of the card, so its geometry and the event position share the
    // card's coordinates.
    if (header->geometry().contains(event->pos()))
        ActionsBar().ShowMoreActionsAt(*this, event->pos());
}

} // namespace Vistaloom
