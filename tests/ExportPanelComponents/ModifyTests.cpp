/*
 * Drives the real export panel in a window over a folder of small test files, from clicks and
 * dialogs to the files written on disk. A typical test opens the files, adds an
 * ExportModifyComponent, shows it, clicks a saving button and waits for ExportCompleted. Exports
 * run asynchronously, so the signal spy has to exist before the click, and dialogs are answered
 * while the job is waiting for them. Other tests load profiles or options into the panel and read
 * back its buttons, its preview or the profile that it would export with.
 */
#include "CoreDialogs/FileJobProgressDialog.h"
#include "ExportPanelComponents/ExportModifyComponent.h"
#include "ExportPanelComponents/SubPanelTest.h"
#include "ExportPrintCommonComponents/ExportPreviewComponent.h"
#include "ExportPrintCommonComponents/ExportRenameWrapperComponent.h"
#include "ExportPrintCommonComponents/OutputFileSelectionOptionComponent.h"
#include "ExportPrintCommonComponents/OutputMultiFrameOptionsComponent.h"
#include "Imaging/Encoders/ExifPatch.h"
#include "Platform/AppFolders.h"
#include "Platform/Desktop/PickerDialog.h"
#include "Platform/PathText.h"
#include "Support/Media/MediaFixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>

namespace Vistaloom {
namespace {

using namespace Testing;
using enum OutputFileSelectionOption;

using Modify = SubPanelTest<ExportModifyComponent>;

// Both answers are tried on one panel, so the second click also shows that a No leaves the button
// usable.
TEST_F(Modify, OverwriteAsksFirstAndReplacesTheFileWhole) {
    OpenPhotos(1);
    auto& modify = Window.Add(new ExportModifyComponent(Workspace));
    Show(modify);
    using enum ExportModifySavingType;
    EXPECT_TRUE(modify.Button(Overwrite).isVisibleTo(&Window));
    EXPECT_TRUE(modify.Button(ExportToClipboard).isVisibleTo(&Window));
    EXPECT_EQ(modify.Button(Normal).text(), "Export as");
    // Exported as its own format, a photo is not offered beside itself.
    Await(modify.WhenFolderAccessChecked());
    // Checked only once access to the folder is known, as before that the button could be absent
    // merely for lack of an answer.
    EXPECT_FALSE(modify.Button(ExportAlongside).isVisibleTo(&Window));

    const QString question = "Are you sure you want to overwrite the file img1.jpg? You will not be able to recover "
                             "the original file, so making a backup first is strongly recommended.";
    QSignalSpy completed(&modify, &ExportSubPanelBase::ExportCompleted);
    Click(modify.Button(Overwrite));
    AnswerDialog(question, "No");
    // Gives an export started in spite of the No a chance to show itself before the count is read.
    RunQueuedWork();
    EXPECT_EQ(completed.count(), 0);

    Click(modify.Button(Overwrite));
    AnswerDialog(question, "Yes");
    ASSERT_TRUE(WaitUntil([&] { return completed.count() == 1; }));
    EXPECT_TRUE(fs::exists(Folder.Path() / "img1.jpg"));
    // The text changes and the button is disabled during the job, so both have to be back once it
    // has completed.
    EXPECT_EQ(modify.Button(Overwrite).text(), "Overwrite");
    EXPECT_TRUE(modify.Button(Overwrite).isEnabled());
}

// Choosing all files turns one output into two, which takes away overwrite and clipboard. The
// quick button comes with the chosen folder, and then exports without a picker.
TEST_F(Modify, SeveralFilesGoIntoTheChosenFolderAndRenamingGoesOn) {
    OpenPhotos(2);
    auto& modify = Window.Add(new ExportModifyComponent(Workspace));
    Show(modify);
    using enum ExportModifySavingType;
    modify.FileSelection().SetOutputFileSelectionOption(All);
    EXPECT_FALSE(modify.Button(Overwrite).isVisibleTo(&Window));
    EXPECT_FALSE(modify.Button(ExportToClipboard).isVisibleTo(&Window));
    EXPECT_EQ(modify.Button(Normal).text(), "Export to");
    // The counter is the suffix, and it moves on after an export. With two outputs it has to end
    // at 2, so that a further export does not give the same numbers again.
    ExportRenameProfile numbered;
    numbered.AddSuffix = ExportRenameAffixOption::Counter;
    numbered.IncreaseCounterAfterExport = true;
    modify.RenameWrapper().LoadExportRenameProfile(numbered, false);
    const fs::path out = ChooseOutputFolder(modify);
    EXPECT_TRUE(modify.RenameWrapper().IsRenameOn());
    EXPECT_TRUE(modify.Button(QuickExport).isVisibleTo(&Window));
    Screenshot(Window, "export-modify-folder");

    QSignalSpy completed(&modify, &ExportSubPanelBase::ExportCompleted);
    Click(modify.Button(QuickExport));
    ASSERT_TRUE(WaitUntil([&] { return completed.count() == 1; }));
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(out))
        written.push_back(entry.path().filename().string());
    EXPECT_EQ(written.size(), 2u);
    // The next export goes on from where the names stopped.
    EXPECT_EQ(modify.RenameWrapper().CounterCurrentOffset(), 2);
}

// A base name of ".." with no suffix makes the whole name "..", which on disk means the parent
// folder. The panel shows the reason where the name would be.
TEST_F(Modify, TheNameUnderThePreviewSaysWhyBareDotsCannotBeGiven) {
    OpenPhotos(2);
    auto& modify = Window.Add(new ExportModifyComponent(Workspace));
    Show(modify);
    modify.FileSelection().SetOutputFileSelectionOption(All);
    ChooseOutputFolder(modify);
    ExportRenameProfile dots;
    dots.BaseNameOption = ExportRenameBaseNameOption::NewBaseName;
    dots.NewBaseName = "..";
    dots.AddSuffix = ExportRenameAffixOption::None;
    modify.RenameWrapper().LoadExportRenameProfile(dots, false);
    // Makes sure that the bad name was really formed; otherwise the missing text further down
    // would prove nothing.
    ASSERT_EQ(modify.RenameWrapper().PreviewFileName(), "..");
    // In the name's place, on its line.
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(Window, "The names \".\" and \"..\" stand for folders."); }));
    // The message contains two dots itself, so this can hold only while ShowsText compares whole
    // texts and not parts of them.
    EXPECT_FALSE(ShowsText(Window, ".."));
}

