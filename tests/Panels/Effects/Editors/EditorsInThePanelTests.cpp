// The editors in the effects panel of a real page: a profile that the chain cannot load shows its failure line once
// the chain's assets have loaded.
#include "CoreComponents/Label.h"
#include "Imaging/Effects/BuiltIn/SoftProofingEffectData.h"
#include "Imaging/Effects/CombinedExtraEffectData.h"
#include "Panels/Effects/Editors/BuiltInEffectEditors.h"
#include "Panels/Effects/Editors/ColorManagement/ColorManagementEditors.h"
#include "Panels/Effects/Editors/EffectFileRow.h"
#include "Panels/Effects/EffectListView.h"
#include "Panels/Effects/EffectsFeatures.h"
#include "Panels/Effects/EffectsPanel.h"
#include "Support/Page/TestMainPage.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"
#include "Workspace/Effects/WorkspaceCurrentEffectsManager.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

TEST(EditorsInThePanel, AProfileThatFailsToLoadShowsItsLineOnceTheAssetsHaveLoaded) {
    TestMainPage app;
    EffectEditorRegistry editors;
    RegisterBuiltInEffectEditors(editors);
    // The features are added before a photo is opened, and the registry is moved into them, so it
    // must be filled first.
    AddEffectsFeatures(app.Features, std::move(editors));
    app.OpenPhotos(1);
    app.Workspace().Effects().EffectManager().SetData(
        CombinedExtraEffectData::FromEffects({SoftProofingEffectData::Create()}), false, true);
    PressKey(app.Window, Qt::Key_A, Qt::AltModifier);
    Settle();
    auto& editor = Find<SoftProofingEffectEditor>(app.Window);
    Choose(Find<QComboBox>(editor, "Device to simulate"), "Custom");
    EffectFileRow& row = *editor.TargetFileRow();
    ASSERT_TRUE(row.isVisible());

    TemporaryFolder folder;
    Await(row.Take(folder.Write("broken.icc", "not a profile")));
    // This is the effect object that the editor holds, so the flag read below is the one the
    // chain's loader sets on it.
    const auto effect = std::static_pointer_cast<SoftProofingEffectData>(editor.EffectData());
    // The two waits keep the steps apart: first the loader marks the file as failed, then the
    // editor shows it. Unlike the test of the row alone, nothing here sets the flag or calls for a
    // load by hand, so the page has to pass the news on itself.
    ASSERT_TRUE(WaitUntil([&] { return effect->TargetColorProfileFile.FailedToLoad; }));
    EXPECT_TRUE(WaitUntil([&] { return row.FailureLine()->isVisible(); }));
    // The name stays after the failure, so the user can tell which file it was.
    EXPECT_EQ(row.FileNameText()->text(), "broken.icc");
}

} // namespace
} // namespace Vistaloom::Testing
