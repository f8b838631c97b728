/*
 * Presses keys on the window of a page that shows three photos, and reads the result from the
 * layout state, the session and the open dialog. The settings, the focused widget, a block on key
 * events and an open flyout or dialog each have a say in what a key does. What may come late, such
 * as a dialog, is waited for, and a check that nothing happened lets the page settle first.
 */
#include "Commands/Command.h"
#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "Settings/Shortcuts/AppKeyboardShortcutDefinitions.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Support/Page/TestMainPage.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"

#include <QLineEdit>
#include <QPushButton>

namespace Vistaloom::Testing {
namespace {

using Action = AppKeyboardShortcutAction;
using Modifier = CustomKeyboardShortcutModifier;

class PageKeys : public testing::Test, public TestMainPage {
protected:
    PageKeys() { OpenPhotos(3, {1600, 800}); }

    const MediaLayoutState& Layout() const { return Workspace().Layout().State(); }
};

TEST(CommandTable, HasARowForEveryAction) {
    // The first entry of the list is passed over, so it alone may lack a command to run.
    for (const auto& action : AppKeyboardShortcutDefinitions::Actions().subspan(1))
        EXPECT_TRUE(GetCommand(action.Value).Run) << action.Name.toString().toStdString();
}

TEST_F(PageKeys, ZoomPanAndRotate) {
    // Z goes round three options: two presses reach Fill and then OneToOne, and the third, after
    // the pan, comes back to Fit.
    for (const auto expected : {ImageZoomOption::Fill, ImageZoomOption::OneToOne}) {
        PressKey(Window, Qt::Key_Z);
        EXPECT_EQ(Layout().ZoomOption(), expected);
    }
    PressKey(Window, Qt::Key_J);
    PressKey(Window, Qt::Key_K);
    EXPECT_EQ(Layout().Translation(), Point(40, -40));
    PressKey(Window, Qt::Key_Z);
    EXPECT_EQ(Layout().ZoomOption(), ImageZoomOption::Fit);

    PressKey(Window, Qt::Key_R, Qt::ControlModifier);
    // Turned on its side the photo is 1600 high, so fitting it into the window's 640 gives 640 /
    // 1600 = 0.4; its width then takes 800 * 0.4 = 320, which fits.
    EXPECT_NEAR(Layout().Scale(), 0.4, 1e-6);
    for (int turn = 0; turn < 3; ++turn)
        PressKey(Window, Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(Session().CurrentFile()->SavedProperties().FlipRotation);
}

TEST_F(PageKeys, FollowTheUsersBindingsWithExactModifiers) {
    ChangeSettings([](SessionSettings& settings) {
        settings.KeyboardShortcutSettings.KeyboardShortcuts = {{VirtualKey::Right, {}, Action::None},
                                                               {VirtualKey::B, {}, Action::NextFile},
                                                               {VirtualKey::B, {}, Action::ToggleFlag}};
    });
    // Right is bound to None and D is pressed with Shift, which a binding of D alone must not
    // answer, so the first photo stays.
    PressKey(Window, Qt::Key_Right);
    PressKey(Window, Qt::Key_D, Qt::ShiftModifier);
    EXPECT_EQ(CurrentName(), "img1.jpg");
    // Both actions of B run, in the order of the list: the flag is read from img2.jpg, so a toggle
    // that ran before the step would have marked img1.jpg and failed here.
    PressKey(Window, Qt::Key_B);
    EXPECT_EQ(CurrentName(), "img2.jpg");
    EXPECT_TRUE(Session().CurrentFile()->IsFlagged);
}

TEST_F(PageKeys, ArePreviewedOnceEvenWhenDisabledOrBlocked) {
    std::vector<std::tuple<bool, bool, bool>> seen;
    // Each preview adds one entry, so comparing the whole list also catches a key that is
    // previewed twice.
    QObject::connect(&Workspace(), &IUIManager::WindowKeyDownPreview, [&](WindowKeyDownPreviewEventArgs& key) {
        seen.emplace_back(key.IsKeyDisabled, key.IsKeyBlocked, key.IsHandled);
    });
    ChangeSettings([](SessionSettings& settings) { settings.DisableKeysNavigation = true; });
    PressKey(Window, Qt::Key_Right);

    QLineEdit box(Page.get());
    box.show();
    box.setFocus();
    // The block is held to the end of the test; the letter still reaches the line edit, while the
    // page does not move on.
    const auto block = Workspace().BlockWindowKeyPressEvents({});
    PressKey(Window, Qt::Key_D);
    EXPECT_EQ(box.text(), "d");
    EXPECT_EQ(CurrentName(), "img1.jpg");
    EXPECT_EQ(seen, (decltype(seen){{true, false, false}, {false, true, true}}));

    PressKey(Window, Qt::Key_F5);
    EXPECT_TRUE(Workspace().IsPlayingSlideshow());
}

TEST_F(PageKeys, EscapeClosesADialogBeforeItLeavesFullScreen) {
    PressKey(Window, Qt::Key_F11);
    PressKey(Window, Qt::Key_Delete);
    ASSERT_TRUE(WaitUntil([&] { return Workspace().CurrentlyOpenDialog(); }));
    PressKey(Window, Qt::Key_Escape);
    EXPECT_FALSE(Workspace().CurrentlyOpenDialog());
    EXPECT_TRUE(Window.isFullScreen());
    PressKey(Window, Qt::Key_Escape);
    EXPECT_FALSE(Window.isFullScreen());
    // Escape answers the question with no.
    EXPECT_TRUE(exists(Folder / "img1.jpg"));
}

// The shortcuts act where they are aimed, whatever keys they are bound to: those on files and the list from the
// picture alone, the others from a control too, and none behind an open flyout or a dialog.
TEST_F(PageKeys, ActOnFilesFromThePictureAloneAndNeverBehindACard) {
    ChangeSettings([](SessionSettings& settings) {
        // Delete is moved to Shift and F3 starts the slideshow, so the rule is seen to follow the
        // action and not its usual key.
        settings.KeyboardShortcutSettings.KeyboardShortcuts = {{VirtualKey::B, {}, Action::ToggleFlag},
                                                               {VirtualKey::Delete, {}, Action::None},
                                                               {VirtualKey::Delete, Modifier::Shift, Action::Delete},
                                                               {VirtualKey::F3, {}, Action::ToggleSlideshow}};
    });
    // Settling first gives a late effect time to show, since a check made at once could pass too
    // early.
    const auto nothingActed = [&] {
        Settle();
        return CurrentName() == "img1.jpg" && !Session().CurrentFile()->IsFlagged &&
               !Workspace().CurrentlyOpenDialog() && !Workspace().IsPlayingSlideshow();
    };
    QPushButton button("Button", Page.get());
    button.show();
    button.setFocus(Qt::TabFocusReason);
    PressKey(Window, Qt::Key_B);
    PressKey(Window, Qt::Key_Delete, Qt::ShiftModifier);
    PressKey(Window, Qt::Key_PageDown);
    EXPECT_TRUE(nothingActed());
    EXPECT_EQ(Window.focusWidget(), &button);
    // Zooming is not an action on files, so Up works while the button has the focus.
    const double scale = Layout().Scale();
    PressKey(Window, Qt::Key_Up);
    EXPECT_GT(Layout().Scale(), scale);

    CustomFlyout flyout(new QPushButton("Inside"));
    flyout.ShowAt(button);
    ASSERT_TRUE(WaitUntil([&] { return flyout.IsOpen(); }));
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_F3, Qt::NoModifier},
                                         {Qt::Key_B, Qt::NoModifier},
                                         {Qt::Key_Delete, Qt::ShiftModifier},
                                         {Qt::Key_I, Qt::AltModifier}})
        PressKey(Window, key, modifiers);
    EXPECT_TRUE(nothingActed());
    // nothingActed does not look at panels, so this one is checked by itself.
    EXPECT_FALSE(Workspace().IsPanelOpen(PanelType::MediaInfoPanel));
    flyout.Hide();

    Page->setFocus();
    // The same keys now act, which shows that the focus and the flyout held them back before, and
    // not their bindings.
    PressKey(Window, Qt::Key_B);
    EXPECT_TRUE(Session().CurrentFile()->IsFlagged);
    PressKey(Window, Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_TRUE(WaitUntil([&] { return Workspace().CurrentlyOpenDialog(); }));
    // Behind the question, neither the flag nor a function key acts; Escape, which closes it, is its own.
    PressKey(Window, Qt::Key_B);
    PressKey(Window, Qt::Key_F3);
    // The flag is a toggle: a B that got through would have cleared it.
    EXPECT_TRUE(Session().CurrentFile()->IsFlagged);
    EXPECT_FALSE(Workspace().IsPlayingSlideshow());
    PressKey(Window, Qt::Key_Escape);
    EXPECT_FALSE(Workspace().CurrentlyOpenDialog());
    EXPECT_TRUE(exists(Folder / "img1.jpg"));
}

} // namespace
} // namespace Vistaloom::Testing
