// What the bars of videos and of animated images share: the card, its fading, play, the slider, frame steps, speed,
// reset and the menu. A bar never decides when it is shown; see TransportBarManager. Interface thread.
#pragma once

#include "Platform/CustomDeferral.h"
#include "Theme/Icon.h"

#include <QVariantAnimation>
#include <QWidget>

class QGraphicsOpacityEffect;
class QHBoxLayout;

namespace Vistaloom {

class CustomFlyout;
class CustomSlider;
class FlyoutMenu;
class IconButton;
class Label;
class MainImagePlayer;
class PlaybackSpeedControl;
class ReadoutButton;

class TransportBar : public QWidget {
    Q_OBJECT

public:
    /// True from the start of fading in to the start of fading out.
    bool IsShown() const { return isShown; }
    /// True from the start of fading in to the end of fading out: while it covers what lies beneath it.
    bool IsInView() const { return !isHidden(); }
    /// Whether its line above the buttons tells of something that went wrong.
    bool TellsError() const;
    void SetShown(bool shown, bool immediate);
    /// The user is in the middle of something: a drag, typing, or one of its flyouts.
    bool IsInUse() const;
    /// Whether the bar stays until the pointer or a key has it go, because it is all that tells how to start.
    virtual bool IsWaitingForPlay() const = 0;
    /// Takes its place at the bottom of `area`.
    void PlaceIn(QRect area);

Q_SIGNALS:
    void PlayClicked();
    /// From its menu.
    void ExplicitlyShownOrHidden(bool shown);
    /// It needs placing again.
    void SizeHintChanged();
    void InViewChanged();

protected:
    TransportBar(MainImagePlayer& player, QWidget& parent);

    /// A control that moves into the menu when the bar is narrow.
    struct Movable {
        QWidget* Button = nullptr;
        QWidget* MenuEntry = nullptr;

        void Place(bool isOffered, bool fitsOnBar) const;
    };

    /// The shared controls, for the derived bar to put in its row.
    struct SharedParts {
        IconButton* PlayPause;
        CustomSlider* Progress;
        IconButton* PreviousFrame;
        IconButton* NextFrame;
        Movable Reset;
        Movable Speed;
        IconButton* More;
        /// Holds the entries of Reset and Speed so far.
        FlyoutMenu* Menu;
    };

    virtual void PlayFromButton() = 0;
    /// From 0 to 1.
    virtual void SeekTo(double fraction) = 0;
    virtual void Reset() = 0;
    virtual void SetRate(double rate) = 0;
    virtual void SetAsDefaults() = 0;
    /// Shows the controls that there is room for, and returns how wide the bar is to be.
    virtual int Arrange(int availableWidth) = 0;

    const SharedParts& Parts() const { return parts; }
    /// Ends the construction. The menu gets its last entries.
    void Finish(QHBoxLayout* row);
    IconButton* MakeButton(Icon icon, const QString& description, std::function<void()> action);
    /// Above the button, or above the menu's when the button has moved there.
    void ShowFlyout(CustomFlyout& flyout, QWidget& button) const;
    void ShowProgress(double fraction);
    void ShowOptions(double rate, bool canSetAsDefaults);
    /// Empty for none.
    void ShowError(const QString& text);

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    void MakeSpeedControls();
    void UpdatePlayButton();
    void EndFade();
    void SetInView(bool inView);

    MainImagePlayer& player;
    SharedParts parts{};
    Label* error;
    ReadoutButton* speedButton = nullptr;
    PlaybackSpeedControl* speed = nullptr;
    QWidget* setAsDefaults = nullptr;
    CustomDeferral dragHold;

    bool isShown = false;
    QGraphicsOpacityEffect* opacity;
    QVariantAnimation fade;
};

} // namespace Vistaloom
