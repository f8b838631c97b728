// Tells whether the pointer is over a widget or its children. During a drag that began there it still is; when the
// widget is hidden, it is not.
#pragma once

#include <QObject>

class QWidget;

namespace Vistaloom {

class IsPointerOverManager : public QObject {
    Q_OBJECT

public:
    /// Belongs to `element`.
    explicit IsPointerOverManager(QWidget& element);

    bool IsPointerOver() const { return isPointerOver; }

Q_SIGNALS:
    void IsPointerOverChanged(bool isPointerOver);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isPointerOver;
};

} // namespace Vistaloom
