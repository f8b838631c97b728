// The frame of every panel: its surface, title and actions bar, a body that scrolls, and the block on the window's
// shortcuts while one of its controls has the focus. A panel fills Body() and overrides what it needs of OnOpened,
// OnClosed and SetOptions. It is hidden while closed; the window gives it its parent and its place.
#pragma once

#include "CoreComponents/Contracts/IBasePanel.h"
#include "CoreComponents/Contracts/ToggleOptions.h"

class QHBoxLayout;
class QVBoxLayout;

namespace Vistaloom {

class IUIManagerExtra;
class IWindowSettings;
class Label;
class PanelActionsBar;
class ScrollArea;

class PanelBase : public IBasePanel {
    Q_OBJECT

public:
    PanelBase(PanelType panelType, const QString& title, IUIManagerExtra& uiManager, IWindowSettings& settings,
              QWidget* parent = nullptr);

    bool IsOpen() const final { return isOpen; }
    void Open() final;
    void Close() final;
    void SetOptions(const std::any&) override {}

    bool IsPinned() const final;
    bool HasSetIsPinned() const final;
    void SetIsPinned(bool value, std::optional<bool> newHasSetIsPinned) final;

    void SetTitle(const QString& title);
    /// Stands in the title's line, before the actions bar.
    void AddTitleAction(QWidget* widget);
    /// Stays in place under the title, above a line.
    void AddHeader(QWidget* widget);
    /// Stays in place at the bottom, below a line.
    void AddFooter(QWidget* widget);
    /// The part that scrolls, top to bottom, within the panel's margins.
    QVBoxLayout& Body() const { return *body; }
    ScrollArea& BodyScrollArea() const { return *scrollArea; }
    /// Puts a widget that scrolls by itself, such as a text view, in the place of the body.
    void ReplaceBody(QWidget* widget);
    PanelActionsBar& ActionsBar() const { return *actionsBar; }

protected:
    virtual void OnOpened() {}
    virtual void OnClosed() {}

    void paintEvent(QPaintEvent*) override;

private:
    Label* titleLabel;
    PanelActionsBar* actionsBar;
    QVBoxLayout* body;
    ScrollArea* scrollArea;
    QVBoxLayout* frame;
    QHBoxLayout* titleRow = nullptr;
    bool isOpen = false;
};

} // namespace Vistaloom
