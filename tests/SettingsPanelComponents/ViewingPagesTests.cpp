/*
 * Builds single settings pages over a test workspace, works their controls as a user would and
 * compares the result with the settings. An edit first changes the window's own values, read
 * through Current, and reaches the saved defaults, read through Saved, when it is made the
 * default. The first tests cover this path, including a second window. The others check what
 * single pages add: limits of number boxes, cards that come and go, and choices that depend on one
 * another. Many steps build on the state left by the step before, so their order matters.
 */
#include "Settings/Stores/AppSettingsManager.h"
#include "SettingsPanelComponents/DateFormat/LanguagesHelper.h"
#include "TestPage.h"

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using namespace Testing;
using Section = SettingsPanelSection;

TEST(SettingsEditor, AnEditStaysInItsWindowUntilItIsMadeTheDefault) {
    TestPage app(Section::Slideshow);
    TestWorkspace other;
    SettingsViewModel otherEditor(other.Workspace);
    // The other workspace was opened later and may have taken the focus, which the typing below
    // needs.
    app.Window.activateWindow();
    Enter(app.In<NumberBox>("Time per picture"), "2");
    EXPECT_EQ(app.Current().SlideshowInterval, 2);

    // What the other window saves arrives, and neither disturbs the override nor the text being typed.
    Type(app.In<NumberBox>("Time per picture"), "7");
    otherEditor.Edit([](AppSettings& settings) { settings.ShowCloseWindowButton = true; });
    ASSERT_TRUE(WaitUntil([&] { return app.ViewModel.Settings().ShowCloseWindowButton; }));
    EXPECT_EQ(app.Current().SlideshowInterval, 2);
    // The other window still has the default of 5, because the 2 is an override of the first
    // window alone.
    EXPECT_EQ(other.Workspace.Settings().SlideshowInterval, 5);
    EXPECT_EQ(app.In<NumberBox>("Time per picture").text(), "7");

    // The 7 was typed but not entered, yet it is what gets saved, so the click must take over the
    // pending text first.
    Click(*app.Page, "Make default");
    ASSERT_TRUE(WaitUntil([&] { return other.Workspace.Settings().SlideshowInterval == 7; }));
    Await(AppSettingsManager::AppManager().SaveIfNeeded());
    // A second manager reads the file afresh, which proves that the value was written and not
    // merely kept in memory. The save has to be awaited first.
    AppSettingsManager stored("settings.json");
    Await(stored.EnsureLoaded());
    EXPECT_EQ(stored.Settings().SavedSessionSettings.SlideshowInterval, 7);
}

// "Make default" and the reset appear in the card's heading, so that what lies below the pointer stays there.
TEST(SettingsEditor, WhatAnEditOffersMovesNothingBelowIt) {
    TestPage app(Section::General);
    Card& edited = app.CardNamed("Window background");
    const Card& next = app.CardNamed("Behind transparent pictures");
    // A copy of the rectangle, while next is a reference to the live card, so the two can differ
    // later.
    const QRect before = next.geometry();
    Click(edited, "Checkerboard");
    Settle();
    // Without this check the test would also pass if the edit offered nothing and so had no reason
    // to move anything.
    ASSERT_TRUE(ShowsText(edited, "Make default"));
    EXPECT_EQ(next.geometry(), before);
}

TEST(SettingsEditor, OffersResetWhileOnlyTheSavedDefaultDiffers) {
    TestPage app(Section::Slideshow);
    Enter(app.In<NumberBox>("Time per picture"), "2");
    Click(*app.Page, "Make default");
    // The window is back at the original 5 while the saved default is 2. Only the default differs
    // now, and "Reset" has to be offered all the same and bring it back to 5.
    Enter(app.In<NumberBox>("Time per picture"), "5");
    Click(*app.Page, "Reset");
    EXPECT_EQ(app.Saved().SavedSessionSettings.SlideshowInterval, 5);
    EXPECT_FALSE(TryFind(*app.Page, "Make default"));
}

