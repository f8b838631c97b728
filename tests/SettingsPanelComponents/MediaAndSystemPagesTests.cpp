// The rules of these pages that go beyond what every group does.
#include "Imaging/Color/ColorProfile.h"
#include "Platform/Desktop/PickerDialog.h"
#include "SettingsPanelComponents/Rows/EditorRows.h"
#include "SettingsPanelComponents/Rows/StoreRows.h"
#include "TestPage.h"

#include <QAbstractButton>
#include <QApplication>

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using namespace Testing;
using Section = SettingsPanelSection;

// The implicit conversion from path to std::string exists only where native paths are made of
// char, so this helper compiles on POSIX systems but not where paths are wide.
QString TextOf(const std::filesystem::path& path) {
    return QString::fromStdString(path);
}

TEST(MediaAndSystemPages, NumbersAreClampedRestoredOrCleared) {
    const struct {
        Section Page;
        const char* Box;
        // The pairs are entered one after another into the same box, so each starts from what the
        // one before it left. In Volume, "1.2.3" is no number and brings back the 50 entered just
        // before, while 150 and -5 stop at the limits 100 and 0. In "Play at most" the same
        // unreadable text empties the box, although it held 2.
        std::vector<std::pair<const char*, const char*>> TypedAndShown;
    } cases[] = {
        {Section::Video, "Volume", {{"50", "50"}, {"1.2.3", "50"}, {"150", "100"}, {"-5", "0"}}},
        {Section::Video, "Playback speed", {{"0.1", "0.125"}, {"20", "8"}}},
        {Section::Video, "Skip forward and back by", {{"0", "0.0001"}}},
        {Section::MultiFrameImage, "Play at least", {{"1.2.3", "0"}, {"3", "3"}, {"-1", "0"}}},
        {Section::MultiFrameImage, "Play at most", {{"3", "3"}, {"0", ""}, {"2", "2"}, {"1.2.3", ""}}},
        {Section::QuickAccessList, "Number of recent files", {{"150", "100"}, {"0", "1"}, {"", "1"}}},
        {Section::QuickAccessList, "Recent files from one folder", {{"0", "1"}, {"1.2.3", "1"}, {"", ""}}},
        {Section::ImageRendering, "Peak luminance of exported images", {{"-1", "0"}, {"1.2.3", ""}}},
        {Section::InputAndGestures, "Width of the edges", {{"-3", "0"}, {"2.50000", "2.5"}, {"20n", "20"}}},
        {Section::InputAndGestures, "Least time between changes", {{"-1", "0"}, {"0.25", "0.25"}}},
    };
    for (const auto& each : cases) {
        TestPage app(each.Page);
        // Applied to every case before the box is looked up, though only the two QuickAccessList
        // cases deal with recent files.
        app.ViewModel.Edit([](AppSettings& settings) { settings.EnableRecentFiles = true; });
        auto& box = Find<NumberBox>(*app.Page, each.Box);
        for (const auto& [typed, shown] : each.TypedAndShown) {
            Enter(box, typed);
            EXPECT_EQ(box.text().toStdString(), shown) << each.Box << ": " << typed;
        }
    }
}

TEST(MediaAndSystemPages, TheVolumeCanAlwaysBeTheDefault) {
    TestPage app(Section::Video);
    Click(app.CardNamed("Volume"), "Keep every change of volume as the default");
    Enter(app.In<NumberBox>("Volume"), "50");
    // The box counts in percent and the setting is a fraction, so 50 is saved as 0.5. It gets
    // there without a click on "Make default", which is why that button has to be missing
    // afterwards.
    EXPECT_EQ(app.Saved().SavedSessionSettings.VideoSettings.Volume, 0.5);
    EXPECT_FALSE(TryFind(app.CardNamed("Volume"), "Make default"));

    Click(app.CardNamed("Volume"), "Reset");
    // The whole group is compared with a freshly made one, so a reset that put back only the
    // volume and left another compared video setting changed would fail here.
    EXPECT_EQ(app.Saved().SavedSessionSettings.VideoSettings, VideoSettings());
}

TEST(MediaAndSystemPages, TheOutputToneMappingFollowsTheInputUntilItIsChosen) {
    TestPage app(Section::ImageRendering);
    auto& input = app.In<QComboBox>("HDR images", "Tone mapping on input");
    auto& output = app.In<QComboBox>("HDR images", "Tone mapping on output");
    Choose(input, "None");
    // The effective output option moves with the input although nobody touched the output list.
    // Only the list's text tells that the value is borrowed.
    EXPECT_EQ(app.Current().HdrToneMappingForOutput, HdrToneMappingOption::None);
    EXPECT_EQ(output.currentText(), "Same as input");

    // The output has to be chosen before the input changes again. In the other order the last
    // check would pass even if the input still overwrote the output.
    Choose(output, "Reinhard extended");
    Choose(input, "System tone-mapper");
    EXPECT_EQ(app.Current().HdrToneMappingForOutput, HdrToneMappingOption::ReinhardExtended);
}

