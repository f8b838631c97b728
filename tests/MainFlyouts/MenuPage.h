// A page whose menus have everything to offer: it has every panel, and thumbnails, though they are empty ones, and it
// selects areas of the picture.
#pragma once

#include "CoreComponents/Flyouts/WindowLayer.h"
#include "Overlays/QuickSelect/QuickSelectOverlay.h"
#include "PanelCommonComponents/PanelBase.h"
#include "Support/Page/TestMainPage.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"
#include "Workspace/Window/WorkspaceViewManager.h"

namespace Vistaloom::Testing {

inline FeatureRegistry EmptyFeatures() {
    FeatureRegistry features;
    for (int number = 1; number <= static_cast<int>(PanelType::KeyboardShortcutsPanel); ++number) {
        const auto type = static_cast<PanelType>(number);
        features.Panels[type] = [type](const WindowContext& context) {
            return new PanelBase(type, "Panel", context.Workspace, context.Workspace.SettingsManager());
        };
    }
    features.ThumbnailGrid = [](const WindowContext&) { return new QWidget; };
    features.Overlays[OverlayType::QuickSelect] = Make<QuickSelectOverlay>;
    return features;
}

/// Opens img1.jpg, which has img2.jpg and img3.jpg beside it.
class MenuPage : public TestMainPage {
public:
    explicit MenuPage(QSize size = {1000, 760}, FeatureRegistry features = EmptyFeatures(),
                      const JpegFixture& photo = {.Size = {400, 300}})
        : TestMainPage(size) {
        Features = std::move(features);
        for (const char* name : {"img1.jpg", "img2.jpg", "img3.jpg"})
            Folder.Write(name, MakeJpeg(photo));
        Open("img1.jpg");
        Settle();
    }

    /// Waits for it.
    bool Shows(const QString& text) {
        return WaitUntil([&] { return TryFind<QWidget>(Window, text) != nullptr; });
    }

    /// The flyout that lies on top, or null.
    WindowLayer* Flyout() const {
        const auto layers = Window.findChildren<WindowLayer*>();
        const auto found = std::find_if(layers.rbegin(), layers.rend(), std::mem_fn(&QWidget::isVisible));
        return found == layers.rend() ? nullptr : *found;
    }

    /// Clicks a button of the bar, or with the name "Context" right-clicks the picture.
    WindowLayer& OpenMenu(const QString& name) {
        if (name == "Context")
            Click(Window, Window.rect().center(), Qt::RightButton);
        else
            Click(Window, name);
        if (!WaitUntil([this] { return Flyout() != nullptr; }))
            throw std::runtime_error("No menu opened.");
        Settle();
        return *Flyout();
    }

    /// In the grid.
    void Select(std::initializer_list<int> indexes) {
        Workspace().View().SetCurrentViewMode(UIMediaViewModeOption::Grid);
        CustomFileList files;
        for (const int index : indexes)
            files.push_back(Session().FilesFiltered().at(index));
        Session().Selection().SetSelectedFiles(files, files.front());
        Settle();
    }
};

} // namespace Vistaloom::Testing