TEST(SettingsEditor, AnotherSpellingOfAColorIsNoDifference) {
    TestPage app(Section::General);
    // Works only as long as the original background is black, since the point is that the same
    // color in another notation offers neither button.
    app.ViewModel.Edit([](AppSettings& settings) { settings.SavedSessionSettings.BackgroundColor = "#000000"; });
    EXPECT_FALSE(TryFind(*app.Page, "Make default"));
    EXPECT_FALSE(TryFind(*app.Page, "Reset"));
}

TEST(ViewingPages, NumbersAreClampedRestoredOrClearedAsTheirRowsDemand) {
    struct Case {
        Section Page;
        const char* Card;
        const char* Box;
        std::vector<std::pair<const char*, const char*>> TypedAndShown;
    };
    // A row's answer depends on what was entered before, so some cases enter 150 again to have
    // something to clear. "1e999" is too large for a double and restores the 5. For "Fastest
    // zoom", 0.5 is raised to 2 but 0 empties the box. "Most lines of text" takes whole numbers:
    // 2.6 is rounded to 3, and 1e30 stops at the largest 32-bit integer.
    const Case cases[] = {
        {Section::Slideshow, "Time per picture", "", {{"1.2.3", "5"}, {"", "5"}, {"1e999", "5"}, {"0", "0.0166"}}},
        {Section::Zoom,
         "Largest zoom for fit and fill",
         "",
         {{"150", "150"}, {"1.2.3", ""}, {"150", "150"}, {"-2", ""}}},
        {Section::Zoom, "Initial viewport shape", "Width", {{"16.1", "16.1"}, {"0", "0.000001"}, {"x", ""}}},
        {Section::Transitions, "Zoom and pan effect", "Fastest zoom", {{"0.5", "2"}, {"0", ""}}},
        {Section::Transitions, "Zoom and pan effect", "Fastest pan, per second", {{"0", "0"}, {"-3", ""}}},
        {Section::Captions, "Most lines of text", "", {{"0", ""}, {"2.6", "3"}, {"1.2.3", ""}, {"1e30", "2147483647"}}},
        {Section::Captions, "Opacity", "", {{"-5", "0"}, {"150", "100"}}},
        // Sizes keep the limits of their settings: the pixel limits of the overlays hold only after conversion.
        {Section::Captions, "Text size", "", {{"-5", "0"}, {"5000", "5000"}, {"1.2.3", "5000"}}},
        {Section::Clock, "Size of the clock face", "", {{"-1", "0"}, {"20000", "20000"}}},
        {Section::Clock, "Text size", "", {{"-0.5", "0"}, {"2.5", "2.5"}}},
        {Section::ThumbnailView,
         "Size and spacing",
         "Enlarge small pictures up to",
         {{"1.2.3", "100"}, {"0", "0.01"}, {" ", ""}}},
        {Section::ThumbnailView, "Size and spacing", "Vertical spacing", {{"9999", "2160"}, {"-1", "0"}}},
    };
    for (const Case& c : cases) {
        TestPage app(c.Page);
        // Captions, the analog clock and the transition are switched on for every case, because
        // cards that depend on them may otherwise be missing when the box is looked up.
        app.ViewModel.Edit([](AppSettings& settings) {
            SessionSettings& s = settings.SavedSessionSettings;
            s.ShowCaptions = ShowCaptionsOption::Manual;
            s.ShowClock = ShowClockOption::Always;
            s.ClockSettings.TimeFormat = ClockTimeFormat::Analog;
            s.ShowSlideshowInBetweenTransition = true;
            s.InBetweenTransitionSettings.Effect = InBetweenTransitionEffect::Random;
        });
        auto& box = app.In<NumberBox>(c.Card, c.Box);
        for (const auto& [typed, shown] : c.TypedAndShown) {
            Enter(box, typed);
            EXPECT_EQ(box.text().toStdString(), shown) << c.Card << ": " << typed;
        }
    }
}

