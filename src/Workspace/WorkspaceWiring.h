#pragma once

#include "CoreComponents/Contracts/IUIManagerExtra.h"
#include "Platform/CustomDeferral.h"

#include <QObject>

#include <optional>
#include <vector>

namespace Vistaloom {

class CombinedWorkspace;
class SharedDispatcherTimer;
struct SessionSettings;

/// What happens between the managers of a window: which of their events refresh what, and the small things that one
/// has to do when another changes. A part of the hub. Interface thread.
class WorkspaceWiring : public QObject {
public:
    WorkspaceWiring(CombinedWorkspace& hub, SharedDispatcherTimer& mainTimer);

    void LayOutVisibleMedium(bool fileChanged, bool sourceChanged);

private:
    void ConnectWindow(SharedDispatcherTimer& mainTimer);
    void ConnectFiles();
    void ConnectMedia();
    void ConnectViewUpdates();
    void ApplySettings(const SessionSettings* previous);
    void ApplyMediaControlsSettings(const SessionSettings& previous);
    void ApplyScreen();
    void UpdateCursorHiding();

    CombinedWorkspace& hub;
    /// Held during a switch of the visible medium, which so refreshes the window once.
    CustomDeferral mediaChange;
    std::vector<CustomDeferral> dialogBlocks;
    /// The thumbnail view that a running slideshow took the place of.
    std::optional<UIMediaViewModeOption> viewModeBeforeSlideshow;
};

} // namespace Vistaloom
