// A real page in a real window, over a folder of real files. Its panels and its thumbnails are empty ones.
#pragma once

#include "CoreComponents/Flyouts/WindowLayer.h"
#include "MainView/MainPage.h"
#include "PanelCommonComponents/PanelBase.h"
#include "Session/PhotoSession.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"
#include "Support/Window/Input.h"
#include "Theme/Theme.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"
#include "Workspace/Window/WorkspaceViewManager.h"

#include <QTest>

namespace Vistaloom::Testing {

// Registers an empty panel for each number from 1 up to KeyboardShortcutsPanel. A panel type
// numbered above that one would get no factory here.
inline FeatureRegistry EveryFeature() {
    FeatureRegistry features;
    for (int number = 1; number <= static_cast<int>(PanelType::KeyboardShortcutsPanel); ++number) {
        const auto type = static_cast<PanelType>(number);
        // The type is captured by value, because the factory runs long after the loop variable is
        // gone.
        features.Panels[type] = [type](const WindowContext& context) {
            return new PanelBase(type, "Panel", context.Workspace, context.Workspace.SettingsManager());
        };
    }
    features.ThumbnailGrid = [](const WindowContext&) { return new QWidget; };
    return features;
}

/// Opens img1.jpg, which has img2.jpg and img3.jpg beside it.
class MenuWindow : public QWidget {
public:
    // Returns only when the window is active, the count is on screen and the first picture is at
    // rest, so a test can act at once. If one of these does not come, it throws, and the test ends
    // here instead of failing later for a less clear reason.
    explicit MenuWindow(QSize size = {1000, 760}, FeatureRegistry features = EveryFeature(),
                        const JpegFixture& photo = {.Size = {400, 300}}) {
        Theme::Install();
        // The settings are loaded and the files written before the page is made, since the page
        // opens the folder as it starts.
        Await(AppSettingsManager::AppManager().EnsureLoaded());
        for (const char* name : {"img1.jpg", "img2.jpg", "img3.jpg"})
            Folder.Write(name, MakeJpeg(photo));
        resize(size);
        page = std::make_unique<MainPage>(std::move(features), CreateLaunchOptions({"img1.jpg"}, Folder.Path()), *this);
        show();
        activateWindow();
        if (!QTest::qWaitForWindowActive(this) || !Shows("1 of 3") || !WaitUntil([this] { return IsAtRest(); }))
            throw std::runtime_error("The window did not open its folder.");
    }

    CombinedWorkspace& Workspace() const { return page->Workspace(); }
    PhotoSession& Session() const { return Workspace().Session(); }
    // At rest means that the list is neither loading nor being ordered, and that the picture on
    // screen is the session's current file, not the one before it.
    bool IsAtRest() const {
        return !Session().IsLoadingFiles() && !Session().IsOrderingFiles() &&
               Workspace().Media().CurrentlyVisibleFile() == Session().CurrentFile();
    }

    /// Waits for it.
    bool Shows(const QString& text) {
        return WaitUntil([&] { return TryFind<QWidget>(*this, text) != nullptr; });
    }

    /// The flyout that lies on top, or null.
    WindowLayer* Flyout() const {
        const auto layers = findChildren<WindowLayer*>();
        // Later children come later in the list and lie above earlier ones, so the search runs
        // from the back. Hidden layers are passed over.
        const auto found = std::find_if(layers.rbegin(), layers.rend(), std::mem_fn(&QWidget::isVisible));
        return found == layers.rend() ? nullptr : *found;
    }

    /// Clicks a button of the bar, or with the name "Context" right-clicks the picture.
    WindowLayer& OpenMenu(const QString& name) {
        if (name == "Context")
            Click(*this, rect().center(), Qt::RightButton);
        else
            Click(*this, name);
        if (!WaitUntil([this] { return Flyout() != nullptr; }))
            throw std::runtime_error("No menu opened.");
        // The flyout is looked up again after settling, so the reference is to the one on top by
        // then.
        Settle();
        return *Flyout();
    }

    // The change is made on a copy, which then replaces the settings as a whole. Waiting for the
    // save keeps it from running on into the next step.
    void ChangeSettings(const std::function<void(SessionSettings&)>& change) {
        AppSettings settings = Workspace().SettingsManager().CloneSettings();
        change(settings.SavedSessionSettings);
        Workspace().SettingsManager().SaveSettings(std::move(settings));
        Await(AppSettingsManager::AppManager().SaveIfNeeded());
        Settle();
    }

    /// In the grid.
    void Select(std::initializer_list<int> indexes) {
        Workspace().View().SetCurrentViewMode(UIMediaViewModeOption::Grid);
        CustomFileList files;
        // The indexes count from 0 in the filtered list. At least one is needed, because the first
        // file is also passed on its own below.
        for (const int index : indexes)
            files.push_back(Session().FilesFiltered().at(index));
        Session().Selection().SetSelectedFiles(files, files.front());
        Settle();
    }

    TemporaryFolder Folder;

private:
    // Declared after Folder and so destroyed before it: the page goes while its files, and the
    // window it was given, still exist.
    std::unique_ptr<MainPage> page;
};

} // namespace Vistaloom::Testing