TEST(MediaAndSystemPages, ACustomProfileIsChosenCheckedAndForgotten) {
    TestPage app(Section::ImageRendering);
    Card& card = app.CardNamed("Color space of the display");
    const QString failure = "This profile could not be loaded. Please choose another.";
    Choose(Find<QComboBox>(card), "Custom");
    Click(card, "Select");
    // The ending is that of a profile but the content is plain text, so the message has to come
    // from reading the file, not from its name.
    AnswerFilePicker(app.Folder.Write("broken.icc", "no profile"));
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(card, failure); }));
    Settle();
    Screenshot(card, "custom-profile");

    // The built-in sRGB profile supplies the bytes of a valid file, so the test needs no profile
    // on disk.
    const auto file = app.Folder.Write("good.icc", ColorProfile::Srgb()->IccBytes().toStdString());
    Click(card, "Change");
    AnswerFilePicker(file);
    // Waiting for the message to go means something only because the ASSERT above proved that it
    // was there.
    ASSERT_TRUE(WaitUntil([&] { return !ShowsText(card, failure); }));
    EXPECT_EQ(app.Current().DisplayColorProfileFilePath, file);
    Click(card, "Make default");
    // The default keeps the file by a token, which may arrive after the click has returned, hence
    // the wait.
    EXPECT_TRUE(WaitUntil([&] { return !app.Saved().SavedSessionSettings.DisplayColorProfileFile.Token.isEmpty(); }));

    Choose(Find<QComboBox>(card), "Adobe RGB");
    EXPECT_EQ(app.Current().DisplayColorProfileOptionWithExtra.BuiltInColorSpace, BuiltInColorSpaceSetting::AdobeRgb);
    // This looks at the window's own settings: a built-in color space drops the custom file there.
    // It says nothing about the token saved as the default just before.
    EXPECT_FALSE(app.Current().DisplayColorProfileFile.HasValue());
    EXPECT_FALSE(TryFind(card, "Change"));

    Click(card, "About the current display");
    EXPECT_TRUE(ShowsText(*app.Workspace.CurrentlyOpenDialog(), "None"));
    Screenshot(app.Window, "display-info");
}

TEST(MediaAndSystemPages, TheStartupFileMustLieInTheFolder) {
    TestPage app(Section::AppLaunch);
    Card& card = app.CardNamed("When started without files");
    // Written before the first pick, so the folder "trip" is there when the picker is answered
    // with it. The file lies one level further down, in "day 1", and still has to count as inside.
    const auto inside = app.Folder.Write("trip/day 1/a.jpg");
    // One click on "Select" opens two pickers in a row, first for the folder and then for the
    // file, and the answers must come in that order. The lambda has to return nothing, because
    // ASSERT_TRUE leaves it by a plain return.
    const auto pick = [&](const std::filesystem::path& file) {
        Click(card, "Select");
        // The folder's picker says what the folder is for.
        ASSERT_TRUE(WaitUntil([] { return qobject_cast<PickerDialog*>(QApplication::activeModalWidget()); }));
        EXPECT_EQ(QApplication::activeModalWidget()->windowTitle(), "Select the start-up file's folder");
        AnswerFilePicker(app.Folder / "trip");
        AnswerFilePicker(file);
    };
    Choose(Find<QComboBox>(card), "Show specified file in specified folder");
    // The path of "trip2" begins with the same characters as that of "trip". A check that only
    // compared the beginning of the texts would take this file for one inside the folder.
    pick(app.Folder.Write("trip2/b.jpg"));
    app.AnswerDialog("The file cannot be outside the selected folder.", "OK");
    // Refusing the file drops the folder as well, although the folder's picker had already been
    // answered.
    EXPECT_FALSE(app.Saved().StartupFolder.HasValue());

    pick(inside);
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(card, TextOf(inside)); }));
    Settle();
    Screenshot(card, "startup-file");

    // This option needs the folder but no file, so the folder stays and the file is forgotten.
    // "Show nothing" then forgets the folder too.
    Choose(Find<QComboBox>(card), "Show first file in specified folder");
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(card, TextOf(app.Folder / "trip")); }));
    EXPECT_FALSE(app.Saved().StartupFile.HasValue());
    Choose(Find<QComboBox>(card), "Show nothing");
    EXPECT_FALSE(app.Saved().StartupFolder.HasValue());
}

