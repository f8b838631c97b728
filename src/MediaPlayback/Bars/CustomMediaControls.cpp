/*
 * Builds the transport bar of a video and keeps it in step with the player. Clicks and typed times
 * go out to the player, its manager or the options store. Changes come back as signals that run
 * UpdateState, UpdateProgress and UpdateOptions, which read the current status or options afresh,
 * so the bar keeps no copy of the playback state. Arrange decides which parts are shown at a given
 * width. The controls have to be made before the row is laid out and before the first update,
 * since both use them.
 */
#include "MediaPlayback/Bars/CustomMediaControls.h"

#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/NumberBox.h"
#include "CoreComponents/Sliders/CustomSlider.h"
#include "MediaPlayback/Bars/Readouts.h"
#include "MediaPlayback/Players/MainImageMediaPlayerManager.h"
#include "MediaPlayback/Players/PlaybackOptionsStore.h"
#include "Platform/NumberText.h"

#include <QRegularExpression>

namespace Vistaloom {

namespace {

using Option = CustomMediaPlaybackOptions;

/// The bar's own short line, chosen by the kind of failure. The library's words go to the error log alone.
QString ErrorText(const CustomMediaFailedError& failure) {
    // A failure that carries no error code counts as Unknown and gets the general line at the end.
    switch (failure.Error.value_or(MediaPlayerError::Unknown)) {
    case MediaPlayerError::Aborted: return "Error - playing the video was aborted.";
    case MediaPlayerError::NetworkError: return "Error - a network error occurred.";
    case MediaPlayerError::DecodingError: return "Error - failed to decode the video.";
    case MediaPlayerError::SourceNotSupported:
        return "Error - the video format is not supported or the file path is invalid.";
    default: return "Error - the video failed to load.";
    }
}

QString ClockText(TimeSpan time) {
    return QString::asprintf("%02d:%02d:%02d", time.Hours(), time.Minutes(), time.Seconds());
}

/// Between zero and `duration`, even if it has more days than a time span can hold.
std::optional<TimeSpan> ParseTime(const QString& text, TimeSpan duration) {
    // In a video of 90 seconds, a typed five minutes becomes 90 seconds and a negative time
    // becomes zero.
    if (const auto time = TimeSpan::Parse(text))
        return std::clamp(*time, TimeSpan(), duration);
    // Catches a number of at least eight digits that did not parse as a time. With a minus sign it
    // means the start, without one the end: 99999999 gives the duration and -99999999 gives zero.
    // Any other text gives nothing, so that the caller does not seek.
    static const QRegularExpression huge(R"(^\s*(-)?\d{8,}(\.[\d:.]+)?\s*$)");
    const auto match = huge.match(text);
    return match.hasMatch() ? std::optional(match.hasCaptured(1) ? TimeSpan() : duration) : std::nullopt;
}

QString SkipText(TimeSpan amount) {
    const QString text = FormatNumber(amount.TotalSeconds(), u"0.#");
    // Keeps the text on the button to five characters: 12345 stays whole, while 123456 becomes
    // "12...".
    return text.size() > 5 ? text.left(2) + "..." : text;
}

} // namespace

// The skip buttons are made while members are still being initialised. That works because their
// handlers touch the player and the options at a click, not before.
CustomMediaControls::CustomMediaControls(MainImageMediaPlayerManager& manager, QWidget& parent)
    : TransportBar(manager, parent),
      manager(manager),
      player(manager.Player()),
      options(manager.Options()),
      elapsed(new EditableReadout("Time elapsed")),
      remaining(new EditableReadout("Time remaining")),
      skipBack(MakeSkipButton("arrow-counterclockwise"_icon, "Skip back", false)),
      skipForward(MakeSkipButton("arrow-clockwise"_icon, "Skip forward", true)) {
    setAccessibleName("Video controls");
    connect(elapsed, &EditableReadout::Entered, this, [this](const QString& text) { SeekToTypedTime(text, false); });
    connect(remaining, &EditableReadout::Entered, this, [this](const QString& text) { SeekToTypedTime(text, true); });

    const SharedParts& shared = Parts();
    // Pairs the button of the base class with a menu row that does the same, so that Arrange can
    // place the command by width. The handler needs `this->manager`, as plain `manager` would name
    // the constructor's parameter, which it does not capture.
    previousFrame = {shared.PreviousFrame, shared.Menu->AddCommand("chevron-bar-left"_icon, "Previous frame",
                                                                   [this] { this->manager.StepFrame(false); })};
    nextFrame = {shared.NextFrame, shared.Menu->AddCommand("chevron-bar-right"_icon, "Next frame",
                                                           [this] { this->manager.StepFrame(true); })};
    // These three calls also set the order of the menu: tracks, loop, skip amount. The first two
    // must come before Finish, because the row takes `tracks.Button` and `volumeButton`, which are
    // null until then.
    MakeTrackControls();
    MakeVolumeControls();
    AddOptionsToMenu();
    Finish(Row({shared.PlayPause, elapsed, Stretch{shared.Progress}, remaining, skipBack, skipForward,
                shared.PreviousFrame, shared.NextFrame, shared.Reset.Button, shared.Speed.Button, tracks.Button,
                volumeButton, shared.More}));
    // The capture refers to the manager itself and not to the parameter, so the row works after
    // the constructor has ended, for as long as the manager lives.
    shared.Menu->AddCommand("arrow-repeat"_icon, "Restart the player", [&manager] { manager.ForceResetPlayer(); });

    connect(&manager, &MainImagePlayer::SourceChanged, this, &CustomMediaControls::UpdateState);
    connect(&manager, &MainImagePlayer::StateChanged, this, &CustomMediaControls::UpdateState);
    connect(&manager, &MainImagePlayer::PositionChanged, this, &CustomMediaControls::UpdateProgress);
    connect(&options, &PlaybackOptionsStore::Changed, this, &CustomMediaControls::UpdateOptions);
    // The signals report later changes only, so the first state is read here. UpdateOptions uses
    // `loop`, `skipAmount` and the volume controls without a null check, so it has to run after
    // they are made.
    UpdateState();
    UpdateOptions();
}

ReadoutButton* CustomMediaControls::MakeSkipButton(Icon icon, const QString& description, bool forward) {
    auto* button = new ReadoutButton(icon, description);
    // The amount is read at the click, so a changed setting takes effect without a new connection.
    connect(button, &QAbstractButton::clicked, this,
            [this, forward] { player.Skip(options.Video().SkipAmount, forward); });
    return button;
}

void CustomMediaControls::MakeVolumeControls() {
    muteButton = MakeButton({}, "Mute", [this] { options.Set(&Option::IsMuted, !options.Video().IsMuted); });
    volume = new CustomSlider;
    volume->setAccessibleName("Volume");
    volume->setMinimumWidth(Theme::Scaled(160));
    volume->SetRange(0, 100);
    volume->SetStepFrequency(1);
    // The slider runs from 0 to 100 and the stored volume from 0 to 1: 35 is stored as 0.35, and
    // UpdateOptions multiplies it back.
    connect(volume, &CustomSlider::ValueEdited, this,
            [this](double value) { options.Set(&Option::Volume, value / 100); });

    auto* flyout = new CustomFlyout(Group(Row({muteButton, Stretch{volume}})), this);
    flyout->SetPadding(Theme::Spacing);
    // Opened with the keys, it gives them to the volume, whose arrows set it; Tab goes on to Mute.
    connect(flyout, &CustomFlyout::Opened, volume, [this] {
        if (Theme::HasVisibleFocus(*muteButton))
            volume->setFocus(Qt::TabFocusReason);
    });
    volumeButton = MakeButton({}, "Volume", [this, flyout] { ShowFlyout(*flyout, *volumeButton); });
}

// One menu and one flyout serve both the bar's button and the menu row. The flyout is made once,
// when the handler is created; the menu is filled again at each opening, so it lists the tracks
// that the player has at that moment.
void CustomMediaControls::MakeTrackControls() {
    auto* menu = new FlyoutMenu;
    const auto show = [this, menu, flyout = menu->MakeFlyout(this)] {
        FillTrackMenu(*menu);
        ShowFlyout(*flyout, *tracks.Button);
    };
    tracks = {MakeButton("badge-cc"_icon, "Subtitles and audio tracks", show),
              Parts().Menu->AddCommand("badge-cc"_icon, "Subtitles and audio tracks", show)};
}

void CustomMediaControls::AddOptionsToMenu() {
    FlyoutMenu& menu = *Parts().Menu;
    menu.AddSeparator();
    // The handler flips the stored option, and UpdateOptions sets the tick from the store.
    loop = menu.AddCommand({}, "Loop", [this] { options.Set(&Option::LoopMedia, !options.Video().LoopMedia); });
    loop->setCheckable(true);

    // The amount cannot be negative, since the direction comes from which skip button is clicked.
    skipAmount = new NumberBox({.Minimum = 0, .Maximum = 1e9});
    skipAmount->setAccessibleName("Skip amount");
    skipAmount->SetWidthInDigits(5);
    connect(skipAmount, &NumberBox::ValueEdited, this,
            [this](double seconds) { options.Set(&Option::SkipAmount, TimeSpan::FromSeconds(seconds)); });
    menu.AddControl(Group(Row({new Label("Skip by"), skipAmount, new Label("seconds", TextRole::Quiet), Stretch{}})));
}

bool CustomMediaControls::IsWaitingForPlay() const {
    return !manager.HasStarted();
}

void CustomMediaControls::PlayFromButton() {
    player.Play();
}

void CustomMediaControls::SeekTo(double fraction) {
    // In a video of 200 seconds, 0.25 seeks to 50 seconds. While the duration is zero, any
    // fraction leads to the start.
    player.Seek(TimeSpan::FromSeconds(player.Status().Duration.TotalSeconds() * fraction));
}

// A time typed as remaining counts back from the end: 30 seconds in a video of 100 seeks to 70.
// ParseTime keeps the time within the duration, so the subtraction cannot go below zero. Text that
// it cannot read leaves the position alone.
void CustomMediaControls::SeekToTypedTime(const QString& text, bool fromEnd) {
    const TimeSpan duration = player.Status().Duration;
    if (const auto time = ParseTime(text, duration))
        player.Seek(fromEnd ? duration - *time : *time);
}

// Goes back to the start and stays there paused. Speed, volume and the other options are kept.
void CustomMediaControls::Reset() {
    manager.Pause();
    player.Seek({});
}

void CustomMediaControls::SetRate(double rate) {
    options.Set(&Option::PlaybackRate, rate);
}

void CustomMediaControls::SetAsDefaults() {
    options.SaveVideo(true);
}

// A single audio track offers no choice, so it takes at least two, and the sound must not be
// switched off in the settings.
bool CustomMediaControls::OffersAudioTracks() const {
    return !options.IsSoundDisabled() &&
           std::ranges::count(player.Status().Tracks, CustomTrackType::Audio, &MediaTrack::Type) > 1;
}

// One subtitle track is enough, unlike audio, because it can also be turned off.
bool CustomMediaControls::IsTrackSelectionAvailable() const {
    return OffersAudioTracks() ||
           std::ranges::count(player.Status().Tracks, CustomTrackType::Caption, &MediaTrack::Type) > 0;
}

void CustomMediaControls::FillTrackMenu(FlyoutMenu& menu) {
    const auto addRow = [&](const QString& label, bool isChecked, CustomTrackType type, std::optional<int> id) {
        MenuRow* row = menu.AddCommand({}, label, [this, type, id] { player.SelectTrack(type, id); });
        row->setCheckable(true);
        row->setChecked(isChecked);
    };
    // Each group under its heading, since a language may name a subtitle track and an audio track alike.
    const auto addTracks = [&](CustomTrackType type, const QString& heading, const QString& unnamed) {
        // A copy, so that dropping the tracks of the other type leaves the player's own list
        // whole.
        std::vector<MediaTrack> listed = player.Status().Tracks;
        std::erase_if(listed, [type](const MediaTrack& track) { return track.Type != type; });
        if (listed.empty())
            return;
        menu.AddControl(new Label(heading, TextRole::Heading));
        // Subtitles get a row that selects no track, ticked while none of them is selected. Audio
        // has no such row.
        if (type == CustomTrackType::Caption)
            addRow("Subtitles off", std::ranges::none_of(listed, &MediaTrack::IsSelected), type, std::nullopt);
        // Named tracks use up a number too, so an unnamed track that follows one named track is
        // "Subtitle track 2".
        for (int number = 1; const MediaTrack& track : listed) {
            addRow(track.Label.isEmpty() ? unnamed.arg(number) : track.Label, track.IsSelected, type, track.Id);
            ++number;
        }
    };
    // The menu is used again at each opening, so the rows of the last time have to go first.
    menu.Clear();
    addTracks(CustomTrackType::Caption, "Subtitles", "Subtitle track %1");
    menu.AddSeparator();
    if (OffersAudioTracks())
        addTracks(CustomTrackType::Audio, "Audio", "Audio track %1");
}

// The widths are scaled by the theme before they are compared. As the bar narrows, it loses the
// frame buttons first, then reset, tracks and speed, and after these the remaining time, the
// slider and the elapsed time. At a scaled 720, frame buttons and reset no longer fit, but tracks
// and speed do. Play, skip, volume and the menu button are not touched here.
int CustomMediaControls::Arrange(int availableWidth) {
    const auto fits = [&](int width) { return availableWidth >= Theme::Scaled(width); };
    previousFrame.Place(true, fits(800));
    nextFrame.Place(true, fits(800));
    Parts().Reset.Place(true, fits(740));
    Parts().Speed.Place(true, fits(700));
    tracks.Place(IsTrackSelectionAvailable(), fits(701));
    remaining->setVisible(fits(400));
    Parts().Progress->setVisible(fits(320));
    elapsed->setVisible(fits(260));
    return availableWidth;
}

void CustomMediaControls::UpdateState() {
    const VideoStatus& status = player.Status();
    // A failure of the whole video goes before one of the sound alone. With neither, the empty
    // text replaces an earlier message.
    ShowError(status.Failure          ? ErrorText(*status.Failure)
              : status.HasSoundFailed ? QStringLiteral("Error - failed to decode the sound.")
                                      : QString());
    // A failed sound does not disable the play button, since the picture can go on without it.
    Parts().PlayPause->setEnabled(!status.Failure);
    Parts().Progress->setEnabled(status.IsOpen);
    UpdateProgress();
    Q_EMIT SizeHintChanged(); // The tracks are known once it is open.
}

void CustomMediaControls::UpdateProgress() {
    const TimeSpan position = player.Status().Position;
    const TimeSpan duration = player.Status().Duration;
    // Without a known duration the progress is 0, which also avoids a division by zero.
    ShowProgress(duration > TimeSpan() ? position.TotalSeconds() / duration.TotalSeconds() : 0);
    // A position past the end would make the remaining time negative, so it is held at zero.
    for (const auto& [readout, time] :
         {std::pair{elapsed, position}, {remaining, std::max(TimeSpan(), duration - position)}})
        readout->SetText(ClockText(time), ClockText(time), "00:00:00");
}

// Brings the option controls in line with the store, whoever made the change. The handlers of this
// bar therefore write to the store and leave the icons and ticks to this method.
void CustomMediaControls::UpdateOptions() {
    const CustomMediaPlaybackOptions& chosen = options.Video();
    ShowOptions(chosen.PlaybackRate, !options.IsVideoAtDefaults());
    loop->setChecked(chosen.LoopMedia);
    skipAmount->SetValue(chosen.SkipAmount.TotalSeconds());
    skipBack->setText(SkipText(chosen.SkipAmount));
    skipForward->setText(SkipText(chosen.SkipAmount));

    const bool hasSound = !options.IsSoundDisabled();
    // Both volume buttons share the icon, which shows a speaker only if sound is enabled and not
    // muted.
    const Icon icon = hasSound && !chosen.IsMuted ? "volume-up"_icon : "volume-mute"_icon;
    volume->SetValue(chosen.Volume * 100);
    volumeButton->SetIcon(icon);
    volumeButton->setEnabled(hasSound);
    // The disabled button gives the reason in its description.
    volumeButton->SetDescription(hasSound ? "Volume" : "Sound is switched off in the settings");
    muteButton->SetIcon(icon);
    // The description names what a click will do, not the present state.
    muteButton->SetDescription(chosen.IsMuted ? "Unmute" : "Mute");
    Q_EMIT SizeHintChanged();
}

} // namespace Vistaloom
