// The menu of the kinds of effect that can be added, by category. Each kind is added at the end of the chain, or, with
// the button beside it, at a place that the user then points to in the list. Interface thread.
#pragma once

#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "Imaging/Effects/IEffectData.h"
#include "Storage/Effects/SavedEffectLink.h"

#include <QPointer>

#include <vector>

namespace Vistaloom {

class FlyoutMenu;

class AddEffectMenu : public QObject {
    Q_OBJECT

public:
    explicit AddEffectMenu(QObject* parent = nullptr);

    /// Whether "add at a place" is offered: the chain has something to point at.
    void SetCanInsertEffect(bool value);
    bool CanInsertEffect() const { return canInsertEffect; }
    /// `host` is whoever the choice is for: the panel, or a group's card.
    void ShowAt(QWidget& target, QObject* host = nullptr);
    QObject* Host() const { return host; }
    void Hide();
    CustomFlyout* Flyout() const { return flyout; }

Q_SIGNALS:
    /// A new effect, with the saved group it was made from when there is one.
    void AddEffectRequested(const Vistaloom::EffectDataPtr& effect, const Vistaloom::GroupedSavedEffectDataPtr& saved,
                            Vistaloom::GroupedSavedEffectDataSource source, bool ungroup, bool choosePosition);

private:
    void Fill();

    FlyoutMenu* menu;
    QPointer<CustomFlyout> flyout;
    std::vector<QPointer<QWidget>> placeButtons;
    bool canInsertEffect = false;
    QPointer<QObject> host;
};

} // namespace Vistaloom
