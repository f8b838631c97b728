// The windows' way to the library of saved effects, with the real store and a real workspace.
#include "AppShell/AppSavedEffectsStore.h"
#include "Imaging/Effects/CombinedExtraEffectData.h"
#include "Panels/Effects/EffectsFeatures.h"
#include "Panels/Effects/EffectsPanel.h"
#include "SettingsPanelComponents/Rows/InitialEffectRows.h"
#include "Storage/Effects/EffectManager.h"
#include "Storage/SavedEffects/SavedEffectFixtures.h"
#include "Storage/SavedEffects/SavedEffectsManager.h"
#include "Support/Page/TestMainPage.h"
#include "Support/Wait.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Effects/WorkspaceCurrentEffectsManager.h"

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

// Follows one group through its life in the library: it gives a newly shown file its first effect,
// then it is replaced under another name and at last removed, and the setting that names it has to
// keep up both times.
TEST(AppSavedEffectsStore, AFileStartsWithTheNamedGroupAndTheSettingFollowsTheLibrary) {
    SavedEffectsManager store("saved-effects.json");
    AppSavedEffectsStore library(store);
    SavedEffectsStore::Register(&library);
    const GroupedSavedEffectPtr warm = SavedGroup("Warm", QByteArray(4000, 'w'));
    ASSERT_EQ(Await(store.AddSavedEffect(warm)).Change, SavedEffectsChange::Saved);

    TestWorkspace app;
    app.OpenPhotos(2);
    // In lower case, while the group is saved as "Warm": the test passes only if the name is
    // matched without regard to case.
    app.ChangeSettings([](SessionSettings& s) { s.EffectsSettings.InitialEffect = "warm"; });
    app.Show("img2.jpg");
    EffectManager& manager = app.Workspace.Effects().EffectManager();
    ASSERT_TRUE(WaitUntil([&] { return manager.Data() != nullptr; }));
    const auto& made = *manager.Data()->Root()->EffectList().at(0);
    EXPECT_TRUE(warm->IsEqualToEffectData(made));
    EXPECT_TRUE(library.IsEqualToEffectData(*warm, made));
    ASSERT_EQ(manager.AssociatedGroupedSavedEffects().size(), 1U);
    // Compares pointers, so the association must hold the stored group itself and not an equal
    // copy.
    EXPECT_EQ(manager.AssociatedGroupedSavedEffects().begin()->second.SavedEffectData, warm);

    // Has the same 4000 bytes as the first group, so that only the name differs and the setting
    // can show the replacement.
    const GroupedSavedEffectPtr sunny = SavedGroup("Sunny", QByteArray(4000, 'w'));
    ASSERT_EQ(Await(store.ReplaceSavedEffect(sunny, warm, false)).Change, SavedEffectsChange::Saved);
    EXPECT_TRUE(WaitUntil([&] { return app.Session.Settings().EffectsSettings.InitialEffect == "Sunny"; }));
    ASSERT_EQ(Await(store.RemoveSavedEffect(sunny)).Change, SavedEffectsChange::Saved);
    EXPECT_TRUE(WaitUntil([&] { return app.Session.Settings().EffectsSettings.InitialEffect.isEmpty(); }));
    // The registry was given the address of a local object, which must not stay registered once
    // the test returns.
    SavedEffectsStore::Register(nullptr);
}

// Here the choice is made by clicks, and the effect is looked for on the second file, which opens
// only after the choice.
TEST(AppSavedEffectsStore, AGroupChosenInTheEffectsPanelStartsTheNextFile) {
    SavedEffectsManager& store = SavedEffectsManager::AppManager();
    AppSavedEffectsStore library(store);
    SavedEffectsStore::Register(&library);
    RegisterInitialEffectRows();
    const GroupedSavedEffectPtr warm = SavedGroup("Warm", QByteArray(4000, 'w'));
    ASSERT_EQ(Await(store.AddSavedEffect(warm)).Change, SavedEffectsChange::Saved);

    TestMainPage app{{1100, 800}};
    AddEffectsFeatures(app.Features);
    app.OpenPhotos(2);
    // Has to bring up the effects panel, which is looked for right after.
    PressKey(app.Window, Qt::Key_A, Qt::AltModifier);
    Settle();
    auto& panel = Find<EffectsPanel>(app.Window);
    Click(panel, "Effect settings");
    Settle();
    Click(panel, "Choose");
    // The entry may appear late, so it is waited for, and it is searched for in the whole window
    // because it need not lie inside the panel.
    ASSERT_TRUE(WaitUntil([&] { return TryFind<QWidget>(app.Window, "Warm"); }));
    Click(app.Window, "Warm");
    ASSERT_TRUE(WaitUntil([&] { return app.Workspace().Settings().EffectsSettings.InitialEffect == "Warm"; }));

    const CustomFileList& files = app.Session().FilesOrdered();
    app.Session().SetCurrentFile(files.at(1));
    ASSERT_TRUE(app.WaitUntilShown("img2.jpg"));
    EffectManager& manager = app.Workspace().Effects().EffectManager();
    // Data can be there while its effect list is still empty, so both are awaited before the first
    // effect is read.
    ASSERT_TRUE(WaitUntil([&] { return manager.Data() && !manager.Data()->Root()->EffectList().empty(); }));
    EXPECT_TRUE(warm->IsEqualToEffectData(*manager.Data()->Root()->EffectList().at(0)));
    ASSERT_EQ(manager.AssociatedGroupedSavedEffects().size(), 1U);
    // Equal content alone would not show where the effect came from; the association ties it to
    // the group that was clicked.
    EXPECT_EQ(manager.AssociatedGroupedSavedEffects().begin()->second.SavedEffectData, warm);
    SavedEffectsStore::Register(nullptr);
}

} // namespace
} // namespace Vistaloom::Testing
