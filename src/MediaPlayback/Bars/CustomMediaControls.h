// The transport bar of a video. Interface thread.
#pragma once

#include "MediaPlayback/Bars/TransportBar.h"
#include "Platform/TimeSpan.h"

namespace Vistaloom {

class EditableReadout;
class MainImageMediaPlayerManager;
class MediaPlayer;
class MenuRow;
class NumberBox;
class PlaybackOptionsStore;

// Forwards each action to the player, its manager or the options store, and refreshes from their
// signals. It refers to all three without owning them through these members, so they have to live
// as long as the bar is used.
class CustomMediaControls : public TransportBar {
    Q_OBJECT

public:
    CustomMediaControls(MainImageMediaPlayerManager& manager, QWidget& parent);

    bool IsWaitingForPlay() const override;

private:
    // Private overrides, reached from outside through the virtual functions of TransportBar.
    void PlayFromButton() override;
    void SeekTo(double fraction) override;
    void Reset() override;
    void SetRate(double rate) override;
    void SetAsDefaults() override;
    int Arrange(int availableWidth) override;

    ReadoutButton* MakeSkipButton(Icon icon, const QString& description, bool forward);
    void MakeVolumeControls();
    void MakeTrackControls();
    void AddOptionsToMenu();
    // With `fromEnd`, the time is what should remain.
    void SeekToTypedTime(const QString& text, bool fromEnd);
    bool OffersAudioTracks() const;
    bool IsTrackSelectionAvailable() const;
    void FillTrackMenu(FlyoutMenu& menu);

    void UpdateState();
    void UpdateProgress();
    void UpdateOptions();

    MainImageMediaPlayerManager& manager;
    // Taken from the manager once, in the constructor. A reference cannot be rebound, so the bar
    // uses the same player and options throughout.
    MediaPlayer& player;
    PlaybackOptionsStore& options;

    EditableReadout* elapsed;
    EditableReadout* remaining;
    ReadoutButton* skipBack;
    ReadoutButton* skipForward;
    // The pointers that start as null are set while the constructor runs, before the first
    // UpdateOptions.
    IconButton* volumeButton = nullptr;
    IconButton* muteButton = nullptr;
    CustomSlider* volume = nullptr;
    Movable previousFrame;
    Movable nextFrame;
    Movable tracks;
    MenuRow* loop = nullptr;
    NumberBox* skipAmount = nullptr;
};

} // namespace Vistaloom