TEST_F(Modify, ExportAsWritesWhereTheUserPicks) {
    OpenPhotos(1);
    auto& modify = Window.Add(new ExportModifyComponent(Workspace));
    Show(modify);
    QSignalSpy completed(&modify, &ExportSubPanelBase::ExportCompleted);
    Click(modify.Button(ExportModifySavingType::Normal));
    // Read before the picker is answered: the panel is busy from the click on, not just while the
    // file is being written.
    EXPECT_EQ(modify.Button(ExportModifySavingType::Normal).text(), "Exporting...");
    EXPECT_FALSE(modify.Button(ExportModifySavingType::Overwrite).isEnabled());
    const fs::path target = Folder.Path() / "picked.jpg";
    AnswerFilePicker(target);
    ASSERT_TRUE(WaitUntil([&] { return completed.count() == 1; }));
    EXPECT_TRUE(fs::exists(target));
}

// "Export as" first opens its picker in the photo's folder, and after that where the user last saved.
TEST_F(Modify, ExportAsOpensByThePhotoAndThenWhereTheLastSaveWent) {
    // Clears the folders remembered by pickers, which would otherwise decide where the first one
    // opens.
    fs::remove_all(AppFolders::LocalData() / "picker-folders");
    OpenPhotos(1);
    auto& modify = Window.Add(new ExportModifyComponent(Workspace));
    Show(modify);
    const fs::path elsewhere = Folder.Path() / "elsewhere";
    fs::create_directories(elsewhere);
    QSignalSpy completed(&modify, &ExportSubPanelBase::ExportCompleted);
    // Both rounds save into the other folder. The first picker must still open beside the photo,
    // and only the second follows the save before it.
    for (const auto& [opensIn, name] : {std::pair{Folder.Path(), "first.jpg"}, {elsewhere, "second.jpg"}}) {
        Click(modify.Button(ExportModifySavingType::Normal));
        PickerDialog* picker = nullptr;
        // The picker appears some time after the click, so the wait both looks for it and keeps
        // the pointer.
        ASSERT_TRUE(
            WaitUntil([&] { return (picker = qobject_cast<PickerDialog*>(QApplication::activeModalWidget())); }));
        // Compares what the paths lead to and not their spelling, so a link or a different form of
        // the same folder passes.
        EXPECT_TRUE(fs::equivalent(picker->Folder(), opensIn)) << picker->Folder();
        // One spy counts through both rounds, so each round waits for one more than it found.
        const auto before = completed.count();
        AnswerFilePicker(elsewhere / name);
        ASSERT_TRUE(WaitUntil([&] { return completed.count() == before + 1; }));
        EXPECT_TRUE(fs::exists(elsewhere / name));
    }
}

