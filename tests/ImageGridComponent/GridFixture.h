// A grid that fills the window of a real workspace.
#pragma once

#include "ImageGridComponent/ImageGrid.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Window/WorkspaceViewManager.h"

#include <QTest>

#include <gmock/gmock.h>

namespace Vistaloom::Testing {

// Tests open their photos through app first and then call Show, which makes the grid and waits for
// it. Waiting needs at least one item, so an empty session would run into the timeout. The helpers
// that look up or click a file work only on items in view.
class GridFixture : public testing::Test {
protected:
    using Mode = UIMediaViewModeOption;

    /// The settings belong to the process, and a test before this one in the same run may have changed them.
    GridFixture() { Await(AppSettingsManager::AppManager().ResetSettings()); }

    // The first call makes the grid; later ones only change the mode and wait again.
    void Show(Mode mode = Mode::Grid) {
        app.Workspace.View().SetCurrentViewMode(mode);
        if (!grid) {
            grid = std::make_unique<ImageGrid>(WindowContext{app.Workspace, features});
            grid->setParent(&app.Window);
            grid->setGeometry(app.Window.rect());
            grid->show();
        }
        WaitUntilLoaded();
    }

    // A failed ASSERT leaves only this function, so the calling test carries on after a timeout.
    void WaitUntilLoaded() {
        ASSERT_TRUE(WaitUntil([&] {
            Settle();
            // Items can exist before their data, so the loader must be idle and every item must
            // have its thumbnail before positions are relied on.
            return !Items().empty() && !app.Session.FileMediaLoader().IsLoadingFileData() &&
                   std::ranges::all_of(Items(), [&](auto& item) { return grid->ViewModel().ThumbnailOf(*item.File); });
        }));
    }

    const std::vector<ImageGridItem>& Items() const { return grid->ViewModel().Items(); }
    double Scroll() const { return grid->ViewModel().Manager().Layout().Scroll(); }

    /// Throws unless it is in view.
    ImageGridItem Item(const QString& name) const {
        const auto item = std::ranges::find(Items(), app.File(name), &ImageGridItem::File);
        if (item == Items().end())
            throw std::runtime_error(name.toStdString() + " is not in view.");
        return *item;
    }

    // Given in the grid's coordinates, which are also the window's because the grid covers it from
    // its corner.
    QPoint PlaceOf(const QString& name) const { return Item(name).ImageBounds.center().toPoint(); }

    void ClickItem(const QString& name, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(app.Window.windowHandle(), button, modifiers, PlaceOf(name));
        Settle();
    }

    // Names come without their extension, in the order in which the session lists the selection.
    std::vector<std::string> Selected() const {
        std::vector<std::string> names;
        for (const CustomFilePtr& file : app.Session.SelectedFiles())
            names.push_back(file->File()->Path().stem());
        return names;
    }

    void ChangeView(const std::function<void(ThumbnailViewSettings&)>& change) {
        app.ChangeSettings([&](SessionSettings& settings) { change(settings.ThumbnailViewSettings); });
    }

    // Members are destroyed in reverse order, so the grid goes before the registry and workspace
    // it refers to. It must also go before the window, its Qt parent, which would otherwise delete
    // it a second time.
    TestWorkspace app;
    FeatureRegistry features;
    std::unique_ptr<ImageGrid> grid;
};

} // namespace Vistaloom::Testing
