/*
 * Builds a row's controls once, then only switches their visibility, icon, text and enabled state.
 * User actions leave as signals, and the text is read from the effect again on each Show, so a
 * change to the data appears only after the next Show or a committed edit. The depth given to Show
 * drives both the left margin and the guide lines that paintEvent draws in it.
 */
#include "Panels/Effects/EffectListRow.h"

#include "CoreComponents/IconButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/TextBox.h"
#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/GroupedEffectData.h"
#include "Panels/Effects/BuiltInEffectCatalogue.h"
#include "Theme/Theme.h"

#include <QCheckBox>
#include <QPainter>

namespace Vistaloom {

namespace {

constexpr int IndentPerLevel = 12;

} // namespace

// The effect must not be null, since DisplayName dereferences it here. In the body, the plain name
// effect means the parameter, already moved from, so the body reads the member through IsGroup and
// DisplayName.
EffectListRow::EffectListRow(EffectDataPtr effect, QWidget* parent)
    : QWidget(parent),
      effect(std::move(effect)),
      chevron(new IconButton("chevron-down"_icon, "Collapse")),
      tick(new QCheckBox),
      name(new Label),
      nameEditor(new TextBox),
      insertBefore(new IconButton("arrow-bar-up"_icon, "Insert above")),
      insertAfter(new IconButton("arrow-bar-down"_icon, "Insert below")),
      remove(new IconButton("x-lg"_icon, "Remove")) {
    for (IconButton* button : {chevron, insertBefore, insertAfter, remove})
        button->SetSmall(true);
    name->SetElideMode(Qt::ElideRight);
    name->setText(DisplayName());
    tick->setAccessibleName("Select " + DisplayName());
    tick->hide();
    nameEditor->hide();
    nameEditor->setAccessibleName("Name of the group");
    chevron->setVisible(IsGroup());
    insertBefore->hide();
    insertAfter->hide();

    auto* row = Row({chevron, tick, Stretch{name}, Stretch{nameEditor}, insertBefore, insertAfter, remove});
    setLayout(row);
    setMinimumHeight(Theme::Scaled(30));

    connect(chevron, &IconButton::clicked, this, &EffectListRow::ToggleCollapsedRequested);
    connect(remove, &IconButton::clicked, this, &EffectListRow::RemoveRequested);
    connect(insertBefore, &IconButton::clicked, this, [this] { Q_EMIT InsertRequested(false); });
    connect(insertAfter, &IconButton::clicked, this, [this] { Q_EMIT InsertRequested(true); });
    connect(tick, &QCheckBox::toggled, this, &EffectListRow::IsSelectedChanged);
    // The label is filled after NameEdited, so a directly connected slot that stores the name has
    // its result shown at once. A blank entry emits nothing and the old name returns.
    connect(nameEditor, &TextBox::Committed, this, [this](const QString& text) {
        nameEditor->hide();
        name->show();
        if (!text.trimmed().isEmpty())
            Q_EMIT NameEdited(text.trimmed());
        name->setText(DisplayName());
    });
}

bool EffectListRow::IsGroup() const {
    return dynamic_cast<const GroupedEffectData*>(effect.get()) != nullptr;
}

QString EffectListRow::DisplayName() const {
    if (const auto* group = dynamic_cast<const GroupedEffectData*>(effect.get()))
        return group->Name.isEmpty() ? QStringLiteral("Group") : group->Name;
    const BuiltInEffectDataInfo* entry = BuiltInEffectDisplayDataLists::Find(*effect);
    return entry ? entry->Name
                 : QString::fromUtf8(effect->Descriptor().Kind.data(), qsizetype(effect->Descriptor().Kind.size()));
}

void EffectListRow::Show(int newDepth, bool isCollapsed, bool canModify) {
    depth = newDepth;
    layout()->setContentsMargins(Theme::Scaled(IndentPerLevel) * depth, 0, 0, 0);
    chevron->SetIcon(isCollapsed ? "chevron-right"_icon : "chevron-down"_icon);
    chevron->SetDescription(isCollapsed ? "Expand" : "Collapse");
    // During an edit the label is hidden and the commit handler refreshes it.
    if (!nameEditor->isVisible())
        name->setText(DisplayName());
    remove->setEnabled(canModify);
    update();
}

void EffectListRow::SetCanSelect(bool value) {
    tick->setVisible(value);
    // Unticking a ticked box emits IsSelectedChanged, so leaving select mode also reports the lost
    // selection.
    if (!value)
        tick->setChecked(false);
}

bool EffectListRow::IsSelected() const {
    // A hidden tick counts as unselected, and isVisible is also false while a parent is hidden.
    return tick->isVisible() && tick->isChecked();
}

void EffectListRow::SetIsSelected(bool value) {
    if (tick->isVisible())
        tick->setChecked(value);
}

void EffectListRow::SetInsertPlaces(bool shown) {
    insertBefore->setVisible(shown);
    insertAfter->setVisible(shown);
}

void EffectListRow::ShowEditName(bool focus) {
    const auto* group = dynamic_cast<const GroupedEffectData*>(effect.get());
    if (!group)
        return;
    // The stored name is used rather than DisplayName, so an unnamed group does not start with the
    // fallback "Group" as its text.
    nameEditor->SetStoredText(group->Name);
    name->hide();
    nameEditor->show();
    if (focus) {
        nameEditor->setFocus();
        nameEditor->selectAll();
    }
}

void EffectListRow::paintEvent(QPaintEvent*) {
    if (depth == 0)
        return;
    // A thin line at the left of each level that holds the row, as a group's children show.
    QPainter painter(this);
    painter.setPen(QPen(Theme::Colors(*this).Line, 1));
    for (int level = 1; level <= depth; ++level) {
        // Each line falls in the middle of its level's indent: unscaled, depth 2 gives a margin of
        // 24 and lines at 6 and 18.
        const int x = Theme::Scaled(IndentPerLevel) * level - Theme::Scaled(6);
        painter.drawLine(x, 0, x, height());
    }
}

} // namespace Vistaloom
