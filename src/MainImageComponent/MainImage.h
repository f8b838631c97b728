// Shows one medium, or why it cannot be shown. It is transparent around the picture, and leaves the pointer to its
// parent. Images it draws itself; videos, captions and transport controls belong to a higher layer, which follows its
// signals and adds layers and child widgets. Interface thread.
#pragma once

#include "Imaging/Render/RenderedColor.h"
#include "MainImageComponent/MainImageState.h"
#include "MediaSources/CustomMediaSource.h"
#include "Platform/Task.h"

#include <QPointer>
#include <QWidget>

namespace Vistaloom {

class CustomFile;
class IUIManager;
class MainImageCanvasBitmapManager;
class MainImageLayer;
class MediaLoadErrorMessageElement;
class PreparedViews;

/// What becomes of the medium of an image that is on its way out.
struct MainImageBackgroundState {
    bool HideControls = true;
    bool MuteVideo = false;
    bool PauseMedia = false;
};

class MainImage : public QWidget {
    Q_OBJECT

public:
    /// `preparedViews` may be null.
    MainImage(IUIManager& ui, const PreparedViews* preparedViews, QWidget* parent);

    /// The source is null while there is none, and after a failure, of which the state tells.
    void SetState(const MainImageState& newState, CustomMediaSourcePtr newSource, std::shared_ptr<CustomFile> newFile);
    void Clear() { SetState({}, nullptr, nullptr); }
    const MainImageState& State() const { return state; }
    const CustomMediaSourcePtr& CurrentMediaSource() const { return source; }
    const std::shared_ptr<CustomFile>& CurrentFile() const { return file; }

    bool IsVideo() const;
    bool IsAnimatedImage() const;
    bool IsShowingErrorMessage() const { return errorMessage; }
    /// False while an image is still being rendered for the present state.
    bool IsUpToDate() const;
    /// Whether it shows the present source, or why it cannot, if maybe not yet in the present view.
    bool IsShowingSource() const;

    Rect GetVisibleRect() const;
    Rect GetVisibleRectWithCaption() const;
    /// Nothing unless an image is shown in the full render mode.
    Task<std::optional<RenderedColorResult>> GetRenderedColor(const RenderedColorRequest& request);

    void SetLoadingGraphicVisible(bool isVisible);

    /// What lies over the image's edges, such as the menu bar, and which controls and captions keep clear of.
    QMarginsF ImageVisibleAreaMargin() const { return visibleAreaMargin; }
    void SetImageVisibleAreaMargin(QMarginsF margin);
    /// The width of the side panels that lie over the right of the window; a message keeps clear of them while the
    /// rest of the image has room for it.
    void SetPanelsOverRight(int width);
    int PanelsOverRight() const { return panelsOverRight; }

    void EnterBackgroundState(MainImageBackgroundState options);
    void LeaveBackgroundState();
    const std::optional<MainImageBackgroundState>& BackgroundState() const { return backgroundState; }

    // For playback. The layers stay their maker's.
    void SetVideoLayer(MainImageLayer* layer) { SetLayer(video, layer); }
    void SetCaptionLayer(MainImageLayer* layer) { SetLayer(caption, layer); }
    /// Holds until the source changes.
    void SetPlayerFailure(std::optional<CustomMediaFailedError> failure);

    // For transitions.
    void PaintContent(QPainter& painter);
    /// While this is set, the widget shows nothing but the child widgets that others have given it.
    void SetPaintedElsewhere(bool value);

Q_SIGNALS:
    void StateChanged(bool sourceChanged, bool fileChanged);
    /// PaintContent would now paint something else.
    void ContentChanged();
    void VisibleRectChanged();
    void ReloadRequested();
    void IsShowingErrorMessageChanged();
    void ImageVisibleAreaMarginChanged();
    void BackgroundStateChanged();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override { PlaceChildren(); }

private:
    void SetLayer(QPointer<MainImageLayer>& place, MainImageLayer* layer);
    const MainImageLayer* PictureLayer() const;
    void HandleContentChanged();
    void UpdateErrorMessage(bool replace);
    void PlaceChildren();

    IUIManager& ui;
    MainImageState state;
    CustomMediaSourcePtr source;
    std::shared_ptr<CustomFile> file;
    std::optional<CustomMediaFailedError> playerFailure;
    std::optional<MainImageBackgroundState> backgroundState;
    QMarginsF visibleAreaMargin;
    int panelsOverRight = 0;
    Rect announcedRect;
    bool isPaintedElsewhere = false;

    MainImageCanvasBitmapManager* image;
    QPointer<MainImageLayer> video;
    QPointer<MainImageLayer> caption;
    MediaLoadErrorMessageElement* errorMessage = nullptr;
    QWidget* loadingGraphic = nullptr;
};

} // namespace Vistaloom
