// The keys in an open menu and in a group of choices of the assembled window: an open menu has them all until it
// closes, and a radio group takes the arrows, while the window's other shortcuts go on working, but for those on files.
#include "AssembledPage.h"
#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Flyouts/MenuRow.h"
#include "CoreComponents/LinkButton.h"
#include "MediaPlayback/Bars/PlaybackSpeedControl.h"
#include "Panels/Effects/AddEffectMenu.h"
#include "Panels/Effects/EffectListView.h"
#include "Panels/Effects/EffectsPanel.h"
#include "Panels/Effects/StandardEffectComponentOuter.h"
#include "Theme/Style.h"
#include "Theme/Theme.h"
#include "Workspace/Layout/MediaLayoutState.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"

#include <QRadioButton>

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

class KeysInMenusAndChoicesTest : public testing::Test {
protected:
    KeysInMenusAndChoicesTest() { app.OpenPhotos(2); }

    double Scale() const { return app.Workspace().Layout().State().Scale(); }
    QWidget* Focus() const { return app.Window.focusWidget(); }
    bool IsFlagged() const {
        const CustomFilePtr file = app.Session().CurrentFile();
        return file && file->IsFlagged;
    }
    /// Presses `key` until the menu row of that label has the keys.
    bool MoveTo(Qt::Key key, const QString& label) {
        for (int press = 0; press < 20; ++press) {
            if (auto* row = qobject_cast<MenuRow*>(Focus()); row && row->text() == label)
                return true;
            PressKey(app.Window, key);
        }
        return false;
    }

    AssembledPage app;
};

class AddEffectMenuKeysTest : public KeysInMenusAndChoicesTest, public testing::WithParamInterface<bool> {};

TEST_P(AddEffectMenuKeysTest, TheOpenMenuKeepsTheArrowsAndItsChoiceGoesToTheShownFile) {
    const bool withTheKeys = GetParam();
    auto& panel = app.OpenPanel<EffectsPanel>(PanelType::EffectsPanel);
    auto& add = Find<LinkButton>(panel, "Add effect");
    if (withTheKeys) {
        add.setFocus(Qt::TabFocusReason);
        PressKey(app.Window, Qt::Key_Return);
    } else {
        Click(add);
    }
    const CustomFlyout& flyout = *panel.AddMenu().Flyout();
    ASSERT_TRUE(WaitUntil([&] { return flyout.IsOpen() && TryFind<MenuRow>(*flyout.Content(), "Color"); }));
    Settle();
    const QString name = app.CurrentName();
    const double scale = Scale();

    ASSERT_TRUE(MoveTo(Qt::Key_Down, "Color"));
    PressKey(app.Window, Qt::Key_Right);
    ASSERT_TRUE(MoveTo(Qt::Key_Down, "Sepia"));
    // Nor do the letters reach the window while it is open.
    PressKey(app.Window, Qt::Key_X);
    EXPECT_EQ(app.CurrentName(), name) << "The arrows stepped the photo";
    EXPECT_EQ(Scale(), scale) << "The arrows zoomed";
    EXPECT_FALSE(IsFlagged());

    PressKey(app.Window, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return !flyout.IsOpen() && !panel.List().Cards().empty(); }));
    auto* card = qobject_cast<StandardEffectComponentOuter*>(panel.List().Cards().front());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Title(), "Sepia");
    EXPECT_EQ(app.CurrentName(), name);

    // Closed, the menu gives the keys back to where they were: to the panel, where Right steps, or to the link that
    // opened it, which takes no key on files.
    PressKey(app.Window, Qt::Key_Right);
    if (withTheKeys) {
        EXPECT_EQ(Focus(), &add);
        EXPECT_EQ(app.CurrentName(), name);
    } else {
        EXPECT_TRUE(WaitUntil([&] { return app.CurrentName() != name; }));
    }
}

INSTANTIATE_TEST_SUITE_P(OpenedWithTheMouseOrTheKeys, AddEffectMenuKeysTest, testing::Bool());

/// A radio group of a panel: the checked button that Tab reaches, and the arrow that moves the choice on from it.
/// Both arrows of either direction move it, whichever way the group is laid out.
struct RadioGroupCase {
    const char* Name;
    PanelType Panel;
    const char* Checked;
    Qt::Key Forward;
    Qt::Key Back;
};

void PrintTo(const RadioGroupCase& group, std::ostream* stream) {
    *stream << group.Name;
}

