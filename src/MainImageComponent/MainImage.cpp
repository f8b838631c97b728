/*
 * Holds the state, source and file of one medium and paints it in layers: the picture, from the
 * image's layer or the video's, then the caption. SetState passes the state on to the image layer,
 * settles whether an error message takes the picture's place, and then announces the change.
 * Layers report through Changed to HandleContentChanged, which repaints and tells others, also
 * when the visible rectangle has moved. While isPaintedElsewhere is set, the widget paints nothing
 * itself, and PaintContent draws the content for whoever calls it.
 */
#include "MainImageComponent/MainImage.h"

#include "CoreComponents/Layout/TabOrder.h"
#include "CoreComponents/ProgressRing.h"
#include "Foundation/MathHelperCore.h"
#include "MainImageComponent/MainImageCanvasBitmapManager.h"
#include "MainImageComponent/MediaLoadErrorMessageElement.h"
#include "MediaSources/CustomCanvasBitmapSource.h"
#include "MediaSources/CustomVideoSource.h"
#include "Platform/GeometryQt.h"
#include "Theme/Painting.h"
#include "Theme/Theme.h"

#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

namespace Vistaloom {

namespace {

constexpr int MinMessageWidthBesidePanels = 240;

/// A ring on a disc, so that it shows on any picture.
class LoadingGraphic : public QWidget {
public:
    explicit LoadingGraphic(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName("Loading");
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(QMargins() + Theme::CardMargin);
        box->addWidget(new ProgressRing);
        // The graphic keeps this size, since PlaceChildren centres it without resizing it.
        adjustSize();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        PaintBox(painter, rect(), width() / 2.0, Theme::Colors(*this).Card);
    }
};

} // namespace

MainImage::MainImage(IUIManager& ui, const PreparedViews* preparedViews, QWidget* parent)
    : QWidget(parent), ui(ui), image(new MainImageCanvasBitmapManager(preparedViews, this)) {
    setMouseTracking(true);
    connect(image, &MainImageLayer::Changed, this, &MainImage::HandleContentChanged);
}

void MainImage::SetState(const MainImageState& newState, CustomMediaSourcePtr newSource,
                         std::shared_ptr<CustomFile> newFile) {
    // Compared before the moves below, which replace the members and empty the arguments.
    const bool sourceChanged = newSource != source;
    const bool fileChanged = newFile != file;
    state = newState;
    // The source before lives until everybody has let go of it.
    const auto previousSource = std::exchange(source, std::move(newSource));
    file = std::move(newFile);
    // A failure belongs to the source it came from; kept, it would be shown for the next video as
    // well.
    if (sourceChanged)
        playerFailure.reset();

    // For a source of another kind the cast gives null, and the image layer is left without one.
    image->SetState(state, std::dynamic_pointer_cast<CustomImageSource>(source));
    if (!isVisible() || isPaintedElsewhere)
        image->DropStaleFrame();
    UpdateErrorMessage(sourceChanged || fileChanged);
    Q_EMIT StateChanged(sourceChanged, fileChanged);
    // A new state with the same source is passed on from here only if it has moved the visible
    // rectangle.
    if (sourceChanged || GetVisibleRectWithCaption() != announcedRect)
        HandleContentChanged();
}

bool MainImage::IsVideo() const {
    return qobject_cast<CustomVideoSource*>(source.get());
}

bool MainImage::IsAnimatedImage() const {
    const auto* canvas = qobject_cast<CustomCanvasBitmapSource*>(source.get());
    return canvas && canvas->IsAnimated();
}

bool MainImage::IsUpToDate() const {
    return image->IsUpToDate();
}

bool MainImage::IsShowingSource() const {
    return errorMessage || IsVideo() || image->IsShowingSource();
}

// Null for a video whose layer has not been set or has been destroyed, as the QPointer then clears
// itself. Callers have to check.
const MainImageLayer* MainImage::PictureLayer() const {
    return IsVideo() ? video.data() : image;
}

Rect MainImage::GetVisibleRect() const {
    return PictureLayer() ? PictureLayer()->Bounds() : Rect();
}

// With a message, its rectangle alone counts, since PaintContent then draws neither picture nor
// caption.
Rect MainImage::GetVisibleRectWithCaption() const {
    if (errorMessage)
        return FromQt(QRectF(errorMessage->geometry()));
    return MathHelperCore::UnionNonEmptyRects(caption ? caption->Bounds() : Rect(), GetVisibleRect());
}

Task<std::optional<RenderedColorResult>> MainImage::GetRenderedColor(const RenderedColorRequest& request) {
    return image->GetRenderedColor(request);
}

// The graphic is made when first needed and afterwards only shown and hidden.
void MainImage::SetLoadingGraphicVisible(bool isVisible) {
    if (isVisible && !loadingGraphic) {
        loadingGraphic = new LoadingGraphic(this);
        PlaceChildren();
    }
    if (loadingGraphic)
        loadingGraphic->setVisible(isVisible);
}

void MainImage::SetImageVisibleAreaMargin(QMarginsF margin) {
    if (std::exchange(visibleAreaMargin, margin) == margin)
        return;
    PlaceChildren();
    Q_EMIT ImageVisibleAreaMarginChanged();
}

void MainImage::SetPanelsOverRight(int width) {
    if (std::exchange(panelsOverRight, width) != width)
        PlaceChildren();
}

// The first options hold: a second call before LeaveBackgroundState changes nothing and emits
// nothing.
void MainImage::EnterBackgroundState(MainImageBackgroundState options) {
    if (backgroundState)
        return;
    backgroundState = options;
    Q_EMIT BackgroundStateChanged();
}

void MainImage::LeaveBackgroundState() {
    if (std::exchange(backgroundState, std::nullopt))
        Q_EMIT BackgroundStateChanged();
}

void MainImage::SetPlayerFailure(std::optional<CustomMediaFailedError> failure) {
    playerFailure = std::move(failure);
    UpdateErrorMessage(false);
}

void MainImage::PaintContent(QPainter& painter) {
    if (errorMessage) {
        // In its usual place the message is a child widget that paints itself. Elsewhere it is
        // hidden, so it has to be rendered here, at the position it has in this widget.
        if (isPaintedElsewhere)
            errorMessage->render(&painter, errorMessage->pos(), {}, QWidget::DrawChildren);
        return;
    }
    for (const MainImageLayer* layer : {PictureLayer(), static_cast<const MainImageLayer*>(caption)}) {
        if (layer)
            layer->Paint(painter);
    }
}

void MainImage::SetPaintedElsewhere(bool value) {
    isPaintedElsewhere = value;
    if (value)
        image->DropStaleFrame();
    // Otherwise the message would appear twice, here and where the content is painted.
    if (errorMessage)
        errorMessage->setVisible(!value);
    update();
}

void MainImage::paintEvent(QPaintEvent*) {
    if (isPaintedElsewhere)
        return;
    QPainter painter(this);
    PaintContent(painter);
}

void MainImage::SetLayer(QPointer<MainImageLayer>& place, MainImageLayer* layer) {
    // Without this, a replaced layer that lives on would still cause repaints. A destroyed one has
    // already left the pointer null.
    if (place)
        disconnect(place, &MainImageLayer::Changed, this, nullptr);
    place = layer;
    if (layer)
        connect(layer, &MainImageLayer::Changed, this, &MainImage::HandleContentChanged);
    HandleContentChanged();
}

void MainImage::HandleContentChanged() {
    if (!isPaintedElsewhere)
        update();
    Q_EMIT ContentChanged();
    // The new rectangle is stored before the signal goes out, so a slot that leads back here finds
    // it unchanged and does not set off the signal again.
    if (const Rect rect = GetVisibleRectWithCaption(); std::exchange(announcedRect, rect) != rect)
        Q_EMIT VisibleRectChanged();
}

// A message needs load information and either no source or a player's failure on a video. One that
// is showing stays if the new one is equal, unless replace is set; if none is showing and none is
// due, nothing happens.
void MainImage::UpdateErrorMessage(bool replace) {
    const auto failure = IsVideo() ? playerFailure : std::nullopt;
    const auto message =
        state.LoadInfo && (!source || failure) ? MediaLoadErrorMessage::For(*state.LoadInfo, failure) : std::nullopt;
    const bool wasShowing = errorMessage;
    if (wasShowing ? !replace && message == errorMessage->Message() : !message)
        return;

    if (errorMessage) {
        // Later, since its Retry button may be what led here.
        errorMessage->hide();
        // The member is cleared at once, so the rest of the class stops counting the old element,
        // although it lives until the event loop deletes it.
        std::exchange(errorMessage, nullptr)->deleteLater();
    }
    if (message) {
        errorMessage = new MediaLoadErrorMessageElement(*message, ui, this);
        connect(errorMessage, &MediaLoadErrorMessageElement::ReloadRequested, this, &MainImage::ReloadRequested);
        // Placed before it is shown, so that it does not appear at a default position first.
        PlaceChildren();
        errorMessage->setVisible(!isPaintedElsewhere);
        // It comes after the video's bar, which came with the video: Tab takes them as they lie on the screen, the
        // message in the middle first.
        PutTabStopsInScreenOrder(std::array<QWidget*, 1>{this});
    }
    HandleContentChanged();
    // One message replaced by another is no change here: both values are true.
    if (wasShowing != IsShowingErrorMessage())
        Q_EMIT IsShowingErrorMessageChanged();
}

void MainImage::PlaceChildren() {
    QRect free = rect() - visibleAreaMargin.toMargins() - (QMargins() + Theme::PanelMargin);
    // Beside the side panels that lie over the image, while that leaves a message room to be read.
    if (panelsOverRight > 0) {
        // The panels are measured from the window's right edge, which need not be this widget's,
        // so their left edge is translated into the widget's own coordinates.
        const int panelsLeft = mapFrom(window(), QPoint(window()->width() - panelsOverRight, 0)).x();
        QRect beside = free;
        // The right of a QRect is its last column inside. Panels that start at 900 with a margin
        // of 8 give 891, which leaves columns 892 to 899 free.
        beside.setRight(std::min(free.right(), panelsLeft - Theme::PanelMargin - 1));
        // If too little is left beside the panels, the children are centred in the whole free
        // area, even if the panels then cover part of them.
        if (beside.width() >= Theme::Scaled(MinMessageWidthBesidePanels))
            free = beside;
    }
    const auto center = [&](QWidget& child, QSize size) {
        child.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, free));
    };
    if (loadingGraphic)
        center(*loadingGraphic, loadingGraphic->size());
    if (errorMessage) {
        // The width is settled first, because the height follows from how the text wraps in it.
        const int width = std::min(Theme::Scaled(420), free.width());
        center(*errorMessage, {width, errorMessage->heightForWidth(width)});
    }
}

} // namespace Vistaloom