TEST(GeneralPage, SpecifyingExtensionsWaitsForThemAndKeepsThoseThatOpen) {
    TestPage app(Section::General);
    auto& list = app.In<QComboBox>("File types to show");
    Choose(list, "PNG files only");
    // No extensions have been given yet, so the list shows the new choice while the PNG filter
    // stays in force. A refresh must not throw this pending choice away.
    Choose(list, "Specify extensions");
    Click(*app.Page, "Loop from the last file to the first"); // Any refresh.
    EXPECT_EQ(list.currentText(), "Specify extensions");
    EXPECT_EQ(app.Current().FileTypeFilterOption, FileTypeFilterOption::Png);

    auto& box = app.In<TextBox>("File types to show");
    // The entry is put into lower case, gets its dots and loses "exe", which cannot be opened.
    Enter(box, ".JPG, exe, png");
    EXPECT_EQ(box.text(), ".jpg, .png");
    EXPECT_EQ(app.Current().FileTypeFilterOption, FileTypeFilterOption::Custom);
    // Nothing usable remains of this entry, and a filter without extensions falls back to all
    // supported files.
    Enter(box, "exe");
    EXPECT_EQ(list.currentText(), "All supported files");

    Choose(list, "Video files only");
    // Switching video off takes its option out of the list, so the choice of "Video files only"
    // has to give way too.
    app.ViewModel.Edit([](AppSettings& settings) { settings.SavedSessionSettings.IsVideoEnabled = false; });
    EXPECT_EQ(list.count(), 7);
    EXPECT_EQ(list.currentText(), "All supported files");
}

TEST(GeneralPage, SortingAgainAsksBeforeShuffling) {
    TestPage app(Section::General);
    // Twelve pictures have 479001600 orders, so a new shuffle that happens to repeat the old one
    // is practically ruled out.
    app.OpenPhotos(12);
    EXPECT_FALSE(TryFind(*app.Page, "Sort again"));
    Choose(app.In<QComboBox>("File order"), "Random");
    // The order must be finished before it is noted, or the refusal below would be compared with a
    // list still changing.
    Await(app.Session.UpdateOrder());
    const QStringList order = app.Names();

    QAbstractButton& button = Find(*app.Page, "Sort again");
    // The refusal comes first and has to leave the noted order as it is. After a shuffle that
    // order would be of no use for the check.
    for (const bool shuffle : {false, true}) {
        Click(button);
        EXPECT_FALSE(button.isEnabled());
        app.AnswerDialog("Do you want to generate a new random order?", shuffle ? "Yes" : "No");
        ASSERT_TRUE(WaitUntil([&] { return button.isEnabled(); }));
        EXPECT_EQ(app.Names() != order, shuffle);
    }
    EXPECT_TRUE(app.WaitUntilShown(app.Names().first()));
}

TEST(ZoomPage, TermsOfARatioAndDependentBoxesFollowEachOther) {
    TestPage app(Section::Zoom);
    Enter(app.In<NumberBox>("Zoom step", "Denominator"), "1");
    // The 1 entered as the denominator does not survive: 150 moves it to 1.5, which makes the
    // ratio 150 / 1.5 = 100.
    Enter(app.In<NumberBox>("Zoom step", "Numerator"), "150");
    EXPECT_EQ(app.Current().ZoomIncreaseFactor, (Point{150, 1.5}));

    // Only the height is entered, and the width is filled in with 1 so that the shape is complete.
    Enter(app.In<NumberBox>("Initial viewport shape", "Height"), "2");
    EXPECT_EQ(app.Current().InitialViewport, (Point{1, 2}));

    // Clicked first, because remembering the zoom and position locks this choice.
    Click(*app.Page, "Remember the clip");
    Click(*app.Page, "Remember the zoom and position");
    EXPECT_TRUE(app.Current().RememberClip);
    EXPECT_FALSE(Find(*app.Page, "Remember the clip").isEnabled());
}

