// A side or centre panel, as the window drives it.
#pragma once

#include <QWidget>

#include <any>
#include <optional>

namespace Vistaloom {

class IBasePanel : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual bool IsOpen() const = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    /// One of the records of PanelOptions.h, given before Open.
    virtual void SetOptions(const std::any& options) = 0;

    virtual bool IsPinned() const = 0;
    /// Whether the pin was set on purpose, rather than taken from the settings.
    virtual bool HasSetIsPinned() const = 0;
    virtual void SetIsPinned(bool value, std::optional<bool> newHasSetIsPinned) = 0;

Q_SIGNALS:
    void Closed();
};

} // namespace Vistaloom
