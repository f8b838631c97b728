// Decides what the caption of a window's current image says, and when it comes and goes. Interface thread.
#pragma once

#include "Settings/Model/CaptionSettings.h"

#include <QTimer>

namespace Vistaloom {

class CombinedWorkspace;
class MainImagePlayback;
struct SessionSettings;

class MainViewCaptionRules : public QObject {
    Q_OBJECT

public:
    /// For as long as that image is the current one.
    MainViewCaptionRules(CombinedWorkspace& workspace, MainImagePlayback& playback);

    /// Shows the caption as for a new medium.
    void Restart();
    void HandlePlayStateChanged();

private:
    /// Tells whether there is a caption for the current file.
    bool UpdateText();
    void HandleSettingsChanged(const SessionSettings& previous);
    void Toggle(std::optional<bool> show);
    void Show(bool immediate);
    void Hide(bool immediate);
    void FadeAfter(double seconds, bool fadesIn);

    bool AreWanted() const;
    bool AreHiddenForMedium() const;
    /// Nothing for a still image.
    std::optional<HideCaptionOption> HideOption(const SessionSettings& settings) const;

    CombinedWorkspace& workspace;
    MainImagePlayback& playback;
    QTimer fadeTimer;
    bool isFadeInDue = false;
};

} // namespace Vistaloom
