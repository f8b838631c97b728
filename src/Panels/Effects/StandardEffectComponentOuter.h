// The card of one effect that is not a group: a header with the tick of a select mode, the collapse chevron, the
// kind's title, the places to insert at in insert mode, the actions bar and the remove button, and below it the
// kind's editor. Without an editor for its kind the card is its header alone. Interface thread.
#pragma once

#include "Panels/Effects/EffectComponentBase.h"

#include <memory>

namespace Vistaloom {

class IconButton;
class Label;
class StandardEffectComponentBase;

class StandardEffectComponentOuter : public EffectComponentBase {
    Q_OBJECT

public:
    explicit StandardEffectComponentOuter(QWidget* parent = nullptr);
    ~StandardEffectComponentOuter() override;

    const QString& Title() const { return title; }
    void SetTitle(const QString& value);
    StandardEffectComponentBase* Component() const { return component.get(); }
    /// Hands the editor the card's effect, context and state; the card owns it.
    void SetComponent(std::unique_ptr<StandardEffectComponentBase> editor);

    void DisposeComponent() override;

    IconButton& CollapseButton() const { return *collapseButton; }

protected:
    void HandleUIManagerChanged(bool propagate) override;
    void HandleRootViewModelChanged(bool propagate) override;
    void HandleEffectDataChanged() override;
    void LoadFromEffectDataInternal() override;
    void HandleCanCollapseChanged() override;
    void HandleIsCollapsedChanged() override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void UpdateControls();
    void HandleComponentEffectUpdated(const EffectDataPtr& effect, bool assetsChanged);

    QString title;
    std::unique_ptr<StandardEffectComponentBase> component;
    QWidget* header;
    IconButton* collapseButton;
    Label* titleText;
    QWidget* contentWrapper;
    bool blockLoadFromEffectDataInternal = false;
};

} // namespace Vistaloom