// Left to match the input, the format of a JPEG whose orientation is normal keeps that orientation, as a JPEG
// named as the format does.
TEST_F(Modify, AMatchingFormatKeepsANormalOrientation) {
    Folder.Write("upright.jpg", MakeJpeg({.Orientation = 1}));
    OpenFolder();
    auto& modify = Window.Add(new ExportModifyComponent(Workspace));
    Show(modify);
    // An empty format stands for matching the input, the case that this test is about.
    ASSERT_FALSE(modify.CreateExportProfileFromCurrentOptions(false).ExportFormat);
    QSignalSpy completed(&modify, &ExportSubPanelBase::ExportCompleted);
    Click(modify.Button(ExportModifySavingType::Normal));
    const fs::path target = Folder.Path() / "exported.jpg";
    AnswerFilePicker(target);
    ASSERT_TRUE(WaitUntil([&] { return completed.count() == 1; }));
    EXPECT_EQ(ReadJpegOrientation(QByteArray::fromStdString(Read(target))), 1);
}

// Hiding the button is one guard and the refusal in the job is another, and both are tested. The
// hidden button cannot be clicked, so Save is called directly.
TEST_F(Modify, AVideoIsNeverWrittenOverByItsStill) {
    MakeVideo(Folder.Path() / "clip.mp4", {.Seconds = 1});
    OpenFolder();
    auto& modify = Window.Add(new ExportModifyComponent(Workspace));
    Show(modify);
    using enum ExportModifySavingType;
    Await(modify.WhenFolderAccessChecked());
    EXPECT_FALSE(modify.Button(Overwrite).isVisibleTo(&Window));
    EXPECT_TRUE(modify.Button(ExportAlongside).isVisibleTo(&Window));
    EXPECT_TRUE(modify.Button(ExportToClipboard).isVisibleTo(&Window));

    // Asked all the same, the job refuses, and the video stays whole under its own name.
    const std::string video = Folder.Read("clip.mp4");
    // The task is held and not awaited at once, because it stops at a question that the test has
    // to answer first.
    Task<> overwrite = modify.Save(Overwrite);
    AnswerDialog("Are you sure you want to overwrite the file clip.mp4? You will not be able to recover the original "
                 "file, so making a backup first is strongly recommended.",
                 "Yes");
    ASSERT_TRUE(WaitUntil([&] {
        return ShowsText(Window, "Failed to export the file clip.mp4. The operation is not supported for video files.");
    }));
    // The progress dialog is still open with the failure in it, so it is closed before the test
    // waits for the task to end.
    Click(Find<FileJobProgressDialog>(Window), "Close");
    Await(overwrite);
    EXPECT_EQ(Folder.Read("clip.mp4"), video);
    // A refused overwrite must not turn into a still beside the video either.
    EXPECT_FALSE(fs::exists(Folder.Path() / "clip.jpg"));

    // Beside the video, the still is a file of its own.
    Await(modify.Save(ExportAlongside));
    EXPECT_TRUE(fs::exists(Folder.Path() / "clip.jpg"));
    EXPECT_EQ(Folder.Read("clip.mp4"), video);
}

