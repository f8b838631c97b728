/*
 * Keeps one histogram current for a widget and paints it according to three flags. A request goes
 * from EnsureHistogram to Update, which records it in needsUpdating, waits for the lock, tries the
 * cache and, if that has nothing, waits out the interval and computes. Fetch stores the result and
 * DrawIfNeeded copies histogram, channel, scale and theme into the drawn fields, from which
 * paintEvent draws. SetFlags derives the visible State from the flags and announces its changes.
 */
#include "PanelCommonComponents/HistogramStrip.h"

#include "Foundation/AhslColor.h"
#include "Platform/Delay.h"
#include "Theme/Theme.h"

#include <QEvent>
#include <QPainter>

namespace Vistaloom {

HistogramStrip::HistogramStrip(std::function<std::optional<HistogramStripRequest>()> source, QWidget* parent)
    : QWidget(parent), source(std::move(source)), unavailableText("No histogram for this image") {
    setAccessibleName("Histogram");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

HistogramStrip::~HistogramStrip() {
    // `cancel` holds a value only while Update computes, so this stops a computation whose result
    // has nowhere to go.
    if (cancel)
        cancel->Cancel();
}

QSize HistogramStrip::sizeHint() const {
    return {200, 96};
}

void HistogramStrip::SetActive(bool active) {
    if (std::exchange(isActive, active) == active)
        return;
    if (active) {
        // A fetch that ended after the closing left its result undrawn. DrawIfNeeded would find
        // nothing new in it, so the repaint has to come from here.
        if (std::exchange(drawOnActive, false))
            update();
        // Requests made while inactive were dropped, so opening makes one itself, after isActive
        // is set.
        EnsureHistogram(false);
    }
}

void HistogramStrip::SetLogScale(bool logScale) {
    // The fetch may bring the same histogram back; DrawIfNeeded still repaints, because
    // drawnLogScale differs.
    if (std::exchange(isLogScale, logScale) != logScale)
        EnsureHistogram(false);
}

void HistogramStrip::SetUnavailableText(const QString& text) {
    unavailableText = text;
    update();
}

HistogramStrip::State HistogramStrip::CurrentState() const {
    // Flags can be set together, and the first match wins: with showHistogram and showLoading both
    // true the state is Loading, and Shown returns once loading ends.
    if (showUnavailable)
        return State::Unavailable;
    if (showLoading)
        return State::Loading;
    return showHistogram ? State::Shown : State::Blank;
}

void HistogramStrip::SetAppearance(Appearance value) {
    appearance = value;
    update();
}

namespace {

Color ChannelColor(std::optional<ImageHistogramChannel> channel) {
    Color base = Colors::White;
    switch (channel.value_or(ImageHistogramChannel::Value)) {
    case ImageHistogramChannel::Red: base = Color::FromRgb(0xff0000); break;
    case ImageHistogramChannel::Green: base = Color::FromRgb(0x00ff00); break;
    case ImageHistogramChannel::Blue: base = Color::FromRgb(0x0000ff); break;
    case ImageHistogramChannel::Alpha: base = Color::FromRgb(0xc8c8c8); break;
    default: break;
    }
    return base;
}

} // namespace

QColor HistogramStrip::GetHistogramColor(std::optional<ImageHistogramChannel> channel, bool isDarkTheme) {
    AhslColor hsl = AhslColor::FromColor(ChannelColor(channel));
    // Only the lightness is replaced: full red turns pale pink at 0.9 and dark red at 0.2. White
    // and the alpha grey differ in lightness alone, so they come out the same.
    hsl.L = isDarkTheme ? 0.9 : 0.2;
    return QColor::fromRgba(hsl.ToColor().ToArgb());
}

QColor HistogramStrip::GetBackdropColor(std::optional<ImageHistogramChannel> channel, bool isDarkTheme) {
    AhslColor hsl = AhslColor::FromColor(ChannelColor(channel));
    hsl.S *= 0.1;
    hsl.L = isDarkTheme ? 0.3 : 0.8;
    return QColor::fromRgba(hsl.ToColor().ToArgb());
}

void HistogramStrip::EnsureHistogram(bool cancelExisting) {
    // needsUpdating means that a request has yet to start its fetch. It will read the source only
    // then, so a second one would add nothing.
    if (!isActive || needsUpdating)
        return;
    Update(cancelExisting);
}

Task<> HistogramStrip::Update(bool cancelExisting) {
    needsUpdating = true;
    SetFlags({}, true, false);
    if (cancelExisting && cancel)
        cancel->Cancel();
    const CustomDeferral held = co_await lock.LockAsync();
    if (!needsUpdating) // an earlier fetch served this request
        co_return;
    // Cleared before the source is read, so that a request made during the computation sets it
    // again and gets a fetch of its own.
    needsUpdating = false;
    if (!co_await Fetch(true)) {
        if (lastComputed) {
            // With the last computation 200 ms ago the wait is 300 ms; after 700 ms it is -200,
            // and there is no delay.
            const auto wait = MinComputeHistogramInterval - std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                std::chrono::steady_clock::now() - *lastComputed);
            if (wait.count() > 0)
                co_await Delay(wait);
        }
        // Also serves the requests that came during the wait.
        needsUpdating = false;
        // Made anew for each computation, so an earlier cancellation does not carry over, and only
        // after the wait, which therefore cannot be cancelled.
        cancel.emplace();
        co_await Fetch(false);
        cancel.reset();
    }
    // Loading stays on if another request came during the computation and now waits for the lock.
    SetFlags({}, needsUpdating, {});
}

Task<bool> HistogramStrip::Fetch(bool useCacheOnly) {
    // Asked on every call, so the computation uses what is current after the wait, not what the
    // cache was searched for.
    const std::optional<HistogramStripRequest> wanted = source ? source() : std::nullopt;
    if (!wanted || !wanted->Manager) {
        if (cancel)
            cancel->Cancel();
        cachedHistogram = nullptr;
        HideHistogram();
        co_return true;
    }
    ImageHistogramComputeResultPtr result;
    // Without a frame the result stays null and even the cache-only call returns true, so Update
    // computes nothing.
    if (wanted->Request.Frame) {
        if (useCacheOnly) {
            result = wanted->Manager->GetCachedHistogramForImage(wanted->Request, cachedHistogram);
            if (!result)
                co_return false;
        } else {
            const CancellationToken token = cancel ? cancel->Token() : CancellationToken();
            result = co_await wanted->Manager->ComputeHistogramForImage(wanted->Request, cachedHistogram, token);
            // Getting the same pointer back does not count as a computation and leaves the
            // interval as it was.
            if (result != cachedHistogram)
                lastComputed = std::chrono::steady_clock::now();
        }
    }
    cachedHistogram = result;
    // After a cancellation the result is stored but not drawn; the earlier picture stays for the
    // next request to replace.
    if (!cancel || !cancel->IsCancellationRequested())
        DrawIfNeeded();
    co_return true;
}

bool HistogramStrip::IsDarkTheme() const {
    return Theme::IsDark(palette());
}

void HistogramStrip::DrawIfNeeded() {
    const bool isDark = IsDarkTheme();
    const ComputeHistogramResultPtr histogram = cachedHistogram ? cachedHistogram->Histogram : nullptr;
    if (histogram == drawnHistogram && isLogScale == drawnLogScale && isDark == drawnIsDark)
        return;
    drawnHistogram = histogram;
    drawnChannel = cachedHistogram ? std::make_optional(cachedHistogram->CacheKey.Channel) : std::nullopt;
    drawnLogScale = isLogScale;
    drawnIsDark = isDark;
    if (!histogram)
        return HideHistogram();
    // Update still has showLoading set here, so the state becomes Shown only with its last
    // SetFlags call.
    SetFlags(true, {}, false);
    if (isActive)
        update();
    else
        drawOnActive = true;
}

// Puts the drawn fields back to their initial values before SetFlags, so that a listener to
// StateChanged finds them already reset.
void HistogramStrip::HideHistogram() {
    drawnHistogram = nullptr;
    drawnChannel.reset();
    drawnLogScale = false;
    drawnIsDark = true;
    drawOnActive = false;
    SetFlags(false, false, true);
}

// An absent argument leaves its flag alone. A flag can change without a signal when a stronger one
// hides it.
void HistogramStrip::SetFlags(std::optional<bool> shown, std::optional<bool> loading, std::optional<bool> unavailable) {
    const State before = CurrentState();
    showHistogram = shown.value_or(showHistogram);
    showLoading = loading.value_or(showLoading);
    showUnavailable = unavailable.value_or(showUnavailable);
    if (CurrentState() != before) {
        update();
        Q_EMIT StateChanged();
    }
}

void HistogramStrip::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        EnsureHistogram(false);
}

void HistogramStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ThemeColors& colors = Theme::Colors(*this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (appearance == Appearance::Backdrop) {
        // Shown implies a drawnHistogram that is not null: the flag is set only with one, and
        // HideHistogram clears both.
        if (CurrentState() == State::Shown && isActive)
            ImageHistogramHelper::DrawHistogram(painter, drawnHistogram.get(), drawnLogScale, QRectF(rect()),
                                                GetBackdropColor(drawnChannel, drawnIsDark));
        return;
    }
    painter.setPen(QPen(colors.Line, 1));
    painter.setBrush(colors.Field);
    // The half pixel puts the centre of the one-pixel pen on pixel centres, which keeps the
    // antialiased line sharp.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    const QRectF inner = QRectF(rect()).adjusted(4, 4, -4, -4);
    switch (CurrentState()) {
    case State::Shown:
        if (!isActive)
            return;
        ImageHistogramHelper::DrawHistogram(painter, drawnHistogram.get(), drawnLogScale, inner,
                                            GetHistogramColor(drawnChannel, drawnIsDark));
        break;
    case State::Loading:
    case State::Unavailable:
        painter.setPen(colors.QuietText);
        painter.setFont(Theme::Font(TextRole::Quiet));
        painter.drawText(inner, Qt::AlignCenter | Qt::TextWordWrap,
                         CurrentState() == State::Loading ? QStringLiteral("Loading…") : unavailableText);
        break;
    case State::Blank: break;
    }
}

} // namespace Vistaloom