TEST(MediaAndSystemPages, TheLastOpenedFolderDoesNotBecomeTheSpecifiedOne) {
    TestPage app(Section::AppLaunch);
    app.ViewModel.Edit([&](AppSettings& settings) {
        settings.StartupOption = StartupOption::ShowFirstFileInLastOpenedFolder;
        settings.StartupFolder.Choose(StorageFolder::FromPath(app.Folder.Path()));
        settings.StartupFolderIncludeSubfolders = true;
    });
    // Makes sure that the folder was really saved, since otherwise its absence at the end would
    // prove nothing.
    ASSERT_TRUE(app.Saved().StartupFolder.HasValue());

    Choose(app.In<QComboBox>("When started without files"), "Show first file in specified folder");
    EXPECT_FALSE(app.Saved().StartupFolder.HasValue());
    EXPECT_FALSE(app.Saved().StartupFolderIncludeSubfolders);
}

TEST(MediaAndSystemPages, AnExportFolderSwitchesOnChoosingAFolder) {
    TestPage app(Section::Tools);
    Card& card = app.CardNamed("Default export folder");
    // The reference is used after every later click, so the card must keep this button and update
    // it instead of building a new one.
    const QAbstractButton& choose = Find(card, "Export to a chosen folder by default");
    Click(card, "Select");
    AnswerFilePicker(app.Folder.Path());
    ASSERT_TRUE(WaitUntil([&] { return choose.isChecked(); }));
    // With a folder chosen the button is checked and locked. After "Clear" it stays checked but
    // can be clicked again, and remembering the last folder locks it once more.
    EXPECT_FALSE(choose.isEnabled());

    Click(card, "Clear");
    EXPECT_TRUE(choose.isChecked() && choose.isEnabled());
    EXPECT_TRUE(TryFind(card, "Select"));
    Click(card, "Reset");
    Click(card, "Remember the last folder used");
    EXPECT_TRUE(choose.isChecked() && !choose.isEnabled());
}

TEST(MediaAndSystemPages, ResettingTheShortcutsAsksFirst) {
    TestPage app(Section::InputAndGestures);
    app.ViewModel.Edit([](AppSettings& settings) {
        settings.SavedSessionSettings.KeyboardShortcutSettings.CombineWithDefaultShortcuts = false;
    });
    // "No" has to come first. After a "Yes" the setting would already be true, and a refusal could
    // not be told from a reset.
    for (const bool agrees : {false, true}) {
        Click(app.CardNamed("Keyboard shortcuts"), "Reset");
        Click(app.Window, agrees ? "Yes" : "No");
        EXPECT_EQ(app.Current().KeyboardShortcutSettings.CombineWithDefaultShortcuts, agrees);
    }
}

TEST(MediaAndSystemPages, RowsWaitForTheirSubject) {
    const FeatureRegistry none;
    EXPECT_EQ(SettingsPages(EveryFeature()).size(), 18U);
    EXPECT_EQ(std::ranges::count(SettingsPages(none), Section::Effects, &SettingsPageEntry::Section), 0);
    EXPECT_FALSE(TestPage(Section::Tools, none).Shows("Export preview"));
    EXPECT_FALSE(TestPage(Section::Tools).Shows("Default export profile"));

    // The call names no workspace or page, so it affects the pages built after it. The check that
    // the card is missing therefore has to stand before it.
    RegisterStoreRows(SettingsGroup::DefaultExportProfile,
                      [](SettingsForm& form) { form.Text(&AppSettings::DefaultExportProfile); });
    EXPECT_TRUE(TestPage(Section::Tools).Shows("Default export profile"));
}

TEST(MediaAndSystemPages, TheSelectionOverlaysRowsEditTheirGroup) {
    TestWorkspace app;
    SettingsViewModel viewModel(app.Workspace);
    // Declared after the workspace, the form is destroyed before the window that is its parent.
    // Otherwise Qt would delete a child that lives on the stack.
    SettingsForm form(viewModel, FormStyle::Menu, &app.Window);
    AddAdvancedSelectRows(form.Group(SettingsGroup::AdvancedSelectSettings, {}));
    form.show();
    Choose(Find<QComboBox>(form, "Grid lines"), "Halves");
    EXPECT_EQ(app.Workspace.Settings().AdvancedSelectSettings.GridlineOption, SelectGridlineOption::Halves);
}

} // namespace
} // namespace Vistaloom
