/*
 * Drives the settings panel in a test window, mostly to check that what the user is looking at
 * stays where it is. Pages are built after the panel opens, so most tests first wait for all of
 * them, while the one about the order of building watches them come. Positions are measured as the
 * distance of a page's title from the top of the scrolled view. The rest covers the links to the
 * pages, a choice too long for its box, the mouse wheel, and values that have to reach the
 * settings.
 */
#include "CoreComponents/Card.h"
#include "CoreComponents/Flyouts/CustomFlyout.h"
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
        // Mapped to the viewport, so the value changes as the view scrolls and is negative once
        // the title has gone out at the top.
        const QWidget& view = *panel.BodyScrollArea().viewport();
        return Find<Label>(view, title).mapTo(&view, QPoint()).y();
    }
    // Allows up to 15 pixels for the margin above a title.
    bool IsAtTop(const QString& title) const { return DistanceOf(title) >= 0 && DistanceOf(title) < 16; }
    QScrollBar& Bar() const { return *panel.BodyScrollArea().verticalScrollBar(); }

    TestWorkspace app;
    // A child of the window, but declared after the workspace and so destroyed before it, which
    // keeps the window from deleting it a second time.
    SettingsPanel panel{{app.Workspace, EveryFeature()}, &app.Window};
};

TEST_F(SettingsPanelTest, BuildsThePageAskedForFirstAndTheOthersWithoutMovingIt) {
    panel.SetOptions(SettingsPanelOpenOptions{SettingsPanelSection::LayoutAndUI});
    panel.Open();
    // Right after opening, the page asked for is there and another one is not yet.
    EXPECT_FALSE(TryFind<Card>(panel, "Theme"));
    ASSERT_TRUE(IsAtTop("Layout and interface"));

    // Moves away from the title, so the next checks show that the user's own position is kept and
    // not just the start of the page.
    Bar().triggerAction(QScrollBar::SliderPageStepAdd);
    const int distance = DistanceOf("Layout and interface");
    EXPECT_LT(distance, -100);
    ASSERT_TRUE(WaitUntil([&] {
        // Checked at each poll and not only at the end, so a jump that is put right later still
        // fails.
        EXPECT_EQ(DistanceOf("Layout and interface"), distance);
        return panel.HasAllPages();
    }));
    Settle();
    EXPECT_EQ(DistanceOf("Layout and interface"), distance);

    // Tab still runs from top to bottom. A click on a check box leaves the keys where they were: Tab reaches it.
    Find<QAbstractButton>(panel, "Loop from the last file to the first").setFocus(Qt::TabFocusReason);
    // Limited to 8 presses, so a broken tab order ends in a failed check and not in an endless
    // loop.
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
    // In the small panel the links give way to one button that opens them in a flyout.
    EXPECT_FALSE(TryFind(panel, "Zoom"));
    Click(panel, "Jump to a section…");
    Screenshot(app.Window, "settings-panel-small");
    // Looked for in the whole window, where the flyout is found. After the click the link must be
    // gone again.
    Click(app.Window, "Slideshow");
    EXPECT_TRUE(WaitUntil([&] { return IsAtTop("Slideshow"); }));
    EXPECT_FALSE(TryFind(app.Window, "Slideshow"));
    EXPECT_EQ(panel.BodyScrollArea().horizontalScrollBar()->maximum(), 0);
}

