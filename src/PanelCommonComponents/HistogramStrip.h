// The histogram of the shown image, as the inspector and the curve and level editors show it: fetched from the
// window's histogram manager, its cache first, one fetch at a time, with bursts of requests folded into one and
// computations at least 500 ms apart; then drawn in the channel's colour for the theme. It shows the histogram, a
// loading text or an unavailable text. Interface thread.
#pragma once

#include "Imaging/Histograms/ImageHistogramManager.h"
#include "Platform/AsyncLock.h"

#include <QWidget>

#include <chrono>

namespace Vistaloom {

/// What to count, and the manager that counts it.
struct HistogramStripRequest {
    ImageHistogramManagerPtr Manager;
    /// Without a frame (a playing animation) there is no histogram.
    ImageHistogramRequest Request;
};

class HistogramStrip : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds MinComputeHistogramInterval{500};

    enum class State { Blank, Loading, Shown, Unavailable };
    /// A strip of its own, framed and with its texts; or a backdrop behind other drawing, faint and without texts.
    enum class Appearance { Strip, Backdrop };

    /// `source` gives nothing for a medium that has no histogram.
    explicit HistogramStrip(std::function<std::optional<HistogramStripRequest>()> source, QWidget* parent = nullptr);
    ~HistogramStrip() override;

    /// Nothing is fetched or drawn while the strip's panel is closed. Opening draws what was asked for meanwhile.
    void SetActive(bool active);
    bool IsLogScale() const { return isLogScale; }
    void SetLogScale(bool logScale);
    void SetUnavailableText(const QString& text);
    void SetAppearance(Appearance value);

    /// Brings the histogram up to date, later; `cancelExisting` when the one being computed is out of date.
    void EnsureHistogram(bool cancelExisting);
    State CurrentState() const;
    const ImageHistogramComputeResultPtr& CachedHistogram() const { return cachedHistogram; }

    /// The channel's colour, light on a dark theme and dark on a light one.
    static QColor GetHistogramColor(std::optional<ImageHistogramChannel> channel, bool isDarkTheme);
    /// The same, nearly grey and dimmer, to lie behind other lines.
    static QColor GetBackdropColor(std::optional<ImageHistogramChannel> channel, bool isDarkTheme);

    QSize sizeHint() const override;

Q_SIGNALS:
    void StateChanged();

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* event) override;

private:
    Task<> Update(bool cancelExisting);
    /// False only for a cache-only fetch that found nothing.
    Task<bool> Fetch(bool useCacheOnly);
    void DrawIfNeeded();
    void HideHistogram();
    void SetFlags(std::optional<bool> shown, std::optional<bool> loading, std::optional<bool> unavailable);
    bool IsDarkTheme() const;

    std::function<std::optional<HistogramStripRequest>()> source;
    bool isActive = false;
    bool isLogScale = false;
    Appearance appearance = Appearance::Strip;
    QString unavailableText;
    AsyncLock lock;
    bool needsUpdating = false;
    std::optional<BasicCancellationObject> cancel;
    std::optional<std::chrono::steady_clock::time_point> lastComputed;
    ImageHistogramComputeResultPtr cachedHistogram;
    // What is drawn, or about to be.
    ComputeHistogramResultPtr drawnHistogram;
    std::optional<ImageHistogramChannel> drawnChannel;
    bool drawnLogScale = false;
    bool drawnIsDark = true;
    bool drawOnActive = false;
    bool showHistogram = false, showLoading = false, showUnavailable = false;
};

} // namespace Vistaloom
