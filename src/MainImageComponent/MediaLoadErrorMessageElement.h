// What stands in place of a medium that failed to load or to play: why, the details, and a way to try again.
#pragma once

#include "MediaSources/CustomMediaLoadResult.h"
#include "Platform/CustomDeferral.h"

#include <QWidget>

namespace Vistaloom {

class IUIManager;

struct MediaLoadErrorMessage {
    QString Text;
    /// Why, in a sentence; empty when nothing is known.
    QString Details;
    QString FileExtension;

    /// Nothing when neither tells of a failure.
    static std::optional<MediaLoadErrorMessage> For(const CustomMediaSourceLoadInfo& loadInfo,
                                                    const std::optional<CustomMediaFailedError>& playerFailure);

    bool operator==(const MediaLoadErrorMessage&) const = default;
};

class MediaLoadErrorMessageElement : public QWidget {
    Q_OBJECT

public:
    MediaLoadErrorMessageElement(MediaLoadErrorMessage message, IUIManager& ui, QWidget* parent);

    const MediaLoadErrorMessage& Message() const { return message; }

Q_SIGNALS:
    void ReloadRequested();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    void SendReport(const QString& address) const;

    MediaLoadErrorMessage message;
    IUIManager& ui;
    CustomDeferral cursorBlock;
};

} // namespace Vistaloom
