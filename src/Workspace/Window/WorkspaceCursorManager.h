#pragma once

#include "Platform/CustomDeferral.h"

#include <QCursor>
#include <QObject>

#include <chrono>

class QWidget;

namespace Vistaloom {

class SharedDispatcherTimer;

/// Owns the mouse cursor of a window, and hides it when the pointer rests. Interface thread.
class WorkspaceCursorManager : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds AutoHideCursorTime{800};

    WorkspaceCursorManager(QObject& parent, QWidget& window, SharedDispatcherTimer& mainTimer);
    ~WorkspaceCursorManager() override;

    static QCursor DefaultCursor() { return Qt::ArrowCursor; }
    /// The cursor that was last set, which comes back when the pointer moves.
    const QCursor& OriginalCursor() const { return originalCursor; }
    void SetCursor(const QCursor& cursor, bool setLastMovedTime = true);
    void SetCursorToDefault() { SetCursor(DefaultCursor(), originalCursor.shape() != DefaultCursor().shape()); }
    /// Until another cursor is set.
    void HideCursor() { SetCursor(Qt::BlankCursor, false); }

    /// The page calls this for every move of the pointer.
    void HandlePointerMoved();
    /// Does not wait for the pointer to rest, provided that the cursor hides by itself at all.
    void HideUntilPointerMoves() {
        lastPointerMoveTime -= AutoHideCursorTime;
        Update();
    }
    void SetAutoHideCursor(bool isOn);
    CustomDeferral BlockAutoHideCursor() { return blocks.GetDeferral(); }

private:
    void Update();

    QWidget& window;
    SharedDispatcherTimer& mainTimer;
    QCursor originalCursor = DefaultCursor();
    std::chrono::steady_clock::time_point lastPointerMoveTime = std::chrono::steady_clock::now();
    bool autoHides = false;
    bool isAutoHidden = false;
    /// Held only while a hide is coming.
    CustomDeferral timerUse;
    CustomDeferralSource blocks{[this] { Update(); }};
};

} // namespace Vistaloom
