#include "CoreComponents/Card.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/ScrollArea.h"
#include "CoreComponents/LinkButton.h"
#include "CoreComponents/NumberBox.h"
#include "Panels/Settings/SettingsJumpList.h"
#include "Panels/Settings/SettingsPanel.h"
#include "Support/Features/EveryFeature.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

#include <QComboBox>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using namespace Testing;

class SettingsPanelTest : public testing::Test {
protected:
    SettingsPanelTest() { panel.setGeometry(500, 0, 400, 640); }

    void OpenWithAllPages() {
        panel.Open();
        ASSERT_TRUE(WaitUntil([&] { return panel.HasAllPages(); }));
        Settle();
    }

    /// How far below the top of the view a page's title is.
    int DistanceOf(const QString& title) const {
        const QWidget& view = *panel.BodyScrollArea().viewport();
        return Find<Label>(view, title).mapTo(&view, QPoint()).y();
    }
    bool IsAtTop(const QString& title) const { return DistanceOf(title) >= 0 && DistanceOf(title) < 16; }
    QScrollBar& Bar() const { return *panel.BodyScrollArea().verticalScrollBar(); }

    TestWorkspace app;
    SettingsPanel panel{{app.Workspace, EveryFeature()}, &app.Window};
};

TEST_F(SettingsPanelTest, BuildsThePageAskedForFirstAndTheOthersWithoutMovingIt) {
    panel.SetOptions(SettingsPanelOpenOptions{SettingsPanelSection::LayoutAndUI});
    panel.Open();
    EXPECT_FALSE(TryFind<Card>(panel, "Theme"));
    ASSERT_TRUE(IsAtTop("Layout and interface"));

    Bar().triggerAction(QScrollBar::SliderPageStepAdd);
    const int distance = DistanceOf("Layout and interface");
    EXPECT_LT(distance, -100);
    ASSERT_TRUE(WaitUntil([&] {
        EXPECT_EQ(DistanceOf("Layout and interface"), distance);
        return panel.HasAllPages();
    }));
    Settle();
    EXPECT_EQ(DistanceOf("Layout and interface"), distance);

    // Tab still runs from top to bottom.
    Click(Find<QAbstractButton>(panel, "Loop from the last file to the first"));
    for (int press = 0; press < 8 && !qobject_cast<NumberBox*>(app.Window.focusWidget()); ++press)
        PressKey(panel, Qt::Key_Tab);
    EXPECT_EQ(NameOf(*app.Window.focusWidget()), "Time per picture");
}

TEST_F(SettingsPanelTest, LinksScrollToTheirPagesAlsoFromTheFlyoutOfASmallPanel) {
    OpenWithAllPages();
    Screenshot(app.Window, "settings-panel");
    Click(panel, "Zoom");
    EXPECT_TRUE(WaitUntil([&] { return IsAtTop("Zoom"); }));

    panel.setGeometry(580, 0, 320, 400);
    EXPECT_FALSE(TryFind(panel, "Zoom"));
    Click(panel, "Jump to a section…");
    Screenshot(app.Window, "settings-panel-small");
    Click(app.Window, "Slideshow");
    EXPECT_TRUE(WaitUntil([&] { return IsAtTop("Slideshow"); }));
    EXPECT_FALSE(TryFind(app.Window, "Slideshow"));
    EXPECT_EQ(panel.BodyScrollArea().horizontalScrollBar()->maximum(), 0);
}

TEST_F(SettingsPanelTest, EveryLinkButTheFirstHasItsBarBeforeItAlsoWhereTheLinksWrap) {
    OpenWithAllPages();
    for (const int width : {400, 560, 400}) {
        panel.setGeometry(500, 0, width, 640);
        Settle();
        const QWidget& list = Find<SettingsJumpList>(panel);
        const auto inList = [&list](const QWidget& widget) { return widget.mapTo(&list, QPoint()); };
        QList<QPoint> bars;
        for (const Label* label : list.findChildren<Label*>())
            if (label->text() == "|" && label->isVisible() && label->width() > 0)
                bars << inList(*label) + QPoint(label->width(), 0);
        int rows = 0;
        for (const LinkButton* link : list.findChildren<LinkButton*>()) {
            if (!link->isVisible() || link->text() == "General")
                continue;
            const QPoint at = inList(*link);
            rows += at.x() < 40;
            EXPECT_TRUE(std::ranges::any_of(
                bars, [&](QPoint bar) { return bar.y() == at.y() && at.x() - bar.x() <= 8 && at.x() >= bar.x(); }))
                << width << ": " << link->text().toStdString();
        }
        EXPECT_GT(rows, 0) << "the links wrap at " << width;
    }
}

TEST_F(SettingsPanelTest, TheWheelScrollsPastEveryControlAndChangesNothing) {
    OpenWithAllPages();
    while (Bar().value() < Bar().maximum()) {
        const int before = Bar().value();
        Wheel(*panel.BodyScrollArea().viewport(), 1);
        ASSERT_GT(Bar().value(), before);
    }
    EXPECT_TRUE(
        app.Workspace.SettingsManager().CloneSettings().AreAllPropertiesEqualTo(AppSettings::DefaultSettings()));
}

TEST_F(SettingsPanelTest, ANarrowerOrWiderPanelKeepsWhatIsAtTheTopOfTheView) {
    OpenWithAllPages();
    Bar().setValue(Bar().value() + DistanceOf("Thumbnails"));
    for (const int width : {300, 560, 400}) {
        panel.setGeometry(500, 0, width, 640);
        Settle();
        EXPECT_TRUE(IsAtTop("Thumbnails")) << width << ": " << DistanceOf("Thumbnails");
    }
}

TEST_F(SettingsPanelTest, MakingDefaultAndResettingDoNotMoveTheView) {
    OpenWithAllPages();
    Bar().setValue(Bar().value() + DistanceOf("Slideshow"));
    const int position = Bar().value();
    Enter(Find<NumberBox>(panel, "Time per picture"), "2");
    Click(panel, "Make default");
    Click(panel, "Reset");
    EXPECT_EQ(Bar().value(), position);

    Type(Find<NumberBox>(panel, "Time per picture"), "9");
    panel.Close();
    EXPECT_EQ(app.Workspace.Settings().SlideshowInterval, 9);
}

} // namespace
} // namespace Vistaloom
