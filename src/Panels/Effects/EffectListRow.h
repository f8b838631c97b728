// One row of the effect list: the effect's name, or a group's name that can be edited, with a chevron to collapse a
// group, a tick in a select mode, the places to insert at in insert mode, and a remove button. The row shows what
// the list tells it; it changes nothing itself. Interface thread.
#pragma once

#include "Imaging/Effects/IEffectData.h"

#include <QWidget>

class QCheckBox;

namespace Vistaloom {

class IconButton;
class Label;
class TextBox;

class EffectListRow : public QWidget {
    Q_OBJECT

public:
    EffectListRow(EffectDataPtr effect, QWidget* parent = nullptr);

    const EffectDataPtr& Effect() const { return effect; }
    bool IsGroup() const;

    /// Depth 0 is the top of the chain.
    void Show(int depth, bool isCollapsed, bool canModify);
    void SetCanSelect(bool value);
    bool IsSelected() const;
    void SetIsSelected(bool value);
    void SetInsertPlaces(bool shown);
    /// Opens the editor of a group's name.
    void ShowEditName(bool focus);

Q_SIGNALS:
    void ToggleCollapsedRequested();
    void RemoveRequested();
    void InsertRequested(bool after);
    void IsSelectedChanged();
    void NameEdited(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString DisplayName() const;

    EffectDataPtr effect;
    int depth = 0;
    IconButton* chevron;
    QCheckBox* tick;
    Label* name;
    TextBox* nameEditor;
    IconButton* insertBefore;
    IconButton* insertAfter;
    IconButton* remove;
};

} // namespace Vistaloom
