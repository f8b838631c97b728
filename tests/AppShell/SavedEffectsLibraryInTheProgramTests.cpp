// The library of saved effects as the assembled program finds it at its start: groups beyond the bounds of a list,
// a file that cannot be read, and a disk with no room for the next save.
#include "AppShell/App.h"
#include "AppShell/MainWindow.h"
#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreDialogs/DialogBase.h"
#include "ExportEngine/ExportCommonMessages.h"
#include "Imaging/Effects/BuiltIn/ExposureEffectData.h"
#include "Imaging/Effects/GroupedEffectData.h"
#include "MainView/MainPage.h"
#include "Panels/Effects/AddEffectMenu.h"
#include "Panels/Effects/EffectListView.h"
#include "Panels/Effects/EffectsPanel.h"
#include "Panels/Effects/GroupedEffectComponent.h"
#include "Platform/AppFolders.h"
#include "Platform/FileCommit.h"
#include "Platform/Json.h"
#include "Platform/PathText.h"
#include "Session/PhotoSession.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Storage/SavedEffects/SavedEffectFixtures.h"
#include "Storage/SavedEffects/SavedEffectsJson.h"
#include "Storage/SavedEffects/SavedEffectsManager.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/SmallFileSystem.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"
#include "Support/Window/Input.h"
#include "Workspace/CombinedWorkspace.h"

#include <gmock/gmock.h>

namespace Vistaloom::Testing {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

fs::path LibraryFile() {
    CreatePrivateFolder(AppFolders::LocalData());
    return AppFolders::LocalData() / "saved-effects.json";
}

std::string Displayed(const fs::path& path) {
    return ToDisplayText(path).toStdString();
}

class LibraryInTheProgram : public testing::Test {
protected:
    LibraryInTheProgram() {
        Await(AppSettingsManager::AppManager().ResetSettings());
        folder.Write("img1.jpg", MakeJpeg({.Color = Qt::gray}));
    }

    /// Starts the program on a picture, with the effects panel open. The library is read as the program starts.
    EffectsPanel& Start() {
        app.emplace();
        Await(app->DoLaunch(CreateLaunchOptions({"img1.jpg"}, folder.Path())));
        window = app->Windows().front().get();
        window->resize(1200, 800);
        if (!WaitUntil([&] { return window->Page().Workspace().Session().CurrentFile() != nullptr; }))
            throw std::runtime_error("The picture is not shown.");
        PressKey(*window, Qt::Key_A, Qt::AltModifier);
        if (!WaitUntil([&] { return TryFind<EffectsPanel>(*window) && TryFind(*window, "Add effect"); }))
            throw std::runtime_error("The effects panel does not open.");
        return Find<EffectsPanel>(*window);
    }

    DialogBase* OpenDialog() const {
        return qobject_cast<DialogBase*>(window->Page().Workspace().CurrentlyOpenDialog());
    }
    /// The text of the dialog that opens next with this title, which is then closed.
    std::string Answer(const QString& title, const QString& button = "OK") const {
        if (!WaitUntil([&] { return OpenDialog() && OpenDialog()->Title() == title; }))
            return "(no dialog titled " + title.toStdString() + ")";
        const std::string message = OpenDialog()->Message().toStdString();
        Click(*OpenDialog(), button);
        return message;
    }

    /// A group card of one exposure in the panel, saved through its "Save to my effects" under its own name, and then
    /// collapsed, so that the panel's "Add effect" is the one in view.
    void SaveAGroupThroughItsCard(EffectsPanel& panel, const QString& name) const {
        auto group = std::make_shared<GroupedEffectData>();
        group->Name = name;
        group->SetEffectList({std::make_shared<ExposureEffectData>()});
        const int cards = panel.List().CardCount();
        Q_EMIT panel.AddMenu().AddEffectRequested(group, nullptr, SavedEffectSourceNone, false, false);
        ASSERT_TRUE(WaitUntil([&] { return panel.List().CardCount() == cards + 1; }));
        auto& card = *qobject_cast<GroupedEffectComponent*>(panel.List().Cards().back());
        card.Save();
        EXPECT_THAT(Answer("Save effect group", "Save"), Not(StartsWith("(no dialog")));
        card.ToggleIsCollapsed(true);
    }

    FlyoutMenu& OpenSavedGroups(EffectsPanel& panel) const {
        Click(panel, "Add effect");
        const auto shows = [&] {
            const CustomFlyout* flyout = panel.AddMenu().Flyout();
            return flyout && TryFind(*flyout->Content(), "My effect groups");
        };
        if (!WaitUntil(shows))
            throw std::runtime_error("The menu does not open.");
        Click(*panel.AddMenu().Flyout()->Content(), "My effect groups");
        return panel.AddMenu().SavedEffectsMenu();
    }

