// The transport bar of an animated image, or of an image of several pages. Interface thread.
#pragma once

#include "MediaPlayback/Bars/TransportBar.h"

namespace Vistaloom {

class EditableReadout;
class MainImageMultiFrameImagePlayerManager;
class MenuRow;
class PlaybackOptionsStore;
struct CustomMultiFrameImageControlOptions;

// Drives whichever source the player holds. The source is not stored here but fetched at each use,
// because it can change or be absent while the bar exists.
class CustomMultiFrameImageControls : public TransportBar {
    Q_OBJECT

public:
    CustomMultiFrameImageControls(MainImageMultiFrameImagePlayerManager& player, QWidget& parent);

    bool IsWaitingForPlay() const override;

private:
    void PlayFromButton() override;
    void SeekTo(double fraction) override;
    void Reset() override;
    void SetRate(double rate) override;
    void SetAsDefaults() override;
    int Arrange(int availableWidth) override;

    void AddOptionsToMenu();
    // Needs an option of type bool; the row flips it in the store.
    MenuRow* AddToggle(const QString& label, bool CustomMultiFrameImageControlOptions::* option);
    // The text is a frame number that counts from 1.
    void GoToTypedFrame(const QString& text);
    void UpdateProgress();
    void UpdateOptions();

    // Not owned through these references, so both have to live as long as the bar is used.
    MainImageMultiFrameImagePlayerManager& player;
    PlaybackOptionsStore& options;

    EditableReadout* currentFrame;
    MenuRow* loopMenu = nullptr;
    /// By the count that each stands for.
    std::vector<std::pair<int, MenuRow*>> loopRows;
    // Null until AddOptionsToMenu has run; afterwards UpdateOptions sets their ticks and
    // visibility.
    MenuRow* showProgressBar = nullptr;
    MenuRow* showIndexWhenPlaying = nullptr;
    MenuRow* showRawFrames = nullptr;
};

} // namespace Vistaloom
