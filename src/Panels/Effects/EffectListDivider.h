// The strip after the last card of an effect list. It takes drops at the list's end, which is the only place to drop
// into an empty group, and in a group's empty list it says so. Interface thread.
#pragma once

#include "Panels/Effects/EffectDragDropManager.h"

#include <QWidget>

namespace Vistaloom {

class Label;

class EffectListDivider : public QWidget, public IEffectDropTarget {
    Q_OBJECT

public:
    explicit EffectListDivider(QWidget* parent = nullptr);

    void SetIsRootListDivider(bool value);
    void SetIsListEmpty(bool value);
    bool IsListEmpty() const { return isListEmpty; }

    EffectDataPtr DropTargetEffect() const override { return nullptr; }
    bool ShouldInsertDropAfter(int) const override { return false; }
    void ShowDropPreview(bool below) override;
    void HideDropPreview() override;
    void SetDragOpacity(double) override {}

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void UpdateControls();

    Label* emptyText;
    bool isRootListDivider = true;
    bool isListEmpty = true;
    bool isPreviewShown = false;
};

} // namespace Vistaloom