/// Each row of links starts and ends with a link, and has a bar between each two.
void ExpectLinksInRows(const QWidget& links, const std::string& where) {
    // Widgets are grouped by their height in the view, then sorted from left to right, as the
    // order of children need not be the order on screen. Link, bar, link gives the indexes 0, 1,
    // 2, so bars belong at the odd ones.
    struct Piece {
        int X;
        bool IsBar;
    };
    std::map<int, std::vector<Piece>> rows;
    for (const QWidget* widget : links.findChildren<QWidget*>()) {
        const auto* label = qobject_cast<const Label*>(widget);
        const bool isBar = label && label->text() == "|";
        if ((isBar || qobject_cast<const LinkButton*>(widget)) && widget->isVisible() && widget->width() > 0) {
            const QPoint at = widget->mapTo(&links, QPoint());
            rows[at.y()].push_back({at.x(), isBar});
        }
    }
    // With a single row the test would show nothing about where rows break.
    EXPECT_GT(rows.size(), 1U) << where << ": the links wrap";
    for (auto& [y, row] : rows) {
        std::ranges::sort(row, {}, &Piece::X);
        for (std::size_t i = 0; i < row.size(); ++i)
            EXPECT_EQ(row[i].IsBar, i % 2 == 1) << where << ", the row at " << y << ", piece " << i;
        EXPECT_FALSE(row.back().IsBar) << where << ", the row at " << y;
    }
}

TEST_F(SettingsPanelTest, EachRowOfLinksStartsWithALinkAlsoInTheFlyoutOfASmallPanel) {
    OpenWithAllPages();
    // Back to 400 at the end, so bars that moved for the wide panel have to find their places
    // again.
    for (const int width : {400, 560, 400}) {
        panel.setGeometry(500, 0, width, 640);
        Settle();
        ExpectLinksInRows(Find<SettingsJumpList>(panel), std::to_string(width));
    }

    panel.setGeometry(500, 0, 400, 300);
    Settle();
    Click(panel, "Jump to a section…");
    const auto* flyout = Find<SettingsJumpList>(panel).findChild<CustomFlyout*>();
    ASSERT_TRUE(flyout && flyout->IsOpen());
    ExpectLinksInRows(*flyout->Content(), "the flyout");
}

TEST_F(SettingsPanelTest, AChoiceLongerThanItsBoxGoesOnToASecondLineOfTheBoxWhichItsCardMakesRoomFor) {
    OpenWithAllPages();
    auto& box = Find<QComboBox>(panel, "Render mode");
    const QString longest = "1. Very fast load, low memory, over-soft, slower zoom (legacy)";
    // Without this the text would fit on one line, and the checks below would prove nothing.
    ASSERT_GT(box.fontMetrics().horizontalAdvance(longest), box.width());
    const int oneLine = box.height();

    Choose(box, longest);
    Settle();
    EXPECT_EQ(box.currentText(), longest);
    EXPECT_GE(box.height(), oneLine + box.fontMetrics().height());
    EXPECT_EQ(box.heightForWidth(box.width()), box.height());
    const QWidget* card = &box;
    // Climbs to the card around the box. The box has to lie wholly inside it, or its second line
    // would be cut off.
    while (card && !qobject_cast<const Card*>(card))
        card = card->parentWidget();
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->rect().contains(QRect(box.mapTo(card, QPoint()), box.size())));
}

TEST_F(SettingsPanelTest, TheWheelScrollsPastEveryControlAndChangesNothing) {
    OpenWithAllPages();
    while (Bar().value() < Bar().maximum()) {
        const int before = Bar().value();
        Wheel(*panel.BodyScrollArea().viewport(), 1);
        // Also ends the loop: a control that swallowed the wheel would stop the view, and the loop
        // would never finish.
        ASSERT_GT(Bar().value(), before);
    }
    EXPECT_TRUE(
        app.Workspace.SettingsManager().CloneSettings().AreAllPropertiesEqualTo(AppSettings::DefaultSettings()));
}

TEST_F(SettingsPanelTest, ANarrowerOrWiderPanelKeepsWhatIsAtTheTopOfTheView) {
    OpenWithAllPages();
    // Adding the distance puts the title at the top: at 200, with the title 350 further down, the
    // bar goes to 550. Other widths wrap the pages above differently, so the bar has to move for
    // the title to stay.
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

    // The panel is closed with the number just typed and no button pressed, and the value still
    // has to reach the settings.
    Type(Find<NumberBox>(panel, "Time per picture"), "9");
    panel.Close();
    EXPECT_EQ(app.Workspace.Settings().SlideshowInterval, 9);
}

} // namespace
} // namespace Vistaloom
