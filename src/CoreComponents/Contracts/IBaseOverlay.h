// An overlay over the image, as the window drives it.
#pragma once

#include <QWidget>

#include <any>

namespace Vistaloom {

class IBaseOverlay : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual bool IsShown() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    /// One of the records of OverlayOptions.h, given before Show.
    virtual void SetOptions(const std::any& options) = 0;

Q_SIGNALS:
    void Hidden();
};

} // namespace Vistaloom