class RadioGroupKeysTest : public KeysInMenusAndChoicesTest, public testing::WithParamInterface<RadioGroupCase> {};

TEST_P(RadioGroupKeysTest, TheArrowsMoveTheChoiceAndTheOtherKeysReachTheWindow) {
    const RadioGroupCase& group = GetParam();
    auto& panel = app.OpenPanel<PanelBase>(group.Panel);
    auto& first = Find<QRadioButton>(panel, group.Checked);
    ASSERT_TRUE(first.isChecked());
    app.Window.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return app.Window.isActiveWindow(); }));
    first.setFocus(Qt::TabFocusReason);
    const QString name = app.CurrentName();
    const double scale = Scale();

    PressKey(app.Window, group.Forward);
    auto* next = qobject_cast<QRadioButton*>(Focus());
    ASSERT_NE(next, nullptr) << "The arrow left the group";
    EXPECT_NE(next, &first);
    EXPECT_TRUE(next->isChecked());
    PressKey(app.Window, group.Back);
    EXPECT_EQ(Focus(), &first);
    EXPECT_TRUE(first.isChecked());
    // At the group's first button the arrow back goes nowhere, and does not step the photo either.
    PressKey(app.Window, group.Back);
    EXPECT_EQ(Focus(), &first);
    EXPECT_EQ(app.CurrentName(), name) << "An arrow stepped the photo";
    EXPECT_EQ(Scale(), scale) << "An arrow zoomed";

    // The other keys are the window's, but for those on the photo and the list: X flags nothing, Z switches the zoom.
    PressKey(app.Window, Qt::Key_X);
    EXPECT_FALSE(IsFlagged());
    const ImageZoomOption zoom = app.Workspace().Layout().State().ZoomOption();
    PressKey(app.Window, Qt::Key_Z);
    EXPECT_NE(app.Workspace().Layout().State().ZoomOption(), zoom);
    EXPECT_EQ(Focus(), &first);
}

TEST_P(RadioGroupKeysTest, TabEntersTheGroupAtTheButtonChosenWithTheMouse) {
    const RadioGroupCase& group = GetParam();
    auto& panel = app.OpenPanel<PanelBase>(group.Panel);
    auto& first = Find<QRadioButton>(panel, group.Checked);
    const QList<QAbstractButton*> buttons = ChoicesOf(first);
    ASSERT_GE(buttons.size(), 2);
    app.Window.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return app.Window.isActiveWindow(); }));
    // The keys were last in the group on its checked button; then the mouse chose another, the last button of the
    // group when the checked one came first.
    first.setFocus(Qt::TabFocusReason);
    QAbstractButton* chosen = buttons.front() == &first ? buttons.back() : buttons.front();
    Click(*chosen);
    ASSERT_TRUE(chosen->isChecked());
    Settle();
    const auto pressUntilInTheGroup = [&](Qt::KeyboardModifiers modifiers) {
        for (int press = 0; press < 40 && !buttons.contains(Focus()); ++press)
            PressKey(app.Window, Qt::Key_Tab, modifiers);
        EXPECT_EQ(Focus(), chosen) << "The keys came into the group at \""
                                   << (Focus() ? NameOf(*Focus()).toStdString() : "nothing") << "\"";
    };

    pressUntilInTheGroup({});
    // Out of the group at its end, and back into it from there.
    PressKey(app.Window, Qt::Key_Tab);
    ASSERT_FALSE(buttons.contains(Focus()));
    pressUntilInTheGroup(Qt::ShiftModifier);
    EXPECT_TRUE(chosen->isChecked());
}

INSTANTIATE_TEST_SUITE_P(
    Panels, RadioGroupKeysTest,
    testing::Values(
        RadioGroupCase{"ExportKinds", PanelType::ExportPanel, "Modify", Qt::Key_Down, Qt::Key_Up},
        RadioGroupCase{"PrintSize", PanelType::PrintSetupPanel, "Fill the page", Qt::Key_Right, Qt::Key_Left},
        RadioGroupCase{"RotationFiles", PanelType::RotationPanel, "Current file", Qt::Key_Right, Qt::Key_Left}),
    [](const testing::TestParamInfo<RadioGroupCase>& info) { return std::string(info.param.Name); });

/// A panel's title line: the action that stands at its left, before the buttons that every panel has.
struct TitleLineCase {
    const char* Name;
    PanelType Panel;
    const char* First;
};

void PrintTo(const TitleLineCase& line, std::ostream* stream) {
    *stream << line.Name;
}

