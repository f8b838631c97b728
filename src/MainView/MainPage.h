// Everything that a window shows. The page owns the window's workspace and the managers of its parts, and lays those
// parts out against each other. A window that starts over gets a new page. Interface thread.
#pragma once

#include "Commands/FeatureRegistry.h"
#include "Launch/AppLaunchOptions.h"
#include "Platform/Dispatcher.h"

#include <QWidget>

namespace Vistaloom {

class MainImage;

class MainPage : public QWidget {
    Q_OBJECT

public:
    /// Becomes a child of `window`, a top-level widget without a layout, and keeps filling it. It starts opening the
    /// launch's inputs at once, so the settings must have been loaded and the window should have its size; it need not
    /// be shown yet. Delete the page before the window.
    MainPage(FeatureRegistry features, AppLaunchOptions launchOptions, QWidget& window);
    ~MainPage() override;

    CombinedWorkspace& Workspace() const { return *workspace; }
    WindowContext Context() const { return {*workspace, features}; }
    /// Of the two that take turns in transitions, the one that shows the current medium.
    MainImage& CurrentImage() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Parts;

    void FillWindow();
    void UpdateBackground();

    const FeatureRegistry features;
    Dispatcher dispatcher{this};
    std::unique_ptr<CombinedWorkspace> workspace;
    std::unique_ptr<Parts> parts;
};

} // namespace Vistaloom
