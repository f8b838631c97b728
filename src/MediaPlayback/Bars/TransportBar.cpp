/*
 * Builds the controls that the derived bars share, turns clicks and drags into calls of their
 * virtual methods, and fades the whole card in and out. The base constructor makes the parts, the
 * derived bar puts them into a row, and Finish then sets the layout. SetShown records the wanted
 * state at once, the animation moves the opacity towards it, and EndFade settles both opacity and
 * visibility. A change in size is only announced by SizeHintChanged; the bar moves when PlaceIn is
 * called in answer.
 */
#include "MediaPlayback/Bars/TransportBar.h"

#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/Flyouts/WindowLayer.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Sliders/CustomSlider.h"
#include "MediaPlayback/Bars/PlaybackSpeedControl.h"
#include "MediaPlayback/Bars/Readouts.h"
#include "MediaPlayback/Players/MainImagePlayer.h"
#include "Settings/Model/VideoSettings.h"
#include "Theme/Painting.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>

namespace Vistaloom {

// A control that is offered appears in exactly one place: with fitsOnBar the button shows, without
// it the menu entry. One that is not offered appears in neither.
void TransportBar::Movable::Place(bool isOffered, bool fitsOnBar) const {
    Button->setVisible(isOffered && fitsOnBar);
    MenuEntry->setVisible(isOffered && !fitsOnBar);
}

TransportBar::TransportBar(MainImagePlayer& player, QWidget& parent)
    : QWidget(&parent), player(player), error(new Label({}, TextRole::Error)), opacity(new QGraphicsOpacityEffect) {
    hide();
    setCursor(Qt::ArrowCursor);
    opacity->setOpacity(0);
    // The effect is on only during a fade, so that a bar at rest is drawn directly and not through
    // an offscreen image.
    opacity->setEnabled(false);
    setGraphicsEffect(opacity);
    fade.setDuration(200);
    connect(&fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { opacity->setOpacity(value.toDouble()); });
    connect(&fade, &QVariantAnimation::finished, this, &TransportBar::EndFade);
    error->setAlignment(Qt::AlignCenter);

    parts.PlayPause = MakeButton("play-fill"_icon, "Play", [this] {
        if (this->player.IsUnpaused())
            return this->player.Pause();
        // Comes before the player is started, because TransportBarManager answers by letting the
        // bar go. A failure reported while starting can then still bring the bar back.
        Q_EMIT PlayClicked();
        PlayFromButton();
    });
    connect(&player, &MainImagePlayer::StateChanged, this, &TransportBar::UpdatePlayButton);
    // Typed text is dropped here, not applied, since it was meant for the source that has just
    // been replaced.
    connect(&player, &MainImagePlayer::SourceChanged, this, [this] {
        for (EditableReadout* readout : findChildren<EditableReadout*>())
            readout->CancelEditing();
        ShowError({});
        UpdatePlayButton();
    });

    parts.Progress = new CustomSlider;
    parts.Progress->setAccessibleName("Position");
    // A click on the slider leaves the focus where it was, so the bar does not count as in use
    // once the drag is over.
    parts.Progress->setFocusPolicy(Qt::TabFocus);
    parts.Progress->SetRange(0, 100);
    connect(parts.Progress, &DragControl::DragStarted, this, [this] { dragHold = this->player.Hold(); });
    connect(parts.Progress, &DragControl::DragEnded, this, [this] { dragHold.Dispose(); });
    connect(parts.Progress, &CustomSlider::ValueEdited, this, [this](double value) {
        // The slider runs from 0 to 100 and SeekTo from 0 to 1, so 37.5 seeks to 0.375.
        if (this->player.HasSource())
            SeekTo(value / 100);
    });

    parts.PreviousFrame =
        MakeButton("chevron-bar-left"_icon, "Previous frame", [this] { this->player.StepFrame(false); });
    parts.NextFrame = MakeButton("chevron-bar-right"_icon, "Next frame", [this] { this->player.StepFrame(true); });
    parts.PreviousFrame->setAutoRepeat(true);
    parts.NextFrame->setAutoRepeat(true);

    parts.Menu = new FlyoutMenu;
    CustomFlyout* menuFlyout = parts.Menu->MakeFlyout(this);
    parts.More =
        MakeButton("three-dots"_icon, "More playback options", [=, this] { ShowFlyout(*menuFlyout, *parts.More); });
    // Reset is pure virtual in this class, so it can be called from a click, when the derived bar
    // is complete, but not from this constructor.
    parts.Reset = {MakeButton("skip-start"_icon, "Back to the start", [this] { Reset(); }),
                   parts.Menu->AddCommand("skip-start"_icon, "Back to the start", [this] { Reset(); })};
    // Needs parts.Menu, to which it adds an entry.
    MakeSpeedControls();
}

void TransportBar::MakeSpeedControls() {
    speed = new PlaybackSpeedControl;
    connect(speed, &PlaybackSpeedControl::RateEdited, this, [this](double rate) { SetRate(rate); });
    // The flyout is made once, here, and both copies of the lambda share it. The lambda reads
    // speedButton when it runs, so it may be written before the button exists.
    const auto show = [this, flyout = new CustomFlyout(speed, this)] { ShowFlyout(*flyout, *speedButton); };
    speedButton = new ReadoutButton({}, "Playback speed");
    // As wide at every rate, so that the buttons beside it stay in place as the rate changes.
    speedButton->SetWidestText(PlaybackSpeedControl::RateText(VideoSettings::MinPlaybackRate));
    connect(speedButton, &QAbstractButton::clicked, this, show);
    parts.Speed = {speedButton, parts.Menu->AddCommand("speedometer2"_icon, "Playback speed", show)};
}

// To be called once, after the derived bar has added its own menu entries, since the ones added
// here are to stand last.
void TransportBar::Finish(QHBoxLayout* row) {
    setAsDefaults =
        parts.Menu->AddCommand("bookmark-check"_icon, "Make these options the default", [this] { SetAsDefaults(); });
    parts.Menu->AddSeparator();
    const auto addShowOrHide = [this](Icon icon, const QString& label, bool shown) {
        parts.Menu->AddCommand(icon, label, [this, shown] { Q_EMIT ExplicitlyShownOrHidden(shown); });
    };
    addShowOrHide("pin-angle"_icon, "Keep the controls shown", true);
    addShowOrHide("eye-slash"_icon, "Hide the controls", false);

    row->setSpacing(Theme::Spacing / 2);
    QVBoxLayout* column = Column({error, row});
    column->setContentsMargins(QMargins() + Theme::Spacing);
    column->setSizeConstraint(QLayout::SetNoConstraint);
    setLayout(column);
    error->hide();
    UpdatePlayButton();
}

IconButton* TransportBar::MakeButton(Icon icon, const QString& description, std::function<void()> action) {
    auto* button = new IconButton(icon, description);
    connect(button, &QAbstractButton::clicked, this, std::move(action));
    return button;
}

void TransportBar::ShowFlyout(CustomFlyout& flyout, QWidget& button) const {
    flyout.SetPlacement(FlyoutPlacement::Top);
    // isHidden tells what Movable::Place did to the button itself, whether or not the bar around
    // it is visible.
    flyout.ShowAt(button.isHidden() ? *parts.More : button);
}

void TransportBar::ShowProgress(double fraction) {
    // Playback must not pull the handle away from the pointer that drags it.
    if (!parts.Progress->IsDragging())
        parts.Progress->SetValue(fraction * 100);
}

void TransportBar::ShowOptions(double rate, bool canSetAsDefaults) {
    speed->SetRate(rate);
    speedButton->setText(PlaybackSpeedControl::RateText(rate));
    setAsDefaults->setVisible(canSetAsDefaults);
}

bool TransportBar::TellsError() const {
    return !error->text().isEmpty();
}

void TransportBar::ShowError(const QString& text) {
    if (error->text() == text)
        return;
    error->SetTextOrHide(text);
    Q_EMIT SizeHintChanged();
}

void TransportBar::UpdatePlayButton() {
    // A drag holds the player, and the icon must not flicker with what that does to its state.
    if (parts.Progress->IsDragging())
        return;
    parts.PlayPause->SetIcon(player.IsUnpaused() ? "pause-fill"_icon : "play-fill"_icon);
    parts.PlayPause->SetDescription(player.IsUnpaused() ? "Pause" : "Play");
}

void TransportBar::SetShown(bool shown, bool immediate) {
    // Asking again for the same state leaves a running fade alone, unless it is to be immediate: a
    // fade-in at 0.4 then jumps to 1.
    if (std::exchange(isShown, shown) == shown && !immediate)
        return;
    if (!shown) {
        // Text still being typed is applied before the bar goes.
        for (EditableReadout* readout : findChildren<EditableReadout*>())
            readout->CloseBox();
    }
    fade.stop();
    if (immediate)
        return EndFade();
    // Starts from the present opacity, so that a fade-out turned round at 0.6 rises from 0.6
    // without a jump.
    const double from = opacity->opacity();
    fade.setKeyValues({{0, from}, {1, shown ? 1.0 : 0.0}});
    // Enabled before the bar becomes visible, or its first frame could flash at full strength.
    opacity->setEnabled(true);
    SetInView(true);
    fade.start();
}

void TransportBar::EndFade() {
    opacity->setEnabled(false);
    // Relies on isShown and not on the animation's end value, because SetShown also calls this
    // without any animation.
    opacity->setOpacity(isShown ? 1 : 0);
    SetInView(isShown);
}

void TransportBar::SetInView(bool inView) {
    if (IsInView() == inView)
        return;
    setVisible(inView);
    Q_EMIT InViewChanged();
}

bool TransportBar::IsInUse() const {
    // The window's focus widget, unlike the application's, still counts while another window is
    // active.
    return parts.Progress->IsDragging() || IsWithin(window()->focusWidget(), *this) ||
           std::ranges::any_of(findChildren<CustomFlyout*>(), &CustomFlyout::IsOpen);
}

void TransportBar::PlaceIn(QRect area) {
    // Arrange goes first: it settles which controls show and how wide the bar is, and the height
    // is measured at that width.
    const int width = Arrange(area.width());
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    // Centred: in an area 800 wide from x 10, a bar of 600 starts at 110. QRect::bottom is the
    // last row inside, hence the 1: with a bottom of 499, a bar of 60 starts at 440 and ends on
    // row 499.
    setGeometry(area.left() + (area.width() - width) / 2, area.bottom() + 1 - height, width, height);
}

bool TransportBar::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
        event->accept(); // These are not meant for the picture beneath.
        return true;
    // Qt posts this when something in the layout has changed its size or visibility.
    case QEvent::LayoutRequest: Q_EMIT SizeHintChanged(); break;
    default: break;
    }
    return QWidget::event(event);
}

void TransportBar::paintEvent(QPaintEvent*) {
    const ThemeColors& colors = Theme::Colors(*this);
    QPainter painter(this);
    PaintBox(painter, rect(), Theme::FlyoutRadius, colors.Panel, colors.Line);
}

} // namespace Vistaloom
