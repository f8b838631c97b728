// Making a flip and turn permanent in real files: by pixels and by the orientation tag, one file and several, a video
// and a read-only file among them, the prompts, and a dialog that is dismissed before the job asks.
#include "CoreComponents/PlainText.h"
#include "CoreDialogs/CustomMessageDialog.h"
#include "CoreDialogs/FileJobProgressDialog.h"
#include "ExportEngine/ExportCommonMessages.h"
#include "ExportEngine/ExportResult.h"
#include "Imaging/Codecs/ReadProperties.h"
#include "Panels/Rotation/RotateCustomFilesHelper.h"
#include "Storage/CustomFile.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Support/Media/MetadataFixtures.h"
#include "Support/Media/TiffBuilder.h"
#include "Support/SmallFileSystem.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"

#include <QCheckBox>
#include <QImageReader>

#include <fstream>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace Vistaloom {
namespace {

namespace Helper = RotateCustomFilesHelper;
using Method = CustomRotationMethod;

// Reads the size with the reader's orientation transform off, so a tag alone cannot swap width and
// height here. That is how the tests tell a turn of the pixels from a turn of the tag.
QSize StoredSize(const std::filesystem::path& file) {
    QImageReader reader(QString::fromStdString(file.native()));
    reader.setAutoTransform(false);
    return reader.size();
}

// Opens the file anew, so the answer is what was written and not what the workspace holds. The
// tag's own values run from 1 to 8, so 0 can stand for a file without one.
int OrientationOnDisk(const std::filesystem::path& file) {
    return PropertyKeys::Orientation.Get(ReadImageProperties(MediaInput::Open(file), {PropertyKeys::Orientation}))
        .value_or(0);
}

// Each test writes files, gives them a pending turn, starts a job and then plays the user at its
// dialogs. The checks compare three things that have to agree: the bytes on disk, the turn each
// file still carries, and the message shown at the end.
class RotateFilesJobTest : public testing::Test {
protected:
    /// Each file gets a quarter turn to the right in the window.
    CustomFileList Open(const std::vector<std::pair<std::string, std::string>>& files) {
        // All the files are written before the folder is opened, and looked up by name only after
        // that, hence two loops over the same list.
        for (const auto& [name, bytes] : files)
            app.Folder.Write(name, bytes);
        app.OpenFolder();
        CustomFileList opened;
        for (const auto& [name, bytes] : files) {
            opened.push_back(app.File(QString::fromStdString(name)));
            // The pending turn is kept in the file's saved properties, which is where IsTurned
            // looks to see whether the job has used it up.
            opened.back()->SavedProperties().FlipRotation = CustomFlipRotation{CustomFlip::None, 90};
        }
        // None of them is the shown one, whose turn is the view's.
        app.Workspace.Layout().Edit()->SetRotation({CustomFlip::None, 90}, true);
        return opened;
    }

    // Null when no dialog is open and also when the open one is of another type, such as the
    // message at the end. Callers therefore wait for it or check it before use.
    FileJobProgressDialog* ProgressDialog() const {
        return qobject_cast<FileJobProgressDialog*>(app.Workspace.CurrentlyOpenDialog());
    }

    // Answers the prompt that a job of several files shows inside its progress dialog. The dialog
    // is there before the prompt is, so both are waited for. A failed ASSERT leaves only this
    // helper, and the test that called it runs on.
    void AnswerError(const QString& text, bool applyToAll, const QString& button) {
        ASSERT_TRUE(Testing::WaitUntil([&] { return ProgressDialog() && ProgressDialog()->PendingPrompt(); }));
        EXPECT_TRUE(Testing::ShowsText(*ProgressDialog(), text));
        EXPECT_FALSE(Testing::ShowsText(*ProgressDialog(), "To ")) << "a file is rewritten where it is";
        if (applyToAll)
            Testing::Find<QCheckBox>(*ProgressDialog(), "Continue after every error").setChecked(true);
        Testing::Click(*ProgressDialog(), button);
    }

