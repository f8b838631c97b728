/*
 * Carries what effect cards of different kinds share: it hands the effect and its context to the
 * actions bar and keeps showing an effect apart from reporting an edit. Edits from the bar or a
 * derived card go through OnEffectUpdated to the EffectUpdated signal, and values come back
 * through LoadFromEffectData. The flags updatingEffect and loadingEffect close both ways while
 * either is in use, so a load cannot pass for an edit. Derived cards add their part in the virtual
 * hooks.
 */
#include "Panels/Effects/EffectComponentBase.h"

#include "CoreComponents/Contracts/IUIManager.h"
#include "CoreComponents/IconButton.h"
#include "Panels/Effects/EditorBase/EffectRootViewModel.h"
#include "Panels/Effects/EffectComponentActionsBar.h"
#include "Panels/Effects/EffectListView.h"
#include "Storage/Effects/EffectsExtraState.h"
#include "Theme/Painting.h"
#include "Theme/Theme.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QPainter>

namespace Vistaloom {

namespace {

constexpr int DropLineHeight = 3;

// The accent line across the top or the bottom of a card where a drop would go.
class DropLine : public QWidget {
public:
    explicit DropLine(QWidget* card) : QWidget(card) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        PaintBox(painter, rect(), 1.5, Theme::Colors(*this).Accent);
    }
};

} // namespace

// The tick and the three buttons start without a parent; a derived card has to put them into its
// header, with AddHeaderEnd for the buttons.
EffectComponentBase::EffectComponentBase(QWidget* parent)
    : QWidget(parent),
      componentBaseViewModel(new EffectComponentBaseViewModel(this)),
      actionsBar(new EffectComponentActionsBar(this)),
      dropLine(new DropLine(this)),
      selectButton(new QCheckBox),
      insertBeforeButton(new IconButton("arrow-bar-up"_icon, "Insert above")),
      insertAfterButton(new IconButton("arrow-bar-down"_icon, "Insert below")),
      removeButton(new IconButton("x-lg"_icon, "Remove")) {
    selectButton->hide();
    for (IconButton* button : {insertBeforeButton, insertAfterButton, removeButton})
        button->SetSmall(true);
    connect(removeButton, &IconButton::clicked, this, [this] { Q_EMIT RemoveEffectRequested(this, effectData); });
    connect(insertBeforeButton, &IconButton::clicked, this,
            [this] { Q_EMIT InsertEffectRequested(this, effectData, false); });
    connect(insertAfterButton, &IconButton::clicked, this,
            [this] { Q_EMIT InsertEffectRequested(this, effectData, true); });
    connect(selectButton, &QCheckBox::toggled, this, [this] { Q_EMIT EffectIsSelectedChanged(this); });
    setAttribute(Qt::WA_StyledBackground, false);
    connect(actionsBar, &EffectComponentActionsBar::EffectUpdated, this, [this] {
        if (!updatingEffect && !loadingEffect)
            OnEffectUpdated(effectData, false);
    });
    connect(actionsBar, &EffectComponentActionsBar::IsPointerOverOrPressedDragHandleChanged, this,
            &EffectComponentBase::UpdateDragHighlight);
    connect(componentBaseViewModel, &EffectComponentBaseViewModel::Changed, this,
            &EffectComponentBase::HandleIsCollapsedChanged);
    connect(componentBaseViewModel, &EffectComponentBaseViewModel::EffectComponentSavedStateUpdateRequested, this,
            [this] { Q_EMIT EffectComponentSavedStateUpdateRequested(this); });
}

EffectComponentBase::~EffectComponentBase() = default;

EffectListView* EffectComponentBase::ParentList() const {
    return parentList;
}

void EffectComponentBase::SetParentList(EffectListView* list) {
    parentList = list;
}

void EffectComponentBase::SetUIManager(IUIManager* manager, bool propagate) {
    if (manager == uiManager)
        return;
    uiManager = manager;
    HandleUIManagerChanged(propagate);
}

// An override must call this one too, or the actions bar keeps its old manager. The root view
// model differs: its setter serves the bar before the hook.
void EffectComponentBase::HandleUIManagerChanged(bool) {
    actionsBar->SetUIManager(uiManager);
}

void EffectComponentBase::SetRootViewModel(EffectRootViewModel* viewModel, bool propagate) {
    if (viewModel == rootViewModel)
        return;
    rootViewModel = viewModel;
    actionsBar->SetRootViewModel(viewModel);
    HandleRootViewModelChanged(propagate);
}

void EffectComponentBase::HandleRootViewModelChanged(bool) {}

void EffectComponentBase::SetEffectData(EffectDataPtr effect) {
    // Compares pointers, not contents: after a change inside the same effect, LoadFromEffectData
    // is the call that shows it.
    if (effect == effectData)
        return;
    effectData = std::move(effect);
    actionsBar->SetEffectData(effectData);
    HandleEffectDataChanged();
}

void EffectComponentBase::LoadFromEffectData() {
    if (updatingEffect || loadingEffect)
        return;
    // Filling a control can fire its change signal; with the flag set, OnEffectUpdated drops it
    // instead of reporting an edit that nobody made.
    loadingEffect = true;
    actionsBar->LoadFromEffectData();
    LoadFromEffectDataInternal();
    loadingEffect = false;
}

void EffectComponentBase::OnEffectUpdated(const EffectDataPtr& effect, bool assetsChanged) {
    if (updatingEffect || loadingEffect)
        return;
    // A listener may delete the card during the signal, and then no member may be touched.
    const QPointer guard(this);
    updatingEffect = true;
    Q_EMIT EffectUpdated(this, effect, assetsChanged);
    if (!guard)
        return;
    updatingEffect = false;
    // Reloads during the signal were turned away, so the bar catches up here; the editor is left
    // alone and keeps the values just entered.
    actionsBar->LoadFromEffectData();
}

