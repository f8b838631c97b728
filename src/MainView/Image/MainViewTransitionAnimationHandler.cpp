/*
 * Starts, advances and ends the animation between two pictures as the workspace changes files.
 * Start swaps the images, puts the old one in the background and hands both to the animation.
 * Update then waits until the target file is visible with its layout loaded before the new picture
 * comes in. The animation reports its phase through a signal, which is passed on to the image
 * manager, so the end of a transition also cleans up the leaving image.
 */
#include "MainView/Image/MainViewTransitionAnimationHandler.h"

#include "CoreComponents/ViewModels/MainShellUICommonViewModel.h"
#include "MainImageComponent/MainImage.h"
#include "MainView/Image/MainViewMainImageManager.h"
#include "Session/PhotoSession.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Navigation/WorkspaceMediaNavigationManager.h"

namespace Vistaloom {

namespace {

// Muting applies to whatever is leaving, while pausing depends on its kind: a video follows the
// video setting and an animated image its own. A video set to Pause is paused but not muted.
MainImageBackgroundState StateForLeaving(const MainImage& image, const SessionSettings& settings) {
    const VideoTransitionOutBehavior video = settings.VideoSettings.TransitionOutBehavior;
    return {.MuteVideo = video == VideoTransitionOutBehavior::Mute,
            .PauseMedia = (image.IsVideo() && video == VideoTransitionOutBehavior::Pause) ||
                          (image.IsAnimatedImage() && settings.MultiFrameImageSettings.PauseOnTransitionOut)};
}

} // namespace

MainViewTransitionAnimationHandler::MainViewTransitionAnimationHandler(CombinedWorkspace& workspace,
                                                                       MainViewMainImageManager& images, QWidget& area)
    : workspace(workspace), images(images), area(area) {
    const WorkspaceCurrentMediaManager& media = workspace.Media();
    connect(&media, &WorkspaceCurrentMediaManager::CurrentFileChanged, this,
            [this](const CustomFilePtr& to, const CustomFilePtr& from) {
                // Without a file on both sides, or with the same file again, there is nothing to
                // move between, so a running transition is ended.
                if (to && from && to != from)
                    Start(to, from);
                else
                    End();
            });
    connect(&media, &WorkspaceCurrentMediaManager::CurrentlyBlankedFileChanged, this,
            [this, &workspace](const CustomFilePtr& file) {
                // When the current file is no longer blanked, it comes in with no file before it.
                if (file && file == workspace.Session().CurrentFile() && !workspace.IsCurrentFileBlanked())
                    Start(file, nullptr);
            });
    connect(&workspace.Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this,
            &MainViewTransitionAnimationHandler::Update);
}

MainViewTransitionAnimationHandler::~MainViewTransitionAnimationHandler() = default;

void MainViewTransitionAnimationHandler::Start(const CustomFilePtr& to, const CustomFilePtr& from) {
    // The running transition must be over first, because there are just two images and the leaving
    // one is about to be used again. Ending it also clears `target`, which is set below.
    End();
    const SessionSettings& settings = workspace.Settings();
    const bool isTimedOnly = settings.ShowTransition == ShowTransitionOption::TimedChange;
    if (!AreTransitionsOn() || (isTimedOnly && !workspace.Navigation().IsTimerPhotoChanging()))
        return;

    // A blanked file is never the visible one, so the transition then goes to nothing. IsReversed
    // reads `target` too, so this must come before it.
    target = to == workspace.Media().CurrentlyBlankedFile() ? nullptr : to;
    // Kept before the switch, after which CurrentImage returns the incoming one.
    MainImage& previous = images.CurrentImage();
    images.SwitchCurrentImage();
    previous.EnterBackgroundState(StateForLeaving(previous, settings));
    Animation().SetBackground(workspace.Shell().OuterContainerBackgroundBrush());
    Animation().Start(Transition::FromSettings(settings.TransitionSettings, IsReversed(from)), previous,
                      images.CurrentImage());
}

void MainViewTransitionAnimationHandler::End() {
    if (animation)
        animation->End();
}

void MainViewTransitionAnimationHandler::Update() {
    if (images.IsInTransition() == IsInTransitionType::None)
        return;
    const WorkspaceCurrentMediaManager& media = workspace.Media();
    // Checked during the transition as well: opening the grid, or stopping the slideshow without
    // the Always option, ends it midway.
    if (!AreTransitionsOn())
        End();
    else if (media.CurrentlyVisibleFile() == target && media.IsCurrentlyVisibleFileLayoutLoaded())
        animation->StartIncoming();
}

bool MainViewTransitionAnimationHandler::AreTransitionsOn() const {
    const SessionSettings& settings = workspace.Settings();
    if (workspace.CurrentViewMode() == UIMediaViewModeOption::Grid ||
        settings.TransitionSettings.Effect == TransitionEffect::None)
        return false;
    // Always works outside a slideshow; the other options apart from Never need one playing. Start
    // narrows TimedChange further, to changes made by the timer.
    return settings.ShowTransition == ShowTransitionOption::Always ||
           (settings.ShowTransition != ShowTransitionOption::Never && workspace.IsPlayingSlideshow());
}

bool MainViewTransitionAnimationHandler::IsReversed(const CustomFilePtr& from) const {
    const int toIndex = workspace.Session().GetFileFilteredIndex(target);
    const int fromIndex = workspace.Session().GetFileFilteredIndex(from);
    // Going from index 3 to 5 plays forwards, and from 5 to 3 reversed; the Reverse setting turns
    // both round. Equal indexes are never reversed. Stepping from the last file round to the first
    // counts as going back.
    return workspace.Settings().TransitionSettings.Reverse ? toIndex > fromIndex : toIndex < fromIndex;
}

// Made at the first transition and then reused, so the signal is connected once.
TransitionAnimation& MainViewTransitionAnimationHandler::Animation() {
    if (!animation) {
        animation = std::make_unique<TransitionAnimation>(&area);
        connect(animation.get(), &TransitionAnimation::IsInTransitionChanged, this, [this] {
            // The target is dropped before the images hear of the end, which makes them hide and
            // clear the leaving one.
            if (animation->IsInTransition() == IsInTransitionType::None)
                target = nullptr;
            images.SetIsInTransition(animation->IsInTransition());
        });
    }
    return *animation;
}

} // namespace Vistaloom