    /// Waits for the message that ends a job with failures, checks it and closes it.
    void ExpectEndMessage(const QString& heading, const QStringList& failures) const {
        // The heading and the entries are set apart by blank lines. An entry may hold a single
        // line break of its own, as the one with "The same for" does.
        const QString expected = heading + "\n\n" + failures.join("\n\n");
        // The whole text is compared inside the wait, so a progress dialog that is still open, or
        // another message, does not end it. On a timeout the expected text is printed.
        ASSERT_TRUE(Testing::WaitUntil([&] {
            const auto* shown = qobject_cast<CustomMessageDialog*>(app.Workspace.CurrentlyOpenDialog());
            return shown && shown->Message() == expected;
        })) << expected.toStdString();
        Testing::Click(*app.Workspace.CurrentlyOpenDialog(), "OK");
    }

    // The pointer is checked before it is read, so a file without saved properties counts as not
    // turned.
    static bool IsTurned(const CustomFilePtr& file) {
        return file->FindSavedProperties() && file->FindSavedProperties()->FlipRotation.has_value();
    }

    // The test framework builds a new fixture for each test, so no files, turns or open dialogs
    // are carried from one test to the next.
    Testing::TestWorkspace app;
};

// Checks the wording alone, with no workspace and no job, which is why it does without the
// fixture.
TEST(RotateFailureMessageTest, NamesTheFileAndWhatWentWrong) {
    using Result = CustomExportResult;
    struct Case {
        Result Result;
        bool IsReadOnly;
        QString Expected;
    };
    const QString start = "Failed to rotate the file a.jpg.";
    for (const Case& c : {
             // A generic error and a decoding error add no reason to the sentence. The first and
             // the last case have the same result, so the reason in the last can only come from
             // the write bar.
             Case{Result::GenericError, false, start},
             Case{Result::DecodeInputError, false, start},
             Case{Result::MetadataRotationError, false, start + " Attempting to set the orientation metadata failed."},
             Case{Result::VideoNotSupportedError, false, start + " The operation is not supported for video files."},
             Case{Result::GenericError, true, start + " " + ExportCommonMessages::ReadOnlyFileErrorMessage},
         })
        EXPECT_EQ(
            Helper::GetFailureMessage("a.jpg", c.Result,
                                      c.IsReadOnly ? FileHelper::WriteBar::ReadOnlyMode : FileHelper::WriteBar::None),
            c.Expected);
}

TEST_F(RotateFilesJobTest, SeveralFilesByPixelsGoOnPastAVideoWhenToldTo) {
    const CustomFileList files = Open({{"a.png", Testing::MakePng()},
                                       {"b.mp4", "not looked at"},
                                       {"c.jpg", Testing::MakeJpeg()},
                                       {"shown.jpg", Testing::MakeJpeg()}});
    // The task is kept and not awaited here: it cannot finish before its prompt is answered, and
    // the answer comes further down.
    Task<bool> job = Helper::RotateFiles(app.Workspace, {files[0], files[1], files[2]}, Method::Pixels, true);
    ASSERT_TRUE(Testing::WaitUntil([&] { return ProgressDialog() != nullptr; }));
    EXPECT_TRUE(Testing::ShowsText(*ProgressDialog(), "Rotate progress"));
    const QString videoFailure = "Failed to rotate the file b.mp4. The operation is not supported for video files.";
    AnswerError(videoFailure, false, "Continue");
    // One rotated file is enough for true. The failure in the middle shows in the end message and
    // not in this result.
    EXPECT_TRUE(Testing::Await(std::move(job)));
    // The end names it set off from the words around it.
    ExpectEndMessage("One of the 3 files was not rotated:", {"Failed to rotate the file " + Isolated("b.mp4") +
                                                             ". The operation is not supported for video files."});

    // A quarter turn swaps the sides of the stored pixels themselves, from 64 by 48 to 48 by 64.
    EXPECT_EQ(StoredSize(app.Folder / "a.png"), QSize(48, 64));
    EXPECT_EQ(StoredSize(app.Folder / "c.jpg"), QSize(48, 64));
    // These bytes are no real video, so the refusal cannot rest on their content, and they have to
    // come through the job unchanged.
    EXPECT_EQ(app.Folder.Read("b.mp4"), "not looked at");
    EXPECT_FALSE(IsTurned(files[0]));
    EXPECT_TRUE(IsTurned(files[1])) << "a file that failed keeps its turn, to be tried again";
    EXPECT_FALSE(IsTurned(files[2]));
    EXPECT_EQ(app.Workspace.CurrentlyOpenDialog(), nullptr);
    // The shown one is read again, and shows what is stored without a turn on top.
    EXPECT_TRUE(app.Workspace.Layout().State().FlipRotation().IsIdentity());
    // The file object has to report the new sides too, so dimensions read before the job must not
    // linger. They may arrive only after the job has ended, hence the wait.
    EXPECT_TRUE(Testing::WaitUntil(
        [&] { return files[0]->GetDimensionsFromBasicMediaProperties() == std::optional(PixelSize{48, 64}); }));
}

TEST_F(RotateFilesJobTest, CancellingAtAPromptKeepsWhatWasRewritten) {
    // Orientation 1 means upright, so a turn to the right has to give 6. The order matters: a.jpg
    // is done before the prompt, b.mp4 causes it, and c.jpg would come after.
    const CustomFileList files = Open({{"a.jpg", Testing::MakeJpeg({.Orientation = 1})},
                                       {"b.mp4", "video"},
                                       {"c.jpg", Testing::MakeJpeg({.Orientation = 1})},
                                       {"shown.jpg", Testing::MakeJpeg()}});
    Task<bool> job = Helper::RotateFiles(app.Workspace, {files[0], files[1], files[2]}, Method::Metadata, false);
    AnswerError("Failed to rotate the file b.mp4. The operation is not supported for video files.", false, "Cancel");
    // Still true after "Cancel", because a.jpg had been rotated by then and is not rolled back.
    EXPECT_TRUE(Testing::Await(std::move(job)));
    EXPECT_EQ(OrientationOnDisk(app.Folder / "a.jpg"), 6) << "a quarter turn to the right";
    EXPECT_EQ(StoredSize(app.Folder / "a.jpg"), QSize(64, 48)) << "the pixels are as they were";
    EXPECT_EQ(OrientationOnDisk(app.Folder / "c.jpg"), 1) << "the job stopped before it";
    // The turn of a.jpg is now in the file, so keeping it as pending would apply it twice. The
    // file c.jpg was never reached and keeps its turn. The two that the message counts as not
    // rotated are the one that failed and the one not tried.
    EXPECT_FALSE(IsTurned(files[0]));
    EXPECT_TRUE(IsTurned(files[2]));
    // What it turned, and what it did not.
    ExpectEndMessage(
        "Before the job stopped, one of the 3 files was rotated:",
        {Isolated("a.jpg") + " was rotated.", "2 of the 3 files were not rotated:",
         "Failed to rotate the file " + Isolated("b.mp4") + ". The operation is not supported for video files.",
         Isolated("c.jpg") + " was not rotated."});
}

TEST_F(RotateFilesJobTest, ApplyToAllSkipsLaterFailuresAndAJobWithoutSuccessAnswersFalse) {
    const CustomFileList files = Open(
        {{"a.mp4", "video"}, {"b.mp4", "video"}, {"c.gif", Testing::MakeGif()}, {"shown.jpg", Testing::MakeJpeg()}});
    Task<bool> job = Helper::RotateFiles(app.Workspace, {files[0], files[1], files[2]}, Method::Metadata, true);
    // With the box ticked, this is the only prompt the test answers. A second one, for b.mp4 or
    // c.gif, would leave the job waiting below with nobody to reply.
    AnswerError("Failed to rotate the file a.mp4. The operation is not supported for video files.", true, "Continue");
    // False, since not one of the three files was rotated, although the job ran to its end.
    EXPECT_FALSE(Testing::Await(std::move(job)));
    EXPECT_EQ(app.Folder.Read("c.gif"), Testing::MakeGif()) << "a GIF has no orientation tag to set";
    // Those that "Continue after every error" let go unseen are named at the end with the one that was asked about,
    // each reason once.
    ExpectEndMessage(
        "None of the 3 files were rotated:",
        {"Failed to rotate the file " + Isolated("a.mp4") +
             ". The operation is not supported for video files.\nThe same for " + Isolated("b.mp4") + ".",
         "Failed to rotate the file " + Isolated("c.gif") + ". Attempting to set the orientation metadata failed."});
}

// A job of one file reports its failure in a message with just "OK" to press, so the test answers
// through the workspace and expects no summary after it. The mode is changed after Open, which has
// to write the file first.
TEST_F(RotateFilesJobTest, OneFileThatFailsIsToldInAMessageAndAReadOnlyOneSaysWhy) {
    const CustomFileList files = Open({{"a.jpg", Testing::MakeJpeg()}, {"shown.jpg", Testing::MakeJpeg()}});
    // By its mode, which holds for the superuser too.
    ::chmod((app.Folder / "a.jpg").c_str(), 0400);
    Task<bool> job = Helper::RotateFiles(app.Workspace, {files[0]}, Method::Pixels, true);
    app.AnswerDialog("Failed to rotate the file a.jpg. " + ExportCommonMessages::ReadOnlyFileErrorMessage, "OK");
    EXPECT_FALSE(Testing::Await(std::move(job)));
    // A refused file keeps both its pixels and its pending turn, so the turn can be tried again
    // once the file is writable.
    EXPECT_EQ(StoredSize(app.Folder / "a.jpg"), QSize(64, 48));
    EXPECT_TRUE(IsTurned(files[0]));
}

// A turn by the tag is refused with why, the file as it was, where the first EXIF block, the one readers take, holds no
// orientation: here that block is full, and only a second block has one.
TEST_F(RotateFilesJobTest, ATurnTheFileHasNoTagForSaysWhy) {
    using namespace std::string_literals;
    // Builds a small TIFF directory with one entry, tag 274, which is the orientation, set to 6.
    // It goes into the second EXIF block.
    Testing::TiffBuilder orientation;
    // The s suffix makes a string of the full length. As a plain literal the text would end at the
    // first null byte, and the block would lose the two nulls that belong to its EXIF header.
    const std::string secondBlock = Testing::JpegSegment(
        '\xE1', "Exif\0\0"s + orientation.Finish(orientation.AddDirectory({{274, Testing::TiffBuilder::Shorts({6})}})));
    std::string photo = Testing::MakeJpeg();
    // Offset 2 is just behind the two bytes that start every JPEG. The nearly full block goes in
    // first, so it is the one that readers take.
    photo.insert(2, Testing::NearlyFullCameraExif() + secondBlock);
    const CustomFileList files = Open({{"a.jpg", photo}, {"shown.jpg", Testing::MakeJpeg()}});
    Task<bool> job = Helper::RotateFiles(app.Workspace, {files[0]}, Method::Metadata, true);
    app.AnswerDialog("Failed to rotate the file a.jpg. The photo's first EXIF block holds no orientation to turn by, "
                     "so only its pixels can be turned.",
                     "OK");
    EXPECT_FALSE(Testing::Await(std::move(job)));
    // All the bytes are compared, so even a harmless-looking change to the metadata would show.
    EXPECT_EQ(app.Folder.Read("a.jpg"), photo);
    EXPECT_TRUE(IsTurned(files[0]));
}

TEST_F(RotateFilesJobTest, AFileOnAFullDiskOrAReadOnlyFileSystemSaysWhy) {
    // Opened only so that the workspace has a folder and a picture of its own. The file to rotate
    // lives on the other disk.
    Open({{"shown.jpg", Testing::MakeJpeg()}});
    for (const bool isReadOnly : {false, true}) {
        SCOPED_TRACE(isReadOnly);
        // Made anew in each pass, so the full disk of the first does not carry over to the
        // read-only one of the second.
        const Testing::SmallFileSystem disk;
        // Where such a disk cannot be made, the whole test is skipped and not just this pass,
        // since the skip returns from the function.
        if (!disk.Unavailable().empty())
            GTEST_SKIP() << disk.Unavailable();
        const std::string photo = Testing::MakeJpeg();
        {
            // The stream is a temporary that closes at the end of the statement, so the photo is
            // on the disk before that is filled or made read-only.
            std::ofstream(disk / "a.jpg", std::ios::binary) << photo;
        }
        if (isReadOnly)
            disk.MakeReadOnly();
        else
            disk.Fill();
        // This file is not in the opened folder, so it is built by hand and given its turn
        // directly.
        auto file = std::make_shared<CustomFile>(StorageFile::FromPath(disk / "a.jpg"));
        file->SavedProperties().FlipRotation = CustomFlipRotation{CustomFlip::None, 90};
        Task<bool> job = Helper::RotateFiles(app.Workspace, {file}, Method::Pixels, true);
        app.AnswerDialog("Failed to rotate the file a.jpg. " + (isReadOnly
                                                                    ? ExportCommonMessages::ReadOnlyFileErrorMessage
                                                                    : ExportCommonMessages::DiskFullErrorMessage),
                         "OK");
        EXPECT_FALSE(Testing::Await(std::move(job)));
        // Read back and compared whole: a write that fails halfway must not leave a shortened or
        // empty photo behind.
        std::ifstream written(disk / "a.jpg", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), photo);
    }
}