void EffectComponentBase::DisposeComponent() {
    isDisposed = true;
    actionsBar->DisposeActionsBar();
    effectData = nullptr;
    rootViewModel = nullptr;
    uiManager = nullptr;
}

void EffectComponentBase::SetCanCollapse(bool value) {
    if (std::exchange(canCollapse, value) == value)
        return;
    if (!value)
        componentBaseViewModel->SetIsCollapsed(false);
    HandleCanCollapseChanged();
}

void EffectComponentBase::ToggleIsCollapsed(std::optional<bool> collapse) {
    // A card that cannot collapse gets false whatever is asked; otherwise no value means the
    // opposite of the present state.
    const bool wanted = canCollapse && collapse.value_or(!componentBaseViewModel->IsCollapsed());
    componentBaseViewModel->SetIsCollapsed(wanted);
}

void EffectComponentBase::LoadFromEffectComponentSavedState(const EffectComponentSavedStateBase* state) {
    if (!state)
        return;
    const QSignalBlocker quiet(componentBaseViewModel); // Loading asks for no store.
    componentBaseViewModel->LoadFromEffectComponentSavedState(state);
    if (!canCollapse)
        componentBaseViewModel->SetIsCollapsed(false);
    LoadFromEffectComponentSavedStateInternal(*state);
    // The blocker held back Changed as well, so the hook is called by hand, after the derived card
    // has read its state.
    HandleIsCollapsedChanged();
}

void EffectComponentBase::UpdateEffectComponentSavedState(EffectComponentSavedStateBase* state) const {
    if (!state)
        return;
    componentBaseViewModel->UpdateEffectComponentSavedState(state);
    UpdateEffectComponentSavedStateInternal(*state);
}

std::vector<EffectDataPtr> EffectComponentBase::GetEffectsSelected() const {
    return IsTicked() && effectData ? std::vector{effectData} : std::vector<EffectDataPtr>{};
}

bool EffectComponentBase::IsTicked() const {
    // The box can stay checked after the select mode ends, so the mark alone does not count.
    return rootViewModel && rootViewModel->IsInSelectEffectMode() && canSelect && selectButton->isChecked();
}

void EffectComponentBase::SetEffectIsSelected() {
    // Comes first: setChecked can raise EffectIsSelectedChanged, and a listener that then asks for
    // the ticked effects must find canSelect true.
    SetCanSelect(true);
    selectButton->setChecked(true);
}

void EffectComponentBase::ResetEffectsSelected() {
    selectButton->setChecked(false);
    SetCanSelect(true);
}

void EffectComponentBase::SetCanSelect(bool value) {
    canSelect = value;
    if (!value)
        selectButton->setChecked(false);
    UpdateHeaderButtons();
}

// Needs the header laid out first, as setVisible(true) on a button without a parent opens it as a
// window of its own. The modes are read at the time of the call, so a change of mode needs another
// call.
void EffectComponentBase::UpdateHeaderButtons() {
    selectButton->setVisible(rootViewModel && rootViewModel->IsInSelectEffectMode());
    selectButton->setEnabled(canSelect);
    insertBeforeButton->setVisible(componentBaseViewModel->IsInInsertEffectMode());
    insertAfterButton->setVisible(componentBaseViewModel->IsInInsertEffectMode());
    removeButton->setEnabled(!rootViewModel || rootViewModel->IsModifyEffectListEffectEnabled());
}

void EffectComponentBase::AddHeaderEnd(QBoxLayout& row) {
    row.addWidget(insertBeforeButton);
    row.addWidget(insertAfterButton);
    row.addWidget(actionsBar);
    row.addWidget(removeButton);
}

void EffectComponentBase::SetIsDragging(bool value) {
    isDragging = value;
    UpdateDragHighlight();
}

void EffectComponentBase::UpdateDragHighlight() {
    // Starting a drag from the pressed handle leaves the value true, so no repaint follows.
    const bool value = isDragging || actionsBar->IsPointerOverOrPressedDragHandle();
    if (std::exchange(isDragHighlighted, value) != value)
        update();
}

void EffectComponentBase::ShowDropPreview(bool below) {
    const int inset = Theme::Scaled(4);
    dropLine->setGeometry(inset, below ? height() - DropLineHeight : 0, width() - 2 * inset, DropLineHeight);
    dropLine->raise();
    dropLine->show();
}

void EffectComponentBase::HideDropPreview() {
    dropLine->hide();
}

void EffectComponentBase::SetDragOpacity(double opacity) {
    if (opacity >= 1.0) {
        // Taking the effect off, rather than setting it to 1, spares the card being drawn through
        // an offscreen image; Qt deletes the old effect.
        setGraphicsEffect(nullptr);
        return;
    }
    auto* faint = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    if (!faint) {
        faint = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(faint);
    }
    faint->setOpacity(opacity);
}

void EffectComponentBase::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The side is read back from the line's place: 0 is the top, anything greater the bottom.
    if (dropLine->isVisible())
        ShowDropPreview(dropLine->y() > 0);
}

void EffectComponentBase::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeColors& colors = Theme::Colors(*this);
    // The half pixel puts the edge on pixel centres, where a line one pixel wide stays sharp; the
    // further pixel leaves a gap above and below. A card of 300 by 60 gives x 0.5 to 299.5 and y
    // 1.5 to 58.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 1.5, -0.5, -1.5);
    PaintBox(painter, box, Theme::CardRadius, colors.Card, isDragHighlighted ? colors.Accent : colors.Line);
}

} // namespace Vistaloom
