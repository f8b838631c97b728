// The built-in colour profile panel: every space it offers gives a profile that Little CMS opens, under a short name
// fit for a file, and a save writes exactly those bytes.
#include "Commands/FeatureRegistry.h"
#include "CoreComponents/OptionComboBox.h"
#include "ExportEngine/ExportCommonMessages.h"
#include "Panels/ExportColorProfile/ExportBuiltInColorProfilePanel.h"
#include "Platform/Desktop/PickerDialog.h"
#include "Support/SmallFileSystem.h"
#include "Support/Workspace/TestWorkspace.h"

#include <QLineEdit>

#include <fstream>
#include <set>

#include <gtest/gtest.h>
#include <lcms2.h>

namespace Vistaloom {
namespace {

class ExportBuiltInColorProfilePanelTest : public testing::Test {
protected:
    // No folder is opened first, since the profiles come from the chosen space and not from a
    // shown file.
    ExportBuiltInColorProfilePanelTest() {
        panel.setParent(&app.Window);
        panel.setGeometry(400, 0, 400, 400);
        panel.Open();
        Testing::Settle();
    }

    Testing::TestWorkspace app;
    FeatureRegistry features;
    ExportBuiltInColorProfilePanel panel{{app.Workspace, features}};
};

TEST_F(ExportBuiltInColorProfilePanelTest, EveryOfferedSpaceOpensInLittleCmsUnderItsOwnName) {
    auto& list = panel.ColorSpaceList();
    // A wrong count ends the test at once, because the last entry is looked up by its index below.
    ASSERT_EQ(list.count(), 14);
    EXPECT_EQ(list.itemText(0), "sRGB");
    EXPECT_EQ(list.itemText(13), "Agfa Swop Standard (CMYK)");
    std::set<QString> names;
    for (int i = 0; i < list.count(); ++i) {
        // Choosing the row and then reading the value goes the way a user's choice does, so a row
        // tied to the wrong space can show up here.
        list.setCurrentIndex(i);
        const BuiltInColorSpaceSetting space = *list.Value();
        SCOPED_TRACE(list.itemText(i).toStdString());
        const QString name = ExportBuiltInColorProfilePanel::GetBuiltInColorSpaceCompactName(space);
        // insert reports false for a name already in the set, so two spaces can never suggest the
        // same file name.
        EXPECT_TRUE(names.insert(name).second);
        EXPECT_FALSE(name.contains('/') || name.contains(' ') || name.isEmpty());
        const QByteArray bytes = ExportBuiltInColorProfilePanel::GetColorProfileBufferForBuiltInColorSpace(space);
        cmsHPROFILE profile = cmsOpenProfileFromMem(bytes.constData(), static_cast<cmsUInt32Number>(bytes.size()));
        // Null means that Little CMS rejected the bytes. The test stops there, as the calls below
        // need an open profile.
        ASSERT_NE(profile, nullptr);
        // Comparing the two answers checks both directions: Agfa Swop has to be CMYK, and no other
        // space may be.
        EXPECT_EQ(cmsGetColorSpace(profile) == cmsSigCmykData, space == BuiltInColorSpaceSetting::AgfaSwopStandard);
        cmsCloseProfile(profile);
    }
}

TEST_F(ExportBuiltInColorProfilePanelTest, SavesTheChosenProfileUnderTheSuggestedName) {
    Task<> save = panel.SaveToFile();
    PickerDialog* picker = nullptr;
    // The assignment inside the condition keeps the picker once it is there. It is asserted
    // because the pointer is used right after.
    ASSERT_TRUE(
        Testing::WaitUntil([&] { return (picker = qobject_cast<PickerDialog*>(QApplication::activeModalWidget())); }));
    // The suggestion is the compact name of the space chosen at the start, without an extension.
    EXPECT_EQ(picker->findChild<QLineEdit*>("fileNameEdit")->text(), "sRGB");
    // The panel already counts as exporting while the picker is open, not just during the write.
    EXPECT_TRUE(panel.IsExporting());
    Testing::AnswerFilePicker(app.Folder / "sRGB.icc");
    Testing::Await(std::move(save));
    // fromStdString keeps zero bytes, so the binary profile is compared over its whole length.
    EXPECT_EQ(
        QByteArray::fromStdString(app.Folder.Read("sRGB.icc")),
        ExportBuiltInColorProfilePanel::GetColorProfileBufferForBuiltInColorSpace(BuiltInColorSpaceSetting::Srgb));
    EXPECT_FALSE(panel.IsExporting());

    // A folder that cannot be written to gives the panel's error with its reason, and it is idle again.
    panel.ColorSpaceList().SetValue(BuiltInColorSpaceSetting::DisplayP3G2084);
    save = panel.SaveToFile();
    Testing::AnswerFilePicker(app.Folder / "missing" / "p3.icc");
    app.AnswerDialog("An error occurred while exporting the profile. The file or folder could not be found.", "OK");
    Testing::Await(std::move(save));
    EXPECT_FALSE(panel.IsExporting());
}

TEST_F(ExportBuiltInColorProfilePanelTest, AFullOrReadOnlyDiskSaysSoAndLeavesTheOlderFile) {
    // The older file has to be written while the disk still takes writes.
    const auto writeOlder = [](const Testing::SmallFileSystem& disk) { std::ofstream(disk / "p3.icc") << "older"; };
    Testing::ForEachRefusingDisk(64 << 10, writeOlder, [&](const Testing::SmallFileSystem& disk, bool isReadOnly) {
        panel.ColorSpaceList().SetValue(BuiltInColorSpaceSetting::DisplayP3G2084);
        // Read-only, the disk refuses an older file for its own sake and a new one for its folder's.
        for (const auto& [name, readOnlyReason] :
             {std::pair{"p3.icc", ExportCommonMessages::ReadOnlyFileErrorMessage},
              std::pair{"new.icc", ExportCommonMessages::ReadOnlyFolderErrorMessage}}) {
            SCOPED_TRACE(name);
            Task<> save = panel.SaveToFile();
            Testing::AnswerFilePicker(disk / name);
            // A full disk gives the same reason for both names; only a read-only one tells the
            // older file from the new.
            app.AnswerDialog("An error occurred while exporting the profile. " +
                                 (isReadOnly ? readOnlyReason : ExportCommonMessages::DiskFullErrorMessage),
                             "OK");
            Testing::Await(std::move(save));
        }
        EXPECT_FALSE(std::filesystem::exists(disk / "new.icc"));
        // A save that emptied its target before finding the disk full would lose the older text,
        // so its content is read back and not just its presence checked.
        std::ifstream kept(disk / "p3.icc");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "older");
    });
}

} // namespace
} // namespace Vistaloom