class TitleLineKeysTest : public KeysInMenusAndChoicesTest, public testing::WithParamInterface<TitleLineCase> {};

TEST_P(TitleLineKeysTest, TabTakesItsButtonsFromLeftToRightWithARingOnEach) {
    const TitleLineCase& line = GetParam();
    auto& panel = app.OpenPanel<PanelBase>(line.Panel);
    app.Window.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return app.Window.isActiveWindow(); }));
    panel.setFocus(Qt::OtherFocusReason);
    QStringList expected{line.First};
    for (const char* button : {"Panel options", "Pin panel", "Close panel"})
        if (TryFind(panel, button))
            expected.append(button);

    QStringList reached;
    for (qsizetype press = 0; press < expected.size(); ++press) {
        PressKey(app.Window, Qt::Key_Tab);
        reached.append(NameOf(*Focus()));
        EXPECT_TRUE(Theme::HasVisibleFocus(*Focus())) << reached.back().toStdString();
    }
    EXPECT_EQ(reached, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, TitleLineKeysTest,
    testing::Values(TitleLineCase{"Export", PanelType::ExportPanel, "Reset the options"},
                    TitleLineCase{"Settings", PanelType::SettingsPanel, "Export, import and reset"}),
    [](const testing::TestParamInfo<TitleLineCase>& info) { return std::string(info.param.Name); });

TEST_F(KeysInMenusAndChoicesTest, AnExpanderRowOfTheEffectsPanelIsOneTabStop) {
    auto& panel = app.OpenPanel<EffectsPanel>(PanelType::EffectsPanel);
    auto& options = Find<LinkButton>(panel, "Color options of this file");
    options.setFocus(Qt::TabFocusReason);
    PressKey(app.Window, Qt::Key_Tab);
    EXPECT_EQ(NameOf(*Focus()), "Effect settings") << "Tab stopped at the row's chevron";
    PressKey(app.Window, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(Focus(), &options);

    // The heading says what it does, as its chevron does to the pointer.
    EXPECT_EQ(options.accessibleDescription(), "Show advanced options");
    PressKey(app.Window, Qt::Key_Return);
    EXPECT_TRUE(TryFind(panel, "Hide advanced options"));
    EXPECT_EQ(options.accessibleDescription(), "Hide advanced options");
}

// After a click on a rate, the flyout shows where the keys are: the arrows go on to the other rates, Enter and Space
// choose one, and no other key reaches the window until the flyout closes.
TEST_F(KeysInMenusAndChoicesTest, TheSpeedFlyoutKeepsTheKeysOnTheRateThatWasClicked) {
    MakeVideo(app.Folder / "clip.mp4", {.Seconds = 1});
    app.ChangeSettings(
        [](SessionSettings& settings) { settings.VideoSettings.ShowControls = ShowMediaControlsOption::Always; });
    app.Open("clip.mp4");
    ASSERT_TRUE(WaitUntil([&] { return TryFind(app.Window, "1×"); }));
    Click(app.Window, "1×");
    auto& speed = Find<PlaybackSpeedControl>(app.Window);
    const CustomFlyout& flyout = *CustomFlyout::Containing(&speed);
    const auto rate = [&] { return app.Workspace().Settings().VideoSettings.PlaybackRate; };

    auto& twice = Find(speed, "2×");
    Click(twice);
    EXPECT_EQ(Focus(), &twice);
    EXPECT_TRUE(Theme::HasVisibleFocus(twice));
    EXPECT_TRUE(WaitUntil([&] { return rate() == 2; }));
    PressKey(app.Window, Qt::Key_Right);
    EXPECT_EQ(Focus(), &Find(speed, "4×"));
    PressKey(app.Window, Qt::Key_Return);
    EXPECT_TRUE(WaitUntil([&] { return rate() == 4; }));
    PressKey(app.Window, Qt::Key_Left);
    EXPECT_EQ(Focus(), &twice);
    PressKey(app.Window, Qt::Key_Space);
    EXPECT_TRUE(WaitUntil([&] { return rate() == 2; }));
    PressKey(app.Window, Qt::Key_X);
    EXPECT_FALSE(IsFlagged());
    EXPECT_TRUE(flyout.IsOpen());

    PressKey(app.Window, Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([&] { return !flyout.IsOpen(); }));
    PressKey(app.Window, Qt::Key_X);
    EXPECT_TRUE(IsFlagged());
}

} // namespace
} // namespace Vistaloom::Testing
