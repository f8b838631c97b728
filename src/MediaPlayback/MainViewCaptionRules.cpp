/*
 * Decides when the caption is shown, from the settings, the slideshow, the state of the player and
 * the user's toggle. UpdateText keeps the words current without showing them, and the other
 * methods use its result to tell whether there is anything to show. Show and Hide carry out the
 * decision, with one timer for the pending fade, so a new decision replaces an older one.
 */
#include "MediaPlayback/MainViewCaptionRules.h"

#include "MainImageComponent/MainImage.h"
#include "MediaPlayback/MainImagePlayback.h"
#include "Session/PhotoSession.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

namespace Vistaloom {

MainViewCaptionRules::MainViewCaptionRules(CombinedWorkspace& workspace, MainImagePlayback& playback)
    : workspace(workspace), playback(playback) {
    fadeTimer.setSingleShot(true);
    // One timer serves both directions, and `isFadeInDue` tells which fade is pending.
    connect(&fadeTimer, &QTimer::timeout, this, [this] { isFadeInDue ? Show(false) : Hide(false); });
    connect(&workspace.UI(), &WorkspaceUIManagerExtra::CaptionsToggled, this, &MainViewCaptionRules::Toggle);
    connect(&workspace.Session(), &PhotoSession::SettingsChanged, this,
            [this](const AppSettings&, const SessionSettings& previous) { HandleSettingsChanged(previous); });
    connect(&workspace.Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this, [this](ViewUpdates updates) {
        using enum ViewUpdateType;
        if (updates.Concerns({Settings, Image, ViewMode, ViewDpi, FileInfo}))
            UpdateText();
    });

    const auto report = [&workspace, &playback] {
        workspace.UI().IsCurrentImageCaptionVisible = playback.Captions().IsCaptionVisible();
    };
    connect(&playback.Captions(), &MainImageCaptionsManager::CaptionVisibilityChanged, this, report);
    report();
}

// True only if the caption now belongs to the session's current file. Without a file or source, or
// when captions are switched off, the caption is cleared, which also hides it. While the image
// still holds another file than the session, the caption is left as it is.
bool MainViewCaptionRules::UpdateText() {
    const MainImage& image = playback.Image();
    if (!image.CurrentFile() || !image.CurrentMediaSource() ||
        workspace.Settings().ShowCaptions == ShowCaptionsOption::Never) {
        fadeTimer.stop();
        playback.Captions().SetCaptions(std::nullopt);
        return false;
    }
    if (image.CurrentFile() != workspace.Session().CurrentFile())
        return false;
    playback.Captions().SetCaptions(MainImageCaptions::CreateFromFile(*image.CurrentFile(), workspace.Settings(),
                                                                      image.State().RawPixelsPerViewPixel));
    return true;
}

// Begins anew: the caption either stands at once, or goes at once and fades in after its delay. If
// it is not due, it stays hidden.
void MainViewCaptionRules::Restart() {
    if (!UpdateText())
        return;
    const CaptionSettings& style = workspace.Settings().CaptionSettings;
    const bool isDue = AreWanted() && !AreHiddenForMedium();
    if (isDue && !style.FadeIn)
        return Show(true);
    Hide(true);
    if (isDue)
        FadeAfter(style.FadeInDelay, true);
}

void MainViewCaptionRules::HandlePlayStateChanged() {
    const auto option = HideOption(workspace.Settings());
    // A caption that the rules do not want but that is showing, such as one toggled on by hand,
    // still follows the player.
    if (!option || !(AreWanted() || playback.Captions().IsCaptionVisible()))
        return;
    // Always is left out so that a caption toggled on by hand survives a change of play state.
    // With IfPlaying, playing hides the caption, and pausing a medium that has started brings it
    // back at once.
    if (AreHiddenForMedium() && option != HideCaptionOption::Always)
        Hide(true);
    else if (!AreHiddenForMedium() && !playback.Player().IsPlaying() && playback.Player().HasStarted())
        Show(true);
}

void MainViewCaptionRules::HandleSettingsChanged(const SessionSettings& previous) {
    const SessionSettings& settings = workspace.Settings();
    // Only a change of these two rules may alter the visibility. Other settings reach the words
    // through ViewUpdated, and do not bring back a caption that the user has hidden.
    if (settings.ShowCaptions == previous.ShowCaptions && HideOption(settings) == HideOption(previous))
        return;
    if (!UpdateText() || !AreWanted() || AreHiddenForMedium())
        Hide(true);
    else if (!playback.Captions().IsCaptionVisible())
        Show(true);
}

// The timer is stopped so that a pending fade does not undo the user's choice. This bypasses Show,
// so no fade-out is scheduled either. Hiding works in every case, while showing needs a text and a
// feature that is not blocked.
void MainViewCaptionRules::Toggle(std::optional<bool> show) {
    fadeTimer.stop();
    const bool target = show.value_or(!playback.Captions().IsCaptionVisible());
    if (!target || (UpdateText() && !workspace.UI().IsBlocked(UIFeature::ShowCaptions)))
        playback.Captions().SetCaptionVisible(target, true);
}

void MainViewCaptionRules::Show(bool immediate) {
    fadeTimer.stop();
    if (!workspace.UI().IsBlocked(UIFeature::ShowCaptions))
        playback.Captions().SetCaptionVisible(true, immediate);
    // The delay runs from the start of showing, so a fade-in is part of it: with 5 seconds and a
    // fade of 300 ms, the caption stands in full for 4.7 seconds.
    if (const CaptionSettings& style = workspace.Settings().CaptionSettings; style.FadeOut)
        FadeAfter(style.FadeOutDelay, false);
}

void MainViewCaptionRules::Hide(bool immediate) {
    fadeTimer.stop();
    playback.Captions().SetCaptionVisible(false, immediate);
}

void MainViewCaptionRules::FadeAfter(double seconds, bool fadesIn) {
    isFadeInDue = fadesIn;
    // 2.5 seconds become 2500 ms, and a negative delay becomes 0. The clamp comes before the cast,
    // as converting a double beyond the range of int is undefined.
    fadeTimer.start(static_cast<int>(std::clamp<double>(seconds * 1000, 0, std::numeric_limits<int>::max())));
}

bool MainViewCaptionRules::AreWanted() const {
    const ShowCaptionsOption option = workspace.Settings().ShowCaptions;
    return option == ShowCaptionsOption::Always ||
           (option == ShowCaptionsOption::DuringSlideshow && workspace.IsPlayingSlideshow());
}

// For a plain image the option is empty and equals none of these values, so the medium never hides
// the caption.
bool MainViewCaptionRules::AreHiddenForMedium() const {
    const auto option = HideOption(workspace.Settings());
    return option == HideCaptionOption::Always ||
           (option == HideCaptionOption::IfStarted && playback.Player().HasStarted()) ||
           (option == HideCaptionOption::IfPlaying && playback.Player().IsUnpaused());
}

std::optional<HideCaptionOption> MainViewCaptionRules::HideOption(const SessionSettings& settings) const {
    if (playback.Image().IsVideo())
        return settings.CaptionSettings.HideForVideo;
    if (playback.Image().IsAnimatedImage())
        return settings.CaptionSettings.HideForAnimatedImage;
    return std::nullopt;
}

} // namespace Vistaloom