TEST_F(Modify, TheClipboardGetsTheOneOutput) {
    OpenPhotos(1);
    auto& modify = Window.Add(new ExportModifyComponent(Workspace));
    Show(modify);
    // Emptied first, so that an image left by an earlier test cannot pass for this one.
    QGuiApplication::clipboard()->clear();
    QSignalSpy completed(&modify, &ExportSubPanelBase::ExportCompleted);
    Click(modify.Button(ExportModifySavingType::ExportToClipboard));
    ASSERT_TRUE(WaitUntil([&] { return completed.count() == 1; }));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    // Either form will do: an image that Qt can hand out, or PNG data.
    EXPECT_TRUE(data->hasImage() || data->hasFormat("image/png"));
}

// Options handed over replace the choice of files but leave the counter where it was, at 5. Reset
// puts both back, to the current file and to 0.
TEST_F(Modify, HandedOverOptionsChooseTheFilesAndKeepTheDefaultProfileAssociated) {
    OpenPhotos(2);
    auto& modify = Window.Add(new ExportModifyComponent(Workspace));
    Show(modify);
    modify.RenameWrapper().SetCounterCurrentOffset(5);
    modify.SetOptions({.FileSelectionOption = All, .IncludeCurrentFlipRotation = true});
    EXPECT_EQ(modify.GetOutputFileSelectionOption(), All);
    EXPECT_EQ(modify.RenameWrapper().CounterCurrentOffset(), 5);
    EXPECT_EQ(modify.AssociatedExportProfileSource(), ExportProfileSource::None);
    modify.Reset(true, true);
    EXPECT_EQ(modify.GetOutputFileSelectionOption(), Current);
    EXPECT_EQ(modify.RenameWrapper().CounterCurrentOffset(), 0);
}

// One file can be several outputs. As soon as its frames are to be saved apart, the buttons are
// the same as for several files.
TEST_F(Modify, EachFrameApartMakesSeveralOutputsOfOneGif) {
    Folder.Write("anim.gif", MakeGif());
    OpenFolder();
    auto& modify = Window.Add(new ExportModifyComponent(Workspace));
    Show(modify);
    using enum ExportModifySavingType;
    ASSERT_TRUE(ShowsText(Window, "Frames"));
    EXPECT_TRUE(modify.Button(Overwrite).isVisibleTo(&Window));
    // The choice goes through the visible list, so this also covers the path from the list to the
    // buttons.
    Choose(*modify.findChild<OutputMultiFrameOptionsComponent*>()->findChild<QComboBox*>(), "All, separate images");
    EXPECT_TRUE(modify.RenameWrapper().isVisibleTo(&Window));
    EXPECT_FALSE(modify.Button(Overwrite).isVisibleTo(&Window));
    EXPECT_FALSE(modify.Button(ExportToClipboard).isVisibleTo(&Window));
    EXPECT_EQ(modify.Button(Normal).text(), "Export to");

    const fs::path out = ChooseOutputFolder(modify);
    QSignalSpy completed(&modify, &ExportSubPanelBase::ExportCompleted);
    Click(modify.Button(QuickExport));
    ASSERT_TRUE(WaitUntil([&] { return completed.count() == 1; }));
    // The GIF has three frames, and each becomes a file.
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 3);
}

// A profile may keep sizes that are not in use. If they were counted, the panel would offer an
// export of two files where the job makes one.
TEST_F(Modify, SizesKeptWhileResizingIsOffMakeNoSecondOutput) {
    OpenPhotos(1);
    auto& modify = Window.Add(new ExportModifyComponent(Workspace));
    Show(modify);
    using enum ExportModifySavingType;
    auto profile = std::make_shared<ExportProfile>();
    profile->Name = "Two sizes";
    profile->ResizeIsOn = false;
    profile->Resize.ResizeSizes = std::vector<Point>{{800, 600}, {400, 300}};
    modify.LoadExportProfile(profile, ExportProfileSource::FromFile);
    // One output: the panel and the job count the same profile, which holds no sizes while resizing is off.
    EXPECT_EQ(modify.Button(Normal).text(), "Export as");
    EXPECT_TRUE(modify.Button(Overwrite).isVisibleTo(&Window));
    // With true the profile is the one to export with, and unused sizes are left out; with false
    // it is the one to store, and they stay.
    EXPECT_FALSE(modify.CreateExportProfileFromCurrentOptions(true).Resize.ResizeSizes);
    // A stored profile keeps them.
    ASSERT_TRUE(modify.CreateExportProfileFromCurrentOptions(false).Resize.ResizeSizes);
    EXPECT_EQ(modify.CreateExportProfileFromCurrentOptions(false).Resize.ResizeSizes->size(), 2u);

    // A new object and not a change to the old one, which the panel was given and may still share.
    profile = std::make_shared<ExportProfile>(*profile);
    profile->ResizeIsOn = true;
    modify.LoadExportProfile(profile, ExportProfileSource::FromFile);
    EXPECT_EQ(modify.Button(Normal).text(), "Export to");
    EXPECT_FALSE(modify.Button(Overwrite).isVisibleTo(&Window));
    EXPECT_TRUE(modify.RenameWrapper().isVisibleTo(&Window));
}

