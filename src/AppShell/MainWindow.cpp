#include "AppShell/MainWindow.h"

#include "MainView/MainPage.h"
#include "Settings/Model/AppSettings.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

namespace Vistaloom {

namespace {

constexpr QSize minimumWindowSize(320, 250);
/// Of the free part of the screen.
constexpr double initialShare = 0.8;

QScreen* ScreenFor(InitialWindowSizeModeMode sizeMode) {
    const bool followsPointer =
        sizeMode != InitialWindowSizeModeMode::FullscreenOnMainDisplay && QGuiApplication::screens().size() > 1;
    QScreen* underPointer = followsPointer ? QGuiApplication::screenAt(QCursor::pos()) : nullptr;
    return underPointer ? underPointer : QGuiApplication::primaryScreen();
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
    // Otherwise the window manager places it, which also keeps a second window from hiding the first.
    if (sizeMode == InitialWindowSizeModeMode::FullscreenOnMainDisplay)
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), available));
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

void MainWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    Q_EMIT Closed();
}

} // namespace Vistaloom