TEST_F(RotateFilesJobTest, APromptAfterTheDialogWasDismissedAnswersAtOnceWithStop) {
    const CustomFileList files = Open({{"a.mp4", "video"}, {"b.mp4", "video"}, {"shown.jpg", Testing::MakeJpeg()}});
    Task<bool> job = Helper::RotateFiles(app.Workspace, {files[0], files[1]}, Method::Pixels, true);
    ASSERT_TRUE(Testing::WaitUntil([&] { return ProgressDialog() != nullptr; }));
    // Gone before the first failure is known: the question that follows must not wait on a hidden dialog.
    app.Workspace.HideDialog();
    // Had the question waited for an answer, this would never return. No file was rotated, so the
    // answer is false.
    EXPECT_FALSE(Testing::Await(std::move(job)));
    // The message shows that the prompt was answered with a stop: b.mp4 is listed as not rotated.
    // Had the job gone on, it would be listed as one more video that failed.
    ExpectEndMessage(
        "The job stopped before any of the 2 files was rotated:",
        {"Failed to rotate the file " + Isolated("a.mp4") + ". The operation is not supported for video files.",
         Isolated("b.mp4") + " was not rotated."});
    EXPECT_EQ(app.Workspace.CurrentlyOpenDialog(), nullptr);
}

