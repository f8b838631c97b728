#include "AppShell/MainWindow.h"

#include "MainView/MainPage.h"
#include "Settings/Model/AppSettings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

namespace Vistaloom {

namespace {

constexpr QSize minimumWindowSize(320, 250);
/// Of the free part of the screen.
constexpr double initialShare = 0.8;
constexpr int cascadeStep = 32;

QScreen* ScreenFor(InitialWindowSizeModeMode sizeMode) {
    const bool followsPointer =
        sizeMode != InitialWindowSizeModeMode::FullscreenOnMainDisplay && QGuiApplication::screens().size() > 1;
    QScreen* underPointer = followsPointer ? QGuiApplication::screenAt(QCursor::pos()) : nullptr;
    return underPointer ? underPointer : QGuiApplication::primaryScreen();
}

/// The window that a new one is placed from: the one that the user worked in last, if any shows.
const QWidget* LastActiveWindow(const QWidget* self) {
    const QWidget* active = QApplication::activeWindow();
    if (qobject_cast<const MainWindow*>(active) && active != self)
        return active;
    for (const QWidget* widget : QApplication::topLevelWidgets())
        if (widget != self && widget->isVisible() && qobject_cast<const MainWindow*>(widget))
            return widget;
    return nullptr;
}

/// A step down and right of `other`, and wholly on the screen with its frame: a window manager that cascades windows
/// may put a tall one partly below the screen's edge.
QRect CascadedFrom(const QWidget& other, QSize size, const QRect& available) {
    const QRect frame = other.frameGeometry();
    const QRect client = other.geometry();
    const QMargins decoration(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                              frame.bottom() - client.bottom());
    const QRect bounds = available - decoration;
    const int step = std::max(decoration.top(), cascadeStep);
    QRect place(client.topLeft() + QPoint(step, step), size.boundedTo(bounds.size()));
    if (place.right() > bounds.right() || place.bottom() > bounds.bottom())
        place.moveTopLeft(bounds.topLeft());
    return place;
}

Qt::WindowState StateFor(InitialWindowSizeModeMode sizeMode) {
    switch (sizeMode) {
    case InitialWindowSizeModeMode::Maximized: return Qt::WindowMaximized;
    case InitialWindowSizeModeMode::Fullscreen:
    case InitialWindowSizeModeMode::FullscreenOnMainDisplay: return Qt::WindowFullScreen;
    default: return Qt::WindowNoState;
    }
}

} // namespace

MainWindow::MainWindow(FeatureRegistry registry, const AppLaunchOptions& options, InitialWindowSizeModeMode sizeMode)
    : features(std::move(registry)) {
    setMinimumSize(minimumWindowSize);
    setScreen(ScreenFor(sizeMode));
    const QRect available = screen()->availableGeometry();
    resize(available.size() * initialShare);
    // Otherwise the window manager places the first window; a later one steps off the last, so as not to hide it.
    if (sizeMode == InitialWindowSizeModeMode::FullscreenOnMainDisplay)
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), available));
    else if (const QWidget* other = LastActiveWindow(this); other && other->screen() == screen())
        setGeometry(CascadedFrom(*other, size(), available));
    setWindowState(StateFor(sizeMode));
    Load(options);
    show();
}

MainWindow::~MainWindow() = default;

void MainWindow::Load(const AppLaunchOptions& options) {
    page.reset();
    page = std::make_unique<MainPage>(features, options, *this);
    page->show();
}

void MainWindow::BringToFront() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Q_EMIT Activated();
    QWidget::changeEvent(event);
}

void MainWindow::CloseWithoutAsking() {
    isCloseAgreed = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!isCloseAgreed && CanClose && !CanClose(*this)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    Q_EMIT Closed();
}

} // namespace Vistaloom
