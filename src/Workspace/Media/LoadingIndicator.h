#pragma once

#include <QObject>
#include <QTimer>

namespace Vistaloom {

class PhotoSession;
class WorkspaceCurrentMediaManager;

/// Decides when a window shows that it is loading: for a picture only after a delay, so that quick loads show
/// nothing. Interface thread.
class LoadingIndicator : public QObject {
    Q_OBJECT

public:
    LoadingIndicator(const PhotoSession& session, WorkspaceCurrentMediaManager& media);

    bool ShouldShowLoadingGraphic() const { return isShown; }

Q_SIGNALS:
    void ShouldShowLoadingGraphicChanged();

private:
    void Update();
    void SetShown(bool value);

    const PhotoSession& session;
    const WorkspaceCurrentMediaManager& media;
    QTimer delay;
    bool isShown = true;
};

} // namespace Vistaloom
