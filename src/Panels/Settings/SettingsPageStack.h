// The column of settings pages. The page that is asked for is built at once and the others while the window is idle,
// outward from it, without moving what is in view. Interface thread.
#pragma once

#include "Platform/Task.h"
#include "SettingsPanelComponents/SettingsPages.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace Vistaloom {

class HighlightOnVisibleControl;
class SettingsViewModel;

class SettingsPageStack : public QWidget {
    Q_OBJECT

public:
    /// `scrollArea` is the one that will hold the stack.
    SettingsPageStack(SettingsViewModel& viewModel, QScrollArea& scrollArea);

    /// Does nothing after the first time.
    void StartBuilding();
    /// A page that does not arrive at the top, or is there already, flashes instead.
    void ScrollTo(SettingsPanelSection section);
    bool IsComplete() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Task<> BuildRemainingPages();
    void Build(std::size_t index);
    void PutTabStopsInOrder();
    /// Where the stack starts in the content of the scroll area.
    int StackTop() const;
    void RememberWhatIsInView();
    /// Lays out now what would otherwise wait for the next turn of the event loop.
    void Settle();

    SettingsViewModel& viewModel;
    QScrollArea& scrollArea;
    QVBoxLayout* column;
    const std::vector<SettingsPageEntry> entries;
    /// Null until built.
    std::vector<HighlightOnVisibleControl*> pages;
    bool hasStarted = false;

    /// The page that was last asked for, and whether the user has not scrolled since.
    std::size_t target = 0;
    bool isHoldingTarget = false;
    bool flashOnArrival = false;
    QPropertyAnimation scrolling;

    /// What is at the top of the view, and how far above the top it starts. Text wraps anew when the width changes,
    /// and this stays where it was.
    QPointer<QWidget> viewAnchor;
    int viewAnchorOffset = 0;
    bool isKeepingAnchor = false;
};

} // namespace Vistaloom
