// Decides when one transport bar of a MainImage is shown, by the pointer, taps, a timer and commands, and keeps it in
// its place. The bar is made when its player first has a source. Interface thread.
#pragma once

#include "Platform/CustomDeferral.h"
#include "Settings/Model/VideoSettings.h"

#include <QElapsedTimer>
#include <QPointF>
#include <QTimer>

namespace Vistaloom {

class CombinedWorkspace;
class MainImage;
class MainImagePlayer;
class TransportBar;

/// What tells the manager of a video's bar from that of an animation's.
struct TransportBarPolicy {
    std::function<TransportBar*()> MakeBar;
    std::function<ShowMediaControlsOption()> ShowOption;
};

class TransportBarManager : public QObject {
    Q_OBJECT

public:
    TransportBarManager(CombinedWorkspace& workspace, MainImage& image, MainImagePlayer& player,
                        TransportBarPolicy policy);
    ~TransportBarManager() override;

    bool AreMediaControlsShown() const;
    /// Shown, or still fading out: the bar covers the image's bottom until it has gone.
    bool AreMediaControlsInView() const;
    /// What the bar takes of the image's bottom whenever it is shown; 0 if it never is.
    double CurrentMediaControlsHeight() const;
    /// Where the bar lies in the image while it is shown; empty while it is hidden.
    QRect ShownMediaControlsArea() const;
    /// Where the bar lies in the image whenever it is shown, shown or not; empty if it never is.
    QRect MediaControlsPlace() const;

    /// An absent `show` toggles. With `remember`, the pointer and the timer do not undo it.
    void ToggleMediaControls(std::optional<bool> show, bool remember);
    void HandleTap(QPointF position);

Q_SIGNALS:
    void CurrentMediaControlsHeightChanged();
    void MediaControlsShownChanged();
    void MediaControlsInViewChanged();
    void MediaControlsPlaceChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeBar();
    void HandleSourceChanged();
    void HandleStateChanged();
    void HandleSettingsChanged();
    void HandlePointerMoved(QPointF position);
    void HandleTick();
    void Show(bool shown, bool immediate = true);
    void ShowAsAtFirst();
    void Place();
    void UpdateTimer();

    bool IsActive() const;
    bool IsBlocked() const;
    bool FollowsPointer() const;
    bool FollowsTaps() const;
    /// Anywhere, unless the option asks for the bottom edge.
    bool IsInReach(QPointF position) const;

    CombinedWorkspace& workspace;
    MainImage& image;
    MainImagePlayer& player;
    const TransportBarPolicy policy;
    ShowMediaControlsOption option;

    std::unique_ptr<TransportBar> bar;
    /// The user's own choice to have it shown or hidden, which holds until the next source or tap.
    std::optional<bool> explicitlyShown;
    /// The image is on its way out.
    bool isWithdrawn = false;
    double announcedHeight = 0;
    QRect announcedPlace;

    QTimer hideTimer;
    std::optional<QPointF> lastPointerPoint;
    QElapsedTimer sinceMove;
    QElapsedTimer sinceTap;
    bool isLastInteractionMouse = true;
    /// Held while the pointer is over the bar.
    std::vector<CustomDeferral> pointerBlocks;
};

} // namespace Vistaloom
