// Shows and hides what lies over a window's image: the overlays that are asked for, and the clock whenever the settings
// want it. Each is made from the registry when it is first shown, and kept. Interface thread.
#pragma once

#include "Commands/FeatureRegistry.h"

#include <QObject>

namespace Vistaloom {

class MainViewImageContainerWrapper;

class MainViewOverlayManager : public QObject {
public:
    MainViewOverlayManager(const WindowContext& context, MainViewImageContainerWrapper& container);
    ~MainViewOverlayManager() override;

private:
    void Toggle(OverlayType type, const OverlayToggleOptions& options);
    IBaseOverlay* GetOverlay(OverlayType type, bool create);
    void Hide(OverlayType type);
    void HideAllBut(OverlayType kept, bool includeAlwaysOn);
    bool IsAlwaysOnNow(OverlayType type) const;
    void UpdateClock();

    WindowContext context;
    MainViewImageContainerWrapper& container;
    std::map<OverlayType, std::unique_ptr<IBaseOverlay>> overlays;
};

} // namespace Vistaloom
