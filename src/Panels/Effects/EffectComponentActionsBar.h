// The buttons at the right of an effect card's header: the effect's switch, the handle by which the card is dragged,
// and the more-actions menu. Interface thread.
#pragma once

#include "Imaging/Effects/IEffectData.h"

#include <QPointer>
#include <QWidget>

namespace Vistaloom {

class CustomFlyout;
class EffectComponentMoreActionsMenu;
class EffectRootViewModel;
class IconButton;
class IUIManager;

class EffectComponentActionsBar : public QWidget {
    Q_OBJECT

public:
    explicit EffectComponentActionsBar(QWidget* parent = nullptr);

    void SetUIManager(IUIManager* manager);
    void SetRootViewModel(EffectRootViewModel* viewModel);
    void SetEffectData(EffectDataPtr effect);
    /// The switch and the menu follow the effect.
    void LoadFromEffectData();
    void DisposeActionsBar();
    /// A collapsed card shows only the switch and the handle, in the places that they have on an expanded one.
    void SetIsExpanded(bool value);

    IconButton& ToggleButton() const { return *toggleButton; }
    QWidget& DragHandle() const { return *dragHandle; }
    IconButton& MoreActionsButton() const { return *moreActionsButton; }
    EffectComponentMoreActionsMenu& MoreActionsMenu() const { return *moreActionsMenu; }
    /// Opens the menu below the more button, or at `position` of `target` as a context menu.
    void ShowMoreActions();
    void ShowMoreActionsAt(QWidget& target, QPoint position);
    bool IsPointerOverOrPressedDragHandle() const { return isPointerOverOrPressedDragHandle; }

Q_SIGNALS:
    /// The switch or the menu changed the effect.
    void EffectUpdated();
    void IsPointerOverOrPressedDragHandleChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetIsPointerOverOrPressedDragHandle(bool value);

    EffectDataPtr effectData;
    IconButton* toggleButton;
    QWidget* dragHandle;
    IconButton* moreActionsButton;
    EffectComponentMoreActionsMenu* moreActionsMenu;
    CustomFlyout* moreActionsFlyout;
    bool isExpanded = true;
    bool updatingEffect = false;
    bool isPointerOverOrPressedDragHandle = false;
};

} // namespace Vistaloom
