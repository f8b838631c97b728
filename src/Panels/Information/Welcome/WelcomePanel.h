// What a window without files starts with: the quick access list, help and the latest changes, each of which can be
// switched off, in one column or two. Interface thread.
#pragma once

#include "PanelCommonComponents/PanelBase.h"

namespace Vistaloom {

class ChangelogItemsControl;
class CombinedWorkspace;
class CustomFlyout;
class WelcomeBanner;
struct WindowContext;

class WelcomePanel : public PanelBase {
    Q_OBJECT

public:
    static constexpr int MinTwoColumnWidth = 680;
    /// Below this height the banner is left out.
    static constexpr int MinHeightWithBanner = 500;

    explicit WelcomePanel(const WindowContext& context);

protected:
    void OnOpened() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void UpdateBanner();
    QWidget* MakeFooter();
    CustomFlyout* MakeEditFlyout();
    void UpdateControlLayout();
    void PutTabStopsInOrder();

    CombinedWorkspace& workspace;
    WelcomeBanner* banner;
    ChangelogItemsControl* changelogItems;
    QWidget* quickAccessSection;
    QWidget* helpSection;
    QWidget* changelogSection;
    QWidget* firstColumn;
    QWidget* secondColumn;
    QWidget* page;
    QWidget* footer;
    bool isNarrow = false;
};

} // namespace Vistaloom
