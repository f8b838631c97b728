/*
 * These tests drive the shell's view model with no window, and read back both its state and the
 * number of signals it sent.
 */
#include "CoreComponents/ViewModels/MainShellUICommonViewModel.h"

#include <QSignalSpy>

using namespace Vistaloom;

// The backgrounds differ by one in the last channel, 127 against 128, which pins the switch from
// dark to light.
TEST(ShellViewModel, TheBackgroundDecidesTheThemeUnlessOneIsChosen) {
    MainShellUICommonViewModel model;
    const QSignalSpy changed(&model, &UICoreViewModel::ThemeChanged);
    model.UpdateTheme({}, Color{255, 127, 128, 127});
    EXPECT_TRUE(model.IsDarkTheme());
    model.UpdateTheme({}, Color{255, 127, 128, 128});
    EXPECT_FALSE(model.IsDarkTheme());
    model.UpdateTheme(true, Colors::White);
    EXPECT_TRUE(model.IsDarkTheme());
    EXPECT_EQ(changed.size(), 2);
}

TEST(ShellViewModel, DeferredLayoutChangesAreReportedOnce) {
    MainShellUICommonViewModel model;
    const QSignalSpy changed(&model, &MainShellUICommonViewModel::MainMenuOrContainerLayoutChanged);
    {
        // The deferral holds the signal back until the closing brace destroys it.
        const auto deferral = model.DeferOnMainMenuOrContainerLayoutChanged();
        model.SetIsMainMenuOpen(true);
        model.SetMainContainerWidthSplitMenuThreshold(800);
        model.SetMainContainerSize({800, 600});
        EXPECT_EQ(changed.size(), 0);
    }
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(model.GetMainMenuThickness(), QMarginsF(0, 43, 0, 0));
    // The threshold itself counts as wide: 800 has no bottom margin, 799 does.
    model.SetMainContainerSize({799, 600});
    EXPECT_EQ(model.GetMainMenuThickness(), QMarginsF(0, 43, 0, 43));
}
