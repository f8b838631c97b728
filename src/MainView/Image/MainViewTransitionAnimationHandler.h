// Decides when a change of file is animated, and in which direction, and tells the animation when the new picture has
// arrived. Interface thread.
#pragma once

#include "Storage/CustomFile.h"

#include <QObject>

class QWidget;

namespace Vistaloom {

class CombinedWorkspace;
class MainViewMainImageManager;
class TransitionAnimation;

class MainViewTransitionAnimationHandler : public QObject {
public:
    /// `area` is the parent of the images.
    MainViewTransitionAnimationHandler(CombinedWorkspace& workspace, MainViewMainImageManager& images, QWidget& area);
    ~MainViewTransitionAnimationHandler() override;

private:
    /// `from` is null for a file that comes out of the blank step.
    void Start(const CustomFilePtr& to, const CustomFilePtr& from);
    void End();
    void Update();
    bool AreTransitionsOn() const;
    bool IsReversed(const CustomFilePtr& from) const;
    TransitionAnimation& Animation();

    CombinedWorkspace& workspace;
    MainViewMainImageManager& images;
    QWidget& area;
    std::unique_ptr<TransitionAnimation> animation;
    /// Null on the way to the blank step.
    CustomFilePtr target;
};

} // namespace Vistaloom
