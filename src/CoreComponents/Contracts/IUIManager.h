// The services of a window, as its dialogs and controls see them. Interface thread only.
//
// Each Block... switches a feature off until the token that it returns is disposed of; the feature is back when the
// last holder has let go.
#pragma once

#include "Foundation/InputEventArgs.h"
#include "Platform/CustomDeferral.h"
#include "Platform/Task.h"

#include <QCursor>
#include <QObject>

class QWidget;

namespace Vistaloom {

struct AppSuspendingOrExitingEventArgs;

enum class BlockWindowKeyPressEventsKeyType { AllExceptEscapeAltFunction = 0, AllExceptAltFunction = 1, All = 2 };

class IUIManager : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QWidget* CurrentlyOpenDialog() const = 0;
    /// Replaces the dialog that is shown, and completes when this one is hidden. The caller goes on owning it.
    virtual Task<> ShowDialog(QWidget* dialog, bool closeOnClickOutside = false,
                              QWidget* showAsFlyoutForTarget = nullptr) = 0;
    virtual void HideDialog() = 0;

    virtual CustomDeferral BlockWindowKeyPressEvents(BlockWindowKeyPressEventsKeyType keyType) = 0;
    virtual CustomDeferral BlockDefaultContextMenu() = 0;
    virtual CustomDeferral BlockAutoHideCursor() = 0;

    virtual QCursor DefaultCursor() const = 0;
    /// The cursor that comes back when the pointer moves after it was hidden automatically.
    virtual QCursor OriginalCursor() const = 0;
    virtual void SetCursor(const QCursor& cursor, bool setLastMovedTime) = 0;
    virtual void SetCursorByType(Qt::CursorShape cursorType, bool setLastMovedTime = true) = 0;
    virtual void SetCursorToDefault() = 0;
    virtual void HideCursor() = 0;

    virtual bool HasWindowActivated() const = 0;

Q_SIGNALS:
    /// Listeners may take deferrals.
    void ApplicationSuspendingOrExiting(const Vistaloom::AppSuspendingOrExitingEventArgs& args);
    void ApplicationResuming();
    void WindowVisibilityChanged(bool isVisible);
    /// For every key press, before the window handles it.
    void WindowKeyDownPreview(Vistaloom::WindowKeyDownPreviewEventArgs& args);
};

} // namespace Vistaloom
