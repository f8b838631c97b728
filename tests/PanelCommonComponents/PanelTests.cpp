/*
 * Drives a real PanelBase in a test window with simulated clicks and typing, and checks its effect
 * on shortcuts, focus, pinning and layout settings. The fixture opens the panel with one number
 * box in its body before a test begins. Results are read back from the window's UI and from its
 * settings, which keep the window's current choices apart from the saved ones.
 */
#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/NumberBox.h"
#include "PanelCommonComponents/PanelBase.h"
#include "Support/Window/Input.h"
#include "Support/Window/TestWindow.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QSignalSpy>

using namespace Vistaloom;
using namespace Vistaloom::Testing;

namespace {

constexpr PanelType type = PanelType::MetadataDetailsPanel;

struct Panels : testing::Test {
    Panels() {
        panel->Body().addWidget(box);
        window.OpenPanel(type, panel);
    }

    const SessionSettings& Saved() const { return window.Settings.Saved.SavedSessionSettings; }

    // Must stay declared before the panel, whose initialiser reads window.UI and window.Settings.
    TestWindow window;
    PanelBase* panel = new PanelBase(type, "Details", window.UI, window.Settings);
    NumberBox* box = new NumberBox;
};

} // namespace

TEST_F(Panels, ShortcutsAreBlockedWhileAControlHasTheFocus) {
    EXPECT_FALSE(window.UI.Keys.IsDeferred());
    Click(*box);
    EXPECT_TRUE(window.UI.Keys.IsDeferred());
    Click(*panel, QPoint(100, 500));
    EXPECT_FALSE(window.UI.Keys.IsDeferred());
    // The focus on a button of the panel does not defer the keys; the focus in the number box
    // does.
    Find(window, "Pin panel").setFocus();
    EXPECT_FALSE(window.UI.Keys.IsDeferred());

    CustomFlyout flyout(new NumberBox);
    flyout.ShowAt(*box);
    Click(*flyout.Content());
    EXPECT_TRUE(window.UI.Keys.IsDeferred());
}

TEST_F(Panels, ClosingCommitsTheTextBoxAndReleasesTheKeys) {
    const QSignalSpy closed(panel, &IBasePanel::Closed);
    Type(*box, "3");
    panel->Close();
    EXPECT_EQ(box->Value(), 3);
    EXPECT_FALSE(window.UI.Keys.IsDeferred());

    panel->Open();
    Click(window, "Close panel");
    EXPECT_FALSE(panel->isVisible());
    // One signal comes from Close() and one from the button; the Open() between them adds none.
    EXPECT_EQ(closed.size(), 2);
}

TEST_F(Panels, OpeningTakesTheFocusOnlyFromTheWindowItself) {
    auto& outside = window.Add(new NumberBox);
    // With the focus on the window the panel takes it on opening; with the focus in another
    // control it stays there.
    for (QWidget* focused : QWidgetList{&window, &outside}) {
        panel->Close();
        focused->setFocus();
        panel->Open();
        EXPECT_EQ(panel->hasFocus(), focused == &window);
        EXPECT_FALSE(window.UI.Keys.IsDeferred());
    }
}

TEST_F(Panels, OnlyTheUsersPinCountsAsSet) {
    panel->SetIsPinned(true, {});
    EXPECT_FALSE(panel->HasSetIsPinned());
    Click(window, "Unpin panel");
    EXPECT_FALSE(panel->IsPinned());
    EXPECT_TRUE(panel->HasSetIsPinned());
}

TEST_F(Panels, ALayoutChoiceStaysInTheWindowUntilMadeDefault) {
    Click(window, "Panel options");
    EXPECT_FALSE(ShowsText(window, "Reset"));
    Choose(Find<QComboBox>(window), "Right");
    EXPECT_EQ(window.Settings.Current.PanelPositions.at(type), PanelPosition::Right);
    EXPECT_TRUE(Saved().PanelPositions.empty());
    // Going back to Default makes the window match the saved settings again, so there is nothing
    // left to make default.
    Choose(Find<QComboBox>(window), "Default");
    EXPECT_FALSE(ShowsText(window, "Make default"));

    Click(window, "Do not overlap the image");
    EXPECT_EQ(TryFind<QComboBox>(window), nullptr);
    EXPECT_FALSE(Saved().PanelsDoNotOverlapImage.contains(type));
    Click(window, "Make default");
    EXPECT_TRUE(Saved().PanelsDoNotOverlapImage.contains(type));
    EXPECT_FALSE(ShowsText(window, "Make default"));
    Click(window, "Reset");
    EXPECT_EQ(Saved().PanelsDoNotOverlapImage, SessionSettings().PanelsDoNotOverlapImage);

    Click(window, "Hide main menu");
    EXPECT_FALSE(window.UI.IsMainMenuOpen());
}

TEST_F(Panels, TheSettingsHideChoicesThatDoNotApply) {
    AppSettings settings;
    settings.SavedSessionSettings.PanelsDoNotOverlapImageAll = true;
    window.Settings.SaveSettings(settings);
    Click(window, "Panel options");
    EXPECT_FALSE(ShowsText(window, "Do not overlap the image"));

    // The same settings object is saved again, so the option for all panels is still on here.
    settings.SavedSessionSettings.HideMenuOption = HideMenuOption::Never;
    window.Settings.SaveSettings(settings);
    EXPECT_EQ(TryFind(window, "Panel options"), nullptr);
}
