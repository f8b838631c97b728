// Walks through every card of every page as a user would.
#include "CoreComponents/Help/HelpTipButton.h"
#include "CoreComponents/Help/HelpTipsManager.h"
#include "Platform/EnumNames.h"
#include "TestPage.h"

#include <QCheckBox>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using namespace Testing;

/// Switches on, in this window only, whatever hides other cards.
void RevealCards(AppSettings& settings) {
    // Starting from a fresh AppSettings makes each call discard what the previous card's edit left
    // in the window.
    settings = {};
    SessionSettings& s = settings.SavedSessionSettings;
    s.ShowTransition = ShowTransitionOption::Always;
    s.TransitionSettings = {.Effect = TransitionEffect::Book, .EasingFunction = TransitionEasingFunction::Cubic};
    s.ShowSlideshowInBetweenTransition = true;
    s.InBetweenTransitionSettings.Effect = InBetweenTransitionEffect::Random;
    s.ShowCaptions = ShowCaptionsOption::Always;
    s.ShowClock = ShowClockOption::DuringSlideshow;
    s.ClockSettings.TimeFormat = ClockTimeFormat::Analog;
    s.ClockSettings.CalendarFormat = ClockCalendarFormat::Standard;
    s.WatchFolderContents = true;
    s.OrderOption = OrderOption::NameAscending;
    settings.EnableRecentFiles = true;
}

// Lists the indices of the contained groups, each followed by a space: groups 2 and 5 give "2 5 ",
// an empty set gives "". Comparing these strings makes a failed check print the groups concerned.
std::string Names(const SettingsGroups& groups) {
    std::string names;
    for (std::size_t index = 0; index < SettingsGroupCount; ++index)
        if (groups.Contains(static_cast<SettingsGroup>(index)))
            names += std::to_string(index) + ' ';
    return names;
}

/// Gives the first control that takes one another value. False when the card has none.
bool EditSomething(Card& card) {
    // The first suitable control in findChildren order is used. "Make default" is passed over
    // because it saves a value instead of changing one.
    for (QWidget* control : card.findChildren<QWidget*>()) {
        if (!control->isVisible() || !control->isEnabled() || NameOf(*control) == "Make default")
            continue;
        if (auto* list = qobject_cast<QComboBox*>(control)) {
            // Index 1 goes to entry 0 and any other index to entry 1, so the list needs at least
            // two entries for the choice to change.
            Choose(*list, list->itemText(list->currentIndex() == 1 ? 0 : 1));
        } else if (auto* box = qobject_cast<NumberBox*>(control)) {
            Enter(*box, box->Value() == 3 ? "4" : "3");
        } else if (auto* radio = qobject_cast<QRadioButton*>(control);
                   radio && !radio->isChecked() && NameOf(*radio) != "Hex") { // "Hex" keeps the colour.
            Click(*radio);
        } else if (qobject_cast<QCheckBox*>(control)) {
            Click(*control);
        } else if (NameOf(*control) == "Change…") {
            // The entry is searched for from the window, not inside the card, once this click has
            // brought it up.
            Click(*control);
            Click(*card.window(), "Two-digit year");
            PressKey(card, Qt::Key_Escape);
        } else {
            // Labels, containers and radio buttons that are already checked end up here, so a call
            // edits one control at most.
            continue;
        }
        return true;
    }
    return false;
}

class EveryGroup : public testing::TestWithParam<SettingsPageEntry> {};

TEST_P(EveryGroup, IsEditedMadeDefaultAndResetLeavingTheOthersAlone) {
    TestPage app(GetParam().Section);
    const AppSettings& factory = AppSettings::DefaultSettings();
    // Collects the groups edited by the cards so far. It exposes two cards sharing a group and, at
    // the end, a group that no card edits.
    SettingsGroups covered;
    app.ViewModel.Edit(RevealCards);
    Screenshot(*app.Page, QString("page-") + GetParam().LinkText);

    for (Card* card : app.Page->findChildren<Card*>()) {
        SCOPED_TRACE(NameOf(*card).toStdString());
        app.ViewModel.Edit(RevealCards);
        const AppSettings before = app.ViewModel.Settings();
        const AppSettings savedBefore = app.Saved();
        // A skipped card adds nothing to covered, so a group that only this card edits turns up as
        // missing in the comparison after the loop.
        if (!card->isVisible() || !EditSomething(*card))
            continue;

        const AppSettings edited = app.ViewModel.Settings();
        const SettingsGroups groups = edited.DifferingGroups(before);
        ASSERT_FALSE(groups.IsEmpty());
        EXPECT_EQ(Names(groups & covered), "") << "Another card edits the same group.";
        // Recorded before the early exit below, so a group whose edit lands on the factory value
        // still counts as covered.
        covered = covered | groups;
        // Overridable groups stay in the window until "Make default" is clicked, while the others
        // are saved at once. An edit touching one of each must therefore change just the second in
        // the saved settings.
        EXPECT_EQ(Names(app.Saved().DifferingGroups(savedBefore)), Names(groups & ~SettingsGroups::Overridable()));
        if ((edited.DifferingGroups(factory) & groups).IsEmpty()) {
            EXPECT_FALSE(TryFind(*card, "Reset")); // The edit undid what had revealed other cards.
            continue;
        }

        if (!(groups & SettingsGroups::Overridable()).IsEmpty())
            Click(*card, "Make default");
        EXPECT_FALSE(TryFind(*card, "Make default"));
        EXPECT_EQ(Names(app.Saved().DifferingGroups(savedBefore)), Names(groups));
        // Making a value the default copies it to the saved settings and must leave the window's
        // own settings as they were.
        EXPECT_EQ(Names(app.ViewModel.Settings().DifferingGroups(edited)), "");

        Click(*card, "Reset");
        EXPECT_FALSE(TryFind(*card, "Reset"));
        // Reset goes back to the factory values, not to those from RevealCards, in the window and
        // in the saved settings alike. The checks masked with ~groups then prove that no other
        // group moved.
        EXPECT_EQ(Names(app.ViewModel.Settings().DifferingGroups(factory) & groups), "");
        EXPECT_EQ(Names(app.Saved().DifferingGroups(factory) & groups), "");
        EXPECT_EQ(Names(app.ViewModel.Settings().DifferingGroups(before) & ~groups), "");
        EXPECT_EQ(Names(app.Saved().DifferingGroups(savedBefore) & ~groups), "");
    }

    // These two have tests of their own: one is edited in a dialog, the other shares the volume's card.
    const SettingsGroups exempt =
        SettingsGroups(SettingsGroup::KeyboardShortcuts) | SettingsGroup::AlwaysSetVolumeAsDefault;
    // covered is not masked with exempt, so a card that did edit an exempt group would fail here
    // too.
    EXPECT_EQ(Names(covered), Names(app.Page->Groups() & ~exempt));
    for (const HelpTipButton* help : app.Page->findChildren<HelpTipButton*>())
        EXPECT_FALSE(HelpTipsManager::GetHelpTip(help->HelpTipKey()).isEmpty()) << help->HelpTipKey().toStdString();
}

// The names must be unique and made of letters, digits and underscores for googletest, hence the
// enum name and not the link text.
INSTANTIATE_TEST_SUITE_P(Pages, EveryGroup, testing::ValuesIn(SettingsPages(EveryFeature())),
                         [](const auto& page) { return std::string(GetEnumName(page.param.Section)); });

} // namespace
} // namespace Vistaloom
