// A top-level window: a frame round one MainPage.
#pragma once

#include "Commands/FeatureRegistry.h"
#include "Launch/AppLaunchOptions.h"

#include <QWidget>

#include <functional>

namespace Vistaloom {

class MainPage;
enum class InitialWindowSizeModeMode;

class MainWindow : public QWidget {
    Q_OBJECT

public:
    /// Shows itself, and starts opening what the launch brings.
    MainWindow(FeatureRegistry features, const AppLaunchOptions& options, InitialWindowSizeModeMode sizeMode);
    ~MainWindow() override;

    /// Replaces everything that it shows.
    void Load(const AppLaunchOptions& options);
    void BringToFront();

    MainPage& Page() const { return *page; }

    /// Asked as the window is closed: when it answers false, the window stays open, and the asker closes it later
    /// with CloseWithoutAsking if it is to close after all.
    std::function<bool(MainWindow&)> CanClose;
    void CloseWithoutAsking();

Q_SIGNALS:
    void Activated();
    /// It has been hidden, and is for its owner to destroy.
    void Closed();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    FeatureRegistry features;
    std::unique_ptr<MainPage> page;
    bool isCloseAgreed = false;
};

} // namespace Vistaloom