// The turn is set on the view here and not in the saved properties as Open does, because a.jpg is
// the shown file. Orientation 3 is a half turn, and 180° plus 90° gives 270° clockwise, which is
// 8.
TEST_F(RotateFilesJobTest, InPlaceChangesOnlyTheTagAndTheShownFileLosesItsViewTurn) {
    app.Folder.Write("a.jpg", Testing::MakeJpeg({.Orientation = 3}));
    app.OpenFolder();
    const CustomFilePtr shown = app.File("a.jpg");
    app.Workspace.Layout().Edit()->SetRotation({CustomFlip::None, 90}, true);
    // An equal size afterwards shows that the value of the tag was replaced where it stood and
    // that the picture was not encoded again.
    const auto sizeBefore = std::filesystem::file_size(app.Folder / "a.jpg");
    // Awaited at once, which works only because this way of rotating asks nothing.
    EXPECT_TRUE(Testing::Await(Helper::RotateFileInPlace(app.Workspace, shown)));
    EXPECT_EQ(OrientationOnDisk(app.Folder / "a.jpg"), 8) << "a half turn, then a quarter turn";
    EXPECT_EQ(std::filesystem::file_size(app.Folder / "a.jpg"), sizeBefore);
    EXPECT_TRUE(app.Workspace.Layout().State().FlipRotation().IsIdentity());
    EXPECT_FALSE(IsTurned(shown));

    // A format without a tag to change is left alone, and nothing is said.
    app.Folder.Write("b.png", Testing::MakePng());
    // Opened again so that the new file can be looked up by name.
    app.OpenFolder();
    const CustomFilePtr png = app.File("b.png");
    png->SavedProperties().FlipRotation = CustomFlipRotation{CustomFlip::None, 90};
    // False is the only sign of the refusal. The bytes stay the same and no dialog opens.
    EXPECT_FALSE(Testing::Await(Helper::RotateFileInPlace(app.Workspace, png)));
    EXPECT_EQ(app.Folder.Read("b.png"), Testing::MakePng());
    EXPECT_EQ(app.Workspace.CurrentlyOpenDialog(), nullptr);
}

} // namespace
} // namespace Vistaloom