// What the panel offers for pixel format and compression depends on the file format. Loading has
// to bring in the new format's choices before it selects from them, or the value would find no
// entry and be lost.
TEST_F(Modify, OneLoadAppliesEveryEncodingFieldOfTheProfileWhateverWasShown) {
    OpenPhotos(1);
    auto& modify = Window.Add(new ExportModifyComponent(Workspace));
    Show(modify);
    using enum CustomExportImageFormat;
    using enum CustomExportPixelFormat;
    struct Case {
        CustomExportImageFormat Shown;
        CustomExportImageFormat Loaded;
        CustomExportPixelFormat PixelFormat;
        // Left at automatic where a case is only about the pixel format.
        CustomTiffCompression Compression = CustomTiffCompression::Automatic;
    };
    // Each profile's pixel format, and a compression offered only for it, is one that the format shown before it
    // does not offer.
    for (const Case& with : {Case{Jpeg, Png, Indexed1Bit}, Case{Gif, Tiff, Indexed1Bit, CustomTiffCompression::Ccitt4},
                             Case{Bmp, JpegXr, Gray1Bit}, Case{Gif, Tiff, RGB24Bit}}) {
        SCOPED_TRACE(testing::Message() << int(with.Loaded) << " " << int(with.PixelFormat) << " after "
                                        << int(with.Shown));
        // The first load only brings the panel to the format shown before; the second is the one
        // under test.
        auto shown = std::make_shared<ExportProfile>();
        shown->ExportFormat = with.Shown;
        modify.LoadExportProfile(shown, ExportProfileSource::FromFile);
        auto loaded = std::make_shared<ExportProfile>();
        loaded->ExportFormat = with.Loaded;
        loaded->ImageEncoding.PixelFormat = with.PixelFormat;
        loaded->ImageEncoding.TiffCompression = with.Compression;
        modify.LoadExportProfile(loaded, ExportProfileSource::FromFile);
        // Read back from the panel and not from the loaded object, so a value that the controls
        // failed to take would show.
        const ExportProfile exported = modify.CreateExportProfileFromCurrentOptions(true);
        EXPECT_EQ(exported.ExportFormat, with.Loaded);
        EXPECT_EQ(exported.ImageEncoding.PixelFormat, with.PixelFormat);
        EXPECT_EQ(exported.ImageEncoding.TiffCompression, with.Compression);
    }
}

// The preview is made in the background, so the test waits for the picture before it reads the
// size from the text below.
TEST_F(Modify, ThePreviewShowsTheExportWhileTheSettingAsksForIt) {
    OpenPhotos(1);
    auto& modify = Window.Add(new ExportModifyComponent(Workspace));
    Show(modify);
    ASSERT_TRUE(WaitUntil([&] { return modify.Preview().HasPreviewImage(); }));
    EXPECT_THAT(modify.Preview().PropertiesText().toStdString(), testing::StartsWith("64 × 48"));
    // The preview has to use the same profile as the export, with unused values left out, or it
    // would show something other than what gets written.
    EXPECT_TRUE(modify.Preview().PreviewedProfile().IsEqualTo(modify.CreateExportProfileFromCurrentOptions(true)));

    ChangeSettings([](SessionSettings& settings) { settings.ExportPreview = false; });
    // The panel follows the setting a little later, so the section is waited for first and the
    // preview itself checked after.
    ASSERT_TRUE(WaitUntil([&] { return !modify.Controls().PreviewSection; }));
    EXPECT_FALSE(modify.Preview().IsVisible());
}

} // namespace
} // namespace Vistaloom
