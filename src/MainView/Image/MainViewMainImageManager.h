// Keeps a window's MainImage in step with its workspace. A second image is made for the first transition; from then on
// the two take turns. Interface thread.
#pragma once

#include "MainImageComponent/Transitions/TransitionAnimation.h"

#include <QMarginsF>
#include <QObject>

namespace Vistaloom {

class CombinedWorkspace;
class MainImage;
class MainViewPlaybackManager;

class MainViewMainImageManager : public QObject {
    Q_OBJECT

public:
    MainViewMainImageManager(CombinedWorkspace& workspace, QWidget& area);
    ~MainViewMainImageManager() override;

    MainImage& CurrentImage() const { return *current; }
    /// The one that is on its way out, or null.
    MainImage* LeavingImage() const;
    MainViewPlaybackManager& Playback() const { return *playback; }

    // For the transitions.
    /// Makes the other image current, which stays empty until the workspace shows something new.
    void SwitchCurrentImage();
    /// Going back to None lets go of the leaving image's medium.
    void SetIsInTransition(IsInTransitionType value);
    IsInTransitionType IsInTransition() const { return isInTransition; }

    // For the container.
    void FillArea();
    void SetImageVisibleAreaMargin(QMarginsF margin);
    /// The width of the side panels that lie over the right of the window, which a message keeps clear of.
    void SetPanelsOverRight(int width);
    void SetIsContainerVisible(bool isVisible);

    /// What the panels keep clear of: the media controls while they are on screen.
    int GetShownMediaControlsHeight() const;
    /// Where they lie, in global coordinates; empty while they are hidden.
    QRect GetShownMediaControlsArea() const;

Q_SIGNALS:
    void CurrentImageChanged(Vistaloom::MainImage& previous);
    void IsInTransitionChanged();
    void CurrentMediaControlsHeightChanged();

private:
    std::unique_ptr<MainImage> CreateNewImage();
    void SwapImages();
    bool ShowsVisibleMedium(const MainImage& image) const;
    void UpdateMainImage();
    void UpdateLoadingGraphic();

    CombinedWorkspace& workspace;
    QWidget& area;
    std::unique_ptr<MainImage> current;
    std::unique_ptr<MainImage> other;
    std::unique_ptr<MainViewPlaybackManager> playback;
    IsInTransitionType isInTransition = IsInTransitionType::None;
    bool isContainerVisible = true;
};

} // namespace Vistaloom
