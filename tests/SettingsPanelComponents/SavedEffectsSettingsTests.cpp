// The saved effects in the app's data and in the settings, through the real dialogs, pickers and store.
#include "CoreDialogs/DialogBase.h"
#include "Imaging/Effects/BuiltIn/ExposureEffectData.h"
#include "Imaging/Effects/GroupedEffectData.h"
#include "Platform/File.h"
#include "Platform/FolderListing.h"
#include "Platform/Json.h"
#include "SettingsPanelComponents/AppData/AppDataImportExportManager.h"
#include "SettingsPanelComponents/AppData/AppDataParts.h"
#include "SettingsPanelComponents/AppData/SavedEffectsPart.h"
#include "SettingsPanelComponents/Rows/InitialEffectRows.h"
#include "SettingsPanelComponents/SettingsViewModel.h"
#include "Storage/SavedEffects/SavedEffectsManager.h"
#include "Support/Workspace/TestWorkspace.h"

#include <QLabel>
#include <QLineEdit>

#include <gmock/gmock.h>

namespace Vistaloom {
namespace {

using namespace Testing;

// Builds a group with one exposure effect whose mask is a single layer of 5000 equal bytes. Giving
// two groups different fill characters lets a test see whether their masks were mixed up.
GroupedSavedEffectPtr MaskedGroup(const QString& name, char fill) {
    auto exposure = std::make_shared<ExposureEffectData>();
    exposure->Amount = 1;
    EffectMaskLayerData layer;
    layer.DataType = EffectMaskDataType::BitmapA8;
    layer.Data = QByteArray(5000, fill);
    exposure->EffectMask = std::make_shared<EffectMaskData>();
    // The list copies the layer, so its type and bytes have to be set before this line.
    exposure->EffectMask->Layers = {layer};
    GroupedEffectData group;
    group.Name = name;
    group.SetEffectList({exposure});
    return CreateGroupedSavedEffectData(group);
}

class SavedEffectsSettings : public testing::Test, public TestWorkspace {
protected:
    // Waits for a title and not just for a dialog, because one command shows several in a row and
    // the one before may still be open.
    DialogBase& WaitForDialog(const QString& title) {
        const auto dialog = [&] { return qobject_cast<DialogBase*>(Workspace.CurrentlyOpenDialog()); };
        if (!WaitUntil([&] { return dialog() && dialog()->Title() == title; }))
            throw std::runtime_error("No dialog is titled " + title.toStdString());
        return *dialog();
    }
    std::vector<std::string> StoreFiles() const {
        return ListFolder(store.AssetsFolder(), [](std::string_view) { return true; }).Files;
    }
    // Reads the layer's file and not its bytes in memory, so a match proves that the store wrote
    // the mask out. The group needs at least one effect with a mask and a layer.
    static QByteArray MaskBytes(const GroupedSavedEffectPtr& group) {
        return ReadFile(group->EffectList[0]->EffectMask->Layers[0].DataFile.Path());
    }

    SettingsViewModel viewModel{Workspace};
    AppDataImportExportManager& manager = AppDataImportExportManager::For(Workspace);
    SavedEffectsManager& store = SavedEffectsManager::AppManager();
};

TEST_F(SavedEffectsSettings, AnExportAClearAndAnImportBringTheGroupsBackWithTheirMasks) {
    // The part is added to a list that outlives this test. The last line takes it off with
    // pop_back, which removes the right one only while nothing else is added in between.
    AddSavedEffectsAppDataPart();
    ASSERT_TRUE(Await(store.AddSavedEffect(MaskedGroup("Dodge", 'd'))).IsChanged());
    ASSERT_TRUE(Await(store.AddSavedEffect(MaskedGroup("Burn", 'b'))).IsChanged());

    // The command runs on while its dialogs are open, so it is awaited only after they have been
    // answered. The same variable then holds the clearing and the import.
    Task<> command = manager.ExportAppData();
    WaitForDialog("Export app data options");
    Enter(Find<QLineEdit>(Window), "backup");
    AnswerFilePicker(Folder.Path());
    Await(command);
    const Json document = ParseJson(QByteArray::fromStdString(Folder.Read("backup.json")));
    const Json& list = document.at("SavedEffectsData").at("SavedEffectList");
    ASSERT_EQ(list.size(), 2U);
    // The document refers to each mask by path. The mask files lie beside the document and begin
    // with its name, here "backup".
    const std::filesystem::path exported =
        list[0]["EffectList"][0]["EffectMask"]["Layers"][0]["DataFilePath"].get<std::string>();
    EXPECT_EQ(exported.parent_path(), Folder.Path());
    EXPECT_TRUE(exported.filename().string().starts_with("backup~auto~"));
    // The tokens belong to the store's own files, so the export leaves them out.
    EXPECT_TRUE(document.at("SavedEffectsData").at("StoredFileTokens").is_null());

    command = manager.ClearAppData();
    WaitForDialog("Clear app data options");
    Click(Window, "Clear");
    Click(WaitForDialog("Confirm clear data"), "Yes");
    Await(command);
    // The groups and the mask files must both be gone, or the import below could pass with what
    // was left over.
    EXPECT_TRUE(store.GetSavedEffectList().empty());
    EXPECT_THAT(StoreFiles(), testing::IsEmpty());

    command = manager.ImportAppData();
    // Here the file is picked before the options are shown, whereas the export asks for its
    // options first.
    AnswerFilePicker(Folder / "backup.json");
    WaitForDialog("Import app data options");
    Click(Window, "Import");
    Click(WaitForDialog("Confirm import"), "Yes");
    Await(command);
    const GroupedSavedEffectList& imported = store.GetSavedEffectList();
    ASSERT_EQ(imported.size(), 2U);
    EXPECT_EQ(imported[1]->Name, "Burn");
    // "Dodge" was added first and filled with 'd', so these two checks cover the order of the
    // groups as well as the bytes of their masks.
    EXPECT_EQ(MaskBytes(imported[0]), QByteArray(5000, 'd'));
    EXPECT_EQ(MaskBytes(imported[1]), QByteArray(5000, 'b'));
    // One file for each mask: the import must not leave a second copy in the store.
    EXPECT_EQ(StoreFiles().size(), 2U);
    AppDataParts().pop_back();
}

TEST_F(SavedEffectsSettings, TheChooserListsTheLibraryInItsOrder) {
    auto& row = Window.Add(new InitialEffectRow(viewModel));
    Click(row, "Choose");
    Screenshot(Window, "initial-effect-none");
    const auto showsNotice = [&] {
        const auto labels = Window.findChildren<QLabel*>();
        // A hidden label could carry the same text, so only a visible one counts.
        return std::ranges::any_of(labels, [](const QLabel* label) {
            return label->isVisible() && label->text().startsWith("There are no saved effects yet.");
        });
    };
    EXPECT_TRUE(WaitUntil(showsNotice));
    PressKey(Window, Qt::Key_Escape);

    // The second "Warm" must change the store as well, so a name that is already taken does not
    // keep a group out.
    for (const char* name : {"Warm", "Cool", "Warm"})
        ASSERT_TRUE(Await(store.AddSavedEffect(MaskedGroup(name, 'x'))).IsChanged());
    Click(row, "Choose");
    ASSERT_TRUE(WaitUntil([&] { return TryFind(Window, "Cool"); }));
    Screenshot(Window, "initial-effect-chooser");
    Click(Window, "Cool");
    // The setting holds the effect's name.
    EXPECT_EQ(Workspace.Settings().EffectsSettings.InitialEffect, "Cool");
}

} // namespace
} // namespace Vistaloom
