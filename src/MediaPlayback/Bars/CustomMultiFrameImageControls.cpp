/*
 * Builds the transport bar of an image with several frames and keeps it in step with its player.
 * Frame changes go to the source that the player holds at that moment, and settings go to the
 * options store. Changes of source, state or options run UpdateOptions, which ends with
 * UpdateProgress; a new position refreshes the progress alone. CanPlay separates an animation from
 * a set of pages, which keeps its frame number but loses the controls for playing. Both update
 * methods return early while there is no source.
 */
#include "MediaPlayback/Bars/CustomMultiFrameImageControls.h"

#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Sliders/CustomSlider.h"
#include "MediaPlayback/Bars/Readouts.h"
#include "MediaPlayback/Players/MainImageMultiFrameImagePlayerManager.h"
#include "MediaPlayback/Players/PlaybackOptionsStore.h"
#include "MediaSources/CustomCanvasBitmapSource.h"
#include "Platform/NumberText.h"
#include "Theme/Theme.h"

#include <cmath>

namespace Vistaloom {

using Option = CustomMultiFrameImageControlOptions;

CustomMultiFrameImageControls::CustomMultiFrameImageControls(MainImageMultiFrameImagePlayerManager& player,
                                                             QWidget& parent)
    : TransportBar(player, parent),
      player(player),
      options(player.Options()),
      currentFrame(new EditableReadout("Frame")) {
    setAccessibleName("Frame controls");
    connect(currentFrame, &EditableReadout::Entered, this, &CustomMultiFrameImageControls::GoToTypedFrame);
    // Has to come before the first update, which uses the menu rows without a null check.
    AddOptionsToMenu();
    const SharedParts& shared = Parts();
    Finish(Row({shared.PlayPause, Stretch{shared.Progress}, shared.PreviousFrame, currentFrame, shared.NextFrame,
                shared.Reset.Button, shared.Speed.Button, shared.More}));

    connect(&player, &MainImagePlayer::SourceChanged, this, &CustomMultiFrameImageControls::UpdateOptions);
    connect(&player, &MainImagePlayer::StateChanged, this, &CustomMultiFrameImageControls::UpdateOptions);
    connect(&options, &PlaybackOptionsStore::Changed, this, &CustomMultiFrameImageControls::UpdateOptions);
    // A change of position clears the error that an earlier frame left behind.
    connect(&player, &MainImagePlayer::PositionChanged, this, [this] {
        ShowError({});
        UpdateProgress();
    });
    // The progress is refreshed as well, so that the slider and the number show the frame that the
    // source reports and not the one asked for.
    connect(&player, &MainImageMultiFrameImagePlayerManager::FrameFailed, this, [this](bool isOutOfRange) {
        ShowError(isOutOfRange ? "Error - the frame index is out of range." : "Error - the frame failed to load.");
        UpdateProgress();
    });
    UpdateOptions();
}

void CustomMultiFrameImageControls::AddOptionsToMenu() {
    auto* loops = new FlyoutMenu;
    for (const auto& [count, label] : {std::pair{-1, "As the file says"}, {0, "For ever"}, {1, "Play once"}}) {
        MenuRow* row = loops->AddCommand({}, label, [this, count] {
            options.Set(&Option::LoopCountOverride, count);
            UpdateOptions(); // A click on the checked row has unchecked it.
        });
        row->setCheckable(true);
        loopRows.emplace_back(count, row);
    }

    FlyoutMenu& menu = *Parts().Menu;
    menu.AddSeparator();
    showRawFrames = menu.AddCommand({}, "Show raw frames", [this] {
        // The row shows the opposite of the stored option. Playback is paused before composing is
        // turned off, but not when it is turned on again.
        const bool wasComposing = options.Animation().ComposeFrames;
        if (wasComposing)
            player.Pause();
        options.Set(&Option::ComposeFrames, !wasComposing);
    });
    showRawFrames->setCheckable(true);
    menu.AddSeparator();
    loopMenu = menu.AddSubMenu("repeat"_icon, "Loop", loops);
    showProgressBar = AddToggle("Show the progress bar", &Option::ShowProgressBar);
    showIndexWhenPlaying = AddToggle("Show the frame number while playing", &Option::ShowFrameIndexWhenPlaying);
}

// The pointer to a member lets one handler read and flip whichever option it is given. The tick
// follows from UpdateOptions.
MenuRow* CustomMultiFrameImageControls::AddToggle(const QString& label, bool Option::* option) {
    MenuRow* row =
        Parts().Menu->AddCommand({}, label, [this, option] { options.Set(option, !(options.Animation().*option)); });
    row->setCheckable(true);
    return row;
}

bool CustomMultiFrameImageControls::IsWaitingForPlay() const {
    // A set of pages cannot play, so it is never waiting for it.
    return player.CanPlay() && !player.HasBeenStarted();
}

void CustomMultiFrameImageControls::PlayFromButton() {
    // The player must have a source here, and in SeekTo too.
    player.Source()->Play(true);
}

void CustomMultiFrameImageControls::SeekTo(double fraction) {
    // The slider's ends are the first and the last frame, hence the count less one. With 5 frames,
    // 0.7 gives 2.8 and goes to index 3; cutting off the fraction would stop at 2.
    const double last = player.Source()->FrameCount() - 1;
    player.Source()->GoToFrame(static_cast<std::uint32_t>(std::nearbyint(last * fraction)), false, false);
}

void CustomMultiFrameImageControls::GoToTypedFrame(const QString& text) {
    // The typed number counts from 1 and the index from 0. With 10 frames, 0 gives index 0 and 99
    // gives index 9. The clamp has to come before the subtraction, because 0 less 1 would wrap
    // round in an unsigned number. Text that is not a whole number is ignored.
    if (const auto number = ParseInteger<std::uint32_t>(text); number && player.HasSource())
        player.Source()->GoToFrame(std::clamp(*number, 1U, player.Source()->FrameCount()) - 1, true, false);
}

void CustomMultiFrameImageControls::Reset() {
    if (player.HasSource())
        player.Source()->Reset();
}

void CustomMultiFrameImageControls::SetRate(double rate) {
    options.Set(&Option::PlaybackRate, rate);
}

void CustomMultiFrameImageControls::SetAsDefaults() {
    options.SaveAnimation(true);
}

// With the slider the bar takes up to a scaled 700; without it, its own size hint is enough. The
// hint is read last, after the parts have been shown or hidden, and the result never exceeds the
// available width.
int CustomMultiFrameImageControls::Arrange(int availableWidth) {
    const bool isAnimated = player.CanPlay();
    const bool isWide = availableWidth >= Theme::Scaled(400);
    const bool hasSlider = isAnimated && options.Animation().ShowProgressBar && availableWidth >= Theme::Scaled(320);
    Parts().PlayPause->setVisible(isAnimated);
    Parts().Progress->setVisible(hasSlider);
    Parts().Reset.Place(true, isWide);
    // Speed is offered for an animation alone, whereas reset also serves a set of pages.
    Parts().Speed.Place(isAnimated, isWide);
    return std::min(availableWidth, hasSlider ? Theme::Scaled(700) : sizeHint().width());
}

void CustomMultiFrameImageControls::UpdateProgress() {
    const CustomCanvasBitmapSource* source = player.Source();
    if (!source)
        return;
    const std::uint32_t index = source->CurrentFrameIndexForDisplay();
    // The reverse of SeekTo: index 2 of 5 frames gives 2 / 4 = 0.5. A single frame gives 0, which
    // avoids dividing by zero.
    ShowProgress(source->FrameCount() > 1 ? index / (source->FrameCount() - 1.0) : 0);

    const QString number = QString::number(index + 1);
    const QString count = QString::number(source->FrameCount());
    // While an animation plays, the number gives way to a fixed sign unless the option asks for
    // it. The text for editing remains the plain number.
    const bool showsNumber = options.Animation().ShowFrameIndexWhenPlaying || !source->IsPlaying();
    // As many zeros as the count has digits: 120 frames give "000/000", which leaves room for both
    // "9/120" and "120/120".
    const QString widest(count.size(), u'0');
    currentFrame->SetText((showsNumber ? number : "☐") + '/' + count, number, widest + '/' + widest);
}

void CustomMultiFrameImageControls::UpdateOptions() {
    if (!player.HasSource())
        return;
    const CustomMultiFrameImageControlOptions& chosen = options.Animation();
    const bool isAnimated = player.CanPlay();
    // A set of pages does not report changed options, since they concern playing.
    ShowOptions(chosen.PlaybackRate, isAnimated && !options.IsAnimationAtDefaults());
    // A stored count that has no row, such as 5, leaves them all without a tick.
    for (const auto& [count, row] : loopRows)
        row->setChecked(count == chosen.LoopCountOverride);
    showProgressBar->setChecked(chosen.ShowProgressBar);
    showIndexWhenPlaying->setChecked(chosen.ShowFrameIndexWhenPlaying);
    for (MenuRow* row : {loopMenu, showProgressBar, showIndexWhenPlaying})
        row->setVisible(isAnimated);
    showRawFrames->setVisible(player.Source()->CanSetComposeFrames());
    showRawFrames->setChecked(!chosen.ComposeFrames);
    // Raw frames can be turned on at any time, as the handler pauses first. Going back to composed
    // frames has to wait until playback stops.
    showRawFrames->setEnabled(chosen.ComposeFrames || !player.IsPlaying());
    // The option for the frame number changes the readout, so the progress is refreshed even if
    // the frame is the same.
    UpdateProgress();
    Q_EMIT SizeHintChanged();
}

} // namespace Vistaloom