TEST(ThumbnailPage, CustomSizesStartFromWhatIsShownAndKeepTheirLengthInOtherUnits) {
    TestPage app(Section::ThumbnailView);
    app.ViewModel.Edit([](AppSettings& settings) { settings.SavedSessionSettings.VirtualPixelSize = 2; });
    // A reference into the window's settings, so the checks below see each later edit without
    // fetching it again.
    const ThumbnailViewSettings& thumbnails = app.Current().ThumbnailViewSettings;
    const auto choose = [&](const char* list, const char* option) { Choose(Find<QComboBox>(*app.Page, list), option); };
    choose("Height", "Large");
    choose("Height", "Custom");
    choose("Width", "Specify value");
    choose("Units", "Virtual pixels");
    // A custom size starts from the one in use, and the change of units keeps its length. With a
    // virtual pixel of 2, 105 stands for 210 physical pixels, 157.5 for 315 and the spacing of 7.5
    // for 15.
    EXPECT_EQ(thumbnails.CustomHeight, 105);
    EXPECT_EQ(thumbnails.CustomWidth, 157.5);
    EXPECT_EQ(thumbnails.HorizontalSpacing, 7.5);
    Enter(Find<NumberBox>(*app.Page, "Custom height"), "1");
    EXPECT_EQ(thumbnails.CustomHeight, 10);

    choose("Units", "Physical pixels");
    choose("Height", "Medium");
    choose("Width", "Auto");
    // Comparing the whole group also covers the spacing, which has to return from 7.5 to exactly
    // its original value.
    EXPECT_EQ(thumbnails, ThumbnailViewSettings());
}

TEST(ClockPage, CardsFollowWhatTheClockShows) {
    TestPage app(Section::Clock);
    // While no clock is shown, the page leaves out the cards that would only shape it.
    EXPECT_FALSE(app.Shows("Time"));
    Choose(app.In<QComboBox>("Show a clock over the picture"), "Always");
    EXPECT_FALSE(app.Shows("Clock face"));
    Choose(app.In<QComboBox>("Text size"), "Virtual pixels");
    EXPECT_EQ(app.Current().ClockSettings.DigitalFontSize, 80);
    Choose(app.In<QComboBox>("Time"), "Analog");
    EXPECT_TRUE(app.Shows("Position of the date"));

    Click(*app.Page, "Change…");
    EXPECT_FALSE(TryFind<QComboBox>(app.Window, "Time zone"));
    Choose(Find<QComboBox>(app.Window, "Date"), "None");
    // Without a date the analog clock has no text left, so both the date's position and the text
    // size lose their cards.
    EXPECT_FALSE(app.Shows("Position of the date"));
    EXPECT_FALSE(app.Shows("Text size"));
}

TEST(DateFormatEditor, PreviewsAPatternAndResetsOnlyItsOwnFormat) {
    TestPage app(Section::LayoutAndUI);
    // Changes the other format beforehand. "Reset the format" must stay disabled in spite of it,
    // and using it later must leave this language alone.
    app.ViewModel.Edit(
        [](AppSettings& settings) { settings.SavedSessionSettings.CompactDateTimeFormat.Language = "de"; });
    Click(*app.Page, "Change…");
    Screenshot(app.Window, "date-format");
    EXPECT_FALSE(Find(app.Window, "Reset the format").isEnabled());
    Click(app.Window, "Type a pattern of my own");
    // The quotes mark literal text, so the letters are not read as parts of a date. The letter
    // case is applied afterwards and gives "TODAY".
    Enter(Find<TextBox>(app.Window, "Pattern"), "'today'");
    Choose(Find<QComboBox>(app.Window, "Letter case"), "Upper");
    EXPECT_TRUE(ShowsText(*app.Page, "TODAY"));

    Click(app.Window, "Reset the format");
    EXPECT_EQ(app.Current().StandardDateTimeFormat, DateTimeFormatSettings::Standard());
    EXPECT_EQ(app.Current().CompactDateTimeFormat.Language, "de");
}

TEST(Languages, AllHaveANameOfTheirOwn) {
    std::set<QString> names;
    for (const auto& [tag, name] : LanguagesHelper::LanguageOptions()) {
        // A two-letter language code standing in for a missing name would fail here.
        EXPECT_GT(name.size(), 2) << tag.toStdString();
        names.insert(name);
    }
    // The set drops repeated names, so two languages that share one bring the count below 152. The
    // number has to be changed along with the list of languages.
    EXPECT_EQ(names.size(), 152);
}

} // namespace
} // namespace Vistaloom