    TemporaryFolder folder;
    std::optional<App> app;
    MainWindow* window = nullptr;
};

// A group beyond the bounds is told of as the program starts, not first when the user looks for it; once a save has
// written the list without it, the user hears where it is now, and nothing says any longer that the file keeps it.
TEST_F(LibraryInTheProgram, AGroupLeftOutIsToldOfAtTheStartAndWhereItIsOnceTheListIsSaved) {
    const std::string text = R"({"SavedEffectList":[)" +
                             GroupFileText("Huge", SavedEffectFileBounds::MaxEffectsInGroup + 1) + "," +
                             GroupFileText("Kept", 1) + "]}";
    CommitFile(LibraryFile(), QByteArray::fromStdString(text), NameCollisionOption::ReplaceExisting);
    const fs::path backup = LibraryFile().string() + ".bak";
    EffectsPanel& panel = Start();

    const std::string atStart = Answer("Saved effects");
    EXPECT_THAT(atStart, HasSubstr("1 saved effect group is not listed"));
    EXPECT_THAT(atStart, HasSubstr(Displayed(LibraryFile()) + " keeps it as it is, and is copied to " +
                                   Displayed(backup) + " before the list is next saved."));

    SaveAGroupThroughItsCard(panel, "Mine");
    EXPECT_THAT(Answer("Saved effects"),
                HasSubstr("The list is saved without it, and it is kept in " + Displayed(backup) + "."));
    EXPECT_EQ(ReadFile(backup).toStdString(), text);

    FlyoutMenu& groups = OpenSavedGroups(panel);
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(groups, "Kept") && ShowsText(groups, "Mine"); }));
    Settle();
    EXPECT_FALSE(OpenDialog()) << "told once: " << OpenDialog()->Message().toStdString();
}

// A library that cannot be read starts the user with an empty list, says so with the reason as the program starts,
// and the first save keeps the old file.
TEST_F(LibraryInTheProgram, AnUnreadableLibraryIsToldOfAtTheStartAndKeptByTheNextSave) {
    GroupedSavedEffectList fifty;
    for (int i = 0; i < 50; ++i)
        fifty.push_back(SavedGroup(QString::number(i)));
    const QByteArray truncated = WriteJson(WriteSavedEffectsStoredData({fifty, {}, {}})).chopped(100);
    CommitFile(LibraryFile(), truncated, NameCollisionOption::ReplaceExisting);
    const fs::path backup = LibraryFile().string() + ".bak";
    EffectsPanel& panel = Start();

    const std::string atStart = Answer("Saved effects");
    EXPECT_THAT(atStart, HasSubstr("Your saved effect groups could not be read, so the list starts empty. " +
                                   Displayed(LibraryFile()) + ": The text is not valid JSON near line 1"));
    EXPECT_THAT(atStart, HasSubstr("The file as it was is kept in " + Displayed(backup) + "."));
    FlyoutMenu& groups = OpenSavedGroups(panel);
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(groups, "Groups that you save appear here."); }));
    panel.AddMenu().Hide();

    SaveAGroupThroughItsCard(panel, "Mine");
    ASSERT_TRUE(WaitUntil([] { return !SavedEffectsManager::AppManager().NeedsSavingOrIsSaving(); }));
    EXPECT_EQ(ParseJson(ReadFile(LibraryFile()))["SavedEffectList"].size(), 1U);
    EXPECT_EQ(ReadFile(backup), truncated);
    Settle();
    EXPECT_FALSE(OpenDialog());
}

// A save that finds the disk full says why, in the words of every other write.
TEST_F(LibraryInTheProgram, ASaveOnAFullDiskSaysWhy) {
    const SmallFileSystem disk(256 << 10);
    if (!disk.Unavailable().empty())
        GTEST_SKIP() << disk.Unavailable();
    // The data folder's library lies on the small disk.
    CommitFile(disk / "saved-effects.json", WriteJson(WriteSavedEffectsStoredData({{SavedGroup("Old")}, {}, {}})),
               NameCollisionOption::ReplaceExisting);
    fs::create_symlink(disk / "saved-effects.json", LibraryFile());
    EffectsPanel& panel = Start();
    Await(SavedEffectsManager::AppManager().EnsureLoaded());

    disk.Fill();
    SaveAGroupThroughItsCard(panel, "Mine");
    EXPECT_EQ(Answer("Error"), "The group is in your effects, but they could not be written to disk. Another try "
                               "follows later. " +
                                   ExportCommonMessages::DiskFullErrorMessage.toStdString());
    disk.Empty();
    EXPECT_TRUE(Await(SavedEffectsManager::AppManager().SaveIfNeeded()));
    EXPECT_EQ(ParseJson(ReadFile(disk / "saved-effects.json"))["SavedEffectList"].size(), 2U);
}

} // namespace
} // namespace Vistaloom::Testing
