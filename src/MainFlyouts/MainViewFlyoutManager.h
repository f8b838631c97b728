// Answers a window's requests for the four flyouts of its menu bar. Each is made when it is first shown.
// Interface thread.
#pragma once

#include "Commands/FeatureRegistry.h"

#include <QObject>

namespace Vistaloom {

class CustomFlyout;
class IconButton;

class MainViewFlyoutManager : public QObject {
    Q_OBJECT

public:
    MainViewFlyoutManager(const WindowContext& context, std::map<MainFlyoutType, IconButton*> targets);

    void HideAllFlyouts(MainFlyoutType except = MainFlyoutType::None);

private:
    void HandleRequest(MainFlyoutType type, const MainFlyoutShowOptions& options);
    CustomFlyout* MakeFlyout(MainFlyoutType type);

    const WindowContext context;
    const std::map<MainFlyoutType, IconButton*> targets;
    std::map<MainFlyoutType, CustomFlyout*> flyouts;
};

} // namespace Vistaloom
