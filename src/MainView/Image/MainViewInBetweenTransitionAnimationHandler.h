// Runs the slow zoom or pan of a slideshow's pictures. The current picture moves through the window's layout; one that
// is on its way out may go on moving by itself. Zooming or panning by hand stops it for that file. Interface thread.
#pragma once

#include "MainImageComponent/Transitions/InBetweenTransitionPlayer.h"
#include "MainView/SettlingPass.h"
#include "Platform/CustomDeferral.h"

namespace Vistaloom {

class CombinedWorkspace;
class CustomFile;
class MainViewMainImageManager;

class MainViewInBetweenTransitionAnimationHandler : public QObject {
public:
    MainViewInBetweenTransitionAnimationHandler(CombinedWorkspace& workspace, MainViewMainImageManager& images);

private:
    using View = std::pair<double, Point>;

    void Update();
    void UpdateOnce();
    bool IsSwitchedOn() const;
    bool AppliesNow() const;
    void LoadSettings(bool keepsDuration);
    void Play(bool fromStart);
    void Stop(bool reset);
    void HandleCurrentImageChanged();
    void MoveCurrentImage();
    void MoveLeavingImage();
    View ViewNow() const;

    CombinedWorkspace& workspace;
    MainViewMainImageManager& images;
    InBetweenTransitionPlayer players[2];
    InBetweenTransitionPlayer* player = &players[0];
    InBetweenTransitionPlayer* leavingPlayer = &players[1];

    /// The one that the motion was set up for.
    std::weak_ptr<CustomFile> file;
    bool isStoppedByUser = false;
    /// As the last frame left it.
    std::optional<View> lastView;
    bool isMoving = false;
    CustomDeferral roundingBlock;
    SettlingPass updating;
};

} // namespace Vistaloom
