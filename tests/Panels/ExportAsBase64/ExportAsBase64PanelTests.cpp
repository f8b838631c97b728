// The Base64 panel over real files in a real window: the data URL's prefix, the preview and its limit, the size
// warning, and that the saved text is the copied text, written whole or not at all.
#include "Commands/FeatureRegistry.h"
#include "CoreComponents/Label.h"
#include "ExportEngine/ExportCommonMessages.h"
#include "Panels/ExportAsBase64/Base64FileText.h"
#include "Panels/ExportAsBase64/ExportAsBase64Panel.h"
#include "Support/SmallFileSystem.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>

#include <fstream>
#include <utility>

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using Type = ExportAsBase64Type;

/// Bytes that no decoder takes, which the panel does not need.
std::string Noise(std::size_t size) {
    std::string bytes(size, '\0');
    // The seed is fixed, so each call gives the same bytes and a shorter run is the start of a
    // longer one. Tests that need two files with different starts put words of their own in front.
    std::uint32_t state = 12345;
    for (char& byte : bytes) {
        // Unsigned arithmetic wraps at 32 bits without harm. The top byte is taken because the low
        // bits of such a generator repeat after short periods.
        state = state * 1664525 + 1013904223;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

TEST(Base64FileTextTest, TheDataUrlPrefixNamesTheTypeOrFallsBackToTheExtension) {
    // The type is found whatever the case of the extension, as ".JPG" shows. An unknown extension
    // is used as it stands once its leading dots are gone, so "..Abc" keeps its capital, and one
    // with nothing left after the dots becomes tif.
    const std::vector<std::pair<QString, QString>> cases{
        {".png", "data:image/png;base64,"}, {".JPG", "data:image/jpeg;base64,"}, {".mp4", "data:video/mp4;base64,"},
        {".xyz", "data:image/xyz;base64,"}, {"..Abc", "data:image/Abc;base64,"}, {"", "data:image/tif;base64,"},
        {".", "data:image/tif;base64,"},
    };
    for (const auto& [extension, prefix] : cases)
        EXPECT_EQ(Base64FileText::GetDataUrlPrefix(extension), prefix) << extension.toStdString();
}

TEST(Base64FileTextTest, SavedTextIsTheWholeTextWhateverTheSizeAndNeverReplacesItsFile) {
    const Testing::TemporaryFolder folder;
    // One byte leaves two padding signs, two bytes leave one and 3072 bytes leave none. The two
    // largest sizes both leave one byte over after many full groups, so padding put in anywhere
    // but at the end would show.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3072},
                                   std::size_t{3 * 65536 + 1}, std::size_t{1000003}}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        // i * 7 alone would repeat every 256 bytes. The added i / 251 shifts the pattern as it
        // goes on, so a block that was skipped, doubled or swapped changes the text.
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 7 + i / 251);
        const auto file = folder.Write("in.bin", bytes);
        // out.txt is reused, so a save may have to replace a longer text: the 22 characters of the
        // bare prefix for the empty file are followed by 4 characters for the one-byte file. A
        // tail left over from before would fail the comparison.
        for (const QString& prefix : {QString(), QString("data:image/png;base64,")}) {
            const QString text = Base64FileText::ReadText(file, prefix);
            EXPECT_EQ(text, prefix + QByteArray::fromStdString(bytes).toBase64());
            Base64FileText::SaveText(file, prefix, folder / "out.txt");
            EXPECT_EQ(QString::fromStdString(folder.Read("out.txt")), text);
        }
    }
    // Its own target, also by another name: refused, and the file is as it was.
    const auto file = folder.Write("photo.jpg", "photo");
    // A hard link is the same file under a second path, so comparing paths would not be enough to
    // see that the target is the source.
    std::filesystem::create_hard_link(file, folder / "other.txt");
    for (const auto& target : {file, folder / "other.txt"})
        EXPECT_ANY_THROW(Base64FileText::SaveText(file, {}, target));
    EXPECT_EQ(folder.Read("photo.jpg"), "photo");
    EXPECT_ANY_THROW(Base64FileText::SaveText(folder / "missing.jpg", {}, folder / "out.txt"));
    // out.txt still holds the last text from the loop. A save whose source is missing may not
    // leave it there emptied.
    EXPECT_FALSE(std::filesystem::exists(folder / "out.txt") && folder.Read("out.txt").empty());
}

TEST(Base64FileTextTest, AFileTooLargeToHoldAsTextIsRefusedBeforeItIsRead) {
    const Testing::TemporaryFolder folder;
    const auto file = folder.Write("a.bin", std::string(1000, 'a'));
    // For 1000 bytes the limit is met at 5000 and missed at 4999, though the text has only 1336
    // characters. The limit therefore has to cover more than the length of the finished text.
    EXPECT_THROW(Base64FileText::ReadText(file, {}, 4999), std::length_error);
    // 333 full groups of three and one byte over make 334 groups of four characters, which is
    // 1336.
    EXPECT_EQ(Base64FileText::ReadText(file, {}, 5000).size(), 1336);
}

TEST(Base64FileTextTest, ThePreviewEncodesAtMostItsShareOfTheFile) {
    const Testing::TemporaryFolder folder;
    const auto whole = Base64FileText::ReadPreview(folder.Write("a.bin", std::string(3072, 'a')), "p:");
    // The prefix comes on top of the share: 2 characters for "p:", then 3072 / 3 * 4 = 4096.
    EXPECT_EQ(whole.Text.size(), 2 + 4096);
    EXPECT_FALSE(whole.IsClipped);
    // One byte more than the share gives the same text, and only the flag tells the two apart. As
    // 3072 is a multiple of three, the clipped text ends without padding.
    const auto clipped = Base64FileText::ReadPreview(folder.Write("b.bin", std::string(3073, 'a')), "p:");
    EXPECT_EQ(clipped.Text, whole.Text);
    EXPECT_TRUE(clipped.IsClipped);
}

TEST(Base64SizeWarningTest, GivesMegabytesToOneDecimalAtMostInTheUsersLocale) {
    // A default-constructed QLocale is a copy of the current default. That default holds for the
    // whole process, so it is put back at the end for the tests that follow.
    const QLocale before;
    const struct {
        QLocale Locale;
        double Megabytes;
        const char* Number;
    } cases[] = {
        {QLocale::c(), 12, "12"},
        {QLocale::c(), 12.34, "12.3"},
        {QLocale::c(), 12.96, "13"},
        {QLocale(QLocale::German, QLocale::Germany), 12.34, "12,3"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 1234.5, "1234.5"},
        {QLocale(QLocale::German, QLocale::Germany), 2048, "2048"},
    };
    for (const auto& [locale, megabytes, number] : cases) {
        SCOPED_TRACE(locale.name().toStdString() + " " + number);
        QLocale::setDefault(locale);
        // 12.96 rounds to 13.0 and loses its zero, while 1234.5 and 2048 get no thousands
        // separator. The cast drops the fraction of a byte, which is too little to change the
        // first decimal.
        EXPECT_EQ(ExportAsBase64Panel::SizeWarning(static_cast<std::uint64_t>(megabytes * 1048576)),
                  QString("The file is %1MB in size. Are you sure you want to copy it to the clipboard as a string?")
                      .arg(number));
    }
    QLocale::setDefault(before);
}

class ExportAsBase64PanelTest : public testing::Test {
protected:
    // The file has to be on disk before the folder is opened. A test that needs a second file
    // writes it before calling this.
    void Open(const std::string& name, const std::string& bytes) {
        app.Folder.Write(name, bytes);
        app.OpenFolder();
        panel.setParent(&app.Window);
        panel.setGeometry(400, 0, 500, 640);
        panel.Open();
        WaitForPreview();
    }

    // A preview that has not begun yet could pass for an idle one, so pending work is let through
    // before the wait, and once more afterwards so that the result reaches the labels.
    void WaitForPreview() {
        Testing::Settle();
        Testing::Await(panel.WhenPreviewIdle());
        Testing::Settle();
    }

    QString Clipboard() const { return QGuiApplication::clipboard()->text(); }

    // Members are destroyed in reverse order, so the panel goes first and takes itself off its
    // parent window. Declared before the workspace, it would still be a child when the window
    // deletes its children.
    Testing::TestWorkspace app;
    FeatureRegistry features;
    ExportAsBase64Panel panel{{app.Workspace, features}};
};

TEST_F(ExportAsBase64PanelTest, PreviewsTheStartOfTheTextOfTheChosenType) {
    // 10000 bytes are more than the 3072 that a preview encodes, hence the title "Preview" and the
    // line about the limit.
    const std::string photo = Noise(10000);
    Open("photo.jpg", photo);
    const QString start = QByteArray::fromStdString(photo.substr(0, 3072)).toBase64();
    EXPECT_EQ(panel.PreviewText(), start);
    EXPECT_EQ(panel.PreviewTitle().text(), "Preview");
    EXPECT_EQ(panel.PreviewLabel().text(), "The output preview is limited to 4K characters");

    // Back and forth within one pass ends with the last choice.
    panel.SetChosenType(Type::DataUrl);
    panel.SetChosenType(Type::Base64String);
    panel.SetChosenType(Type::DataUrl);
    WaitForPreview();
    EXPECT_EQ(panel.PreviewText(), "data:image/jpeg;base64," + start);
}

TEST_F(ExportAsBase64PanelTest, ANewlyShownFileGetsItsOwnPreviewAndReopeningKeepsTheLastOne) {
    const std::string other = "another start" + Noise(300);
    app.Folder.Write("b.jpg", other);
    Open("a.jpg", Noise(200));
    app.Show("b.jpg");
    // The new file's preview waits a moment first, so wait for it rather than for the panel to be idle.
    EXPECT_TRUE(Testing::WaitUntil(
        [&] { return panel.PreviewText() == QString(QByteArray::fromStdString(other).toBase64()); }));
    WaitForPreview();
    // The 313 bytes fit into the preview whole, so the title is "Output" and no limit is
    // mentioned.
    EXPECT_EQ(panel.PreviewTitle().text(), "Output");
    EXPECT_TRUE(panel.PreviewLabel().text().isEmpty()) << "its line is kept, and says nothing";

    // Kept while closed: the same file and type are not read again, so a file made unreadable meanwhile changes
    // nothing. A folder takes its place: a file that is gone would leave the session once the viewer finds it gone.
    panel.Close();
    std::filesystem::remove(app.Folder / "b.jpg");
    std::filesystem::create_directory(app.Folder / "b.jpg");
    panel.Open();
    WaitForPreview();
    EXPECT_EQ(panel.PreviewText(), QByteArray::fromStdString(other).toBase64());
    EXPECT_TRUE(panel.PreviewLabel().text().isEmpty()) << "its line is kept, and says nothing";
    // Another type is made anew, and a file that cannot be read says so.
    panel.SetChosenType(Type::DataUrl);
    WaitForPreview();
    EXPECT_EQ(panel.PreviewText(), "");
    EXPECT_EQ(panel.PreviewTitle().text(), "Preview");
    EXPECT_EQ(panel.PreviewLabel().text(), "An error occurred while generating the output preview.");
}

TEST_F(ExportAsBase64PanelTest, TheShownFileChangedAndReadAgainGetsANewPreview) {
    Open("a.jpg", Noise(200));
    const std::string changed = "changed" + Noise(300);
    // The old time is read before the write and then moved on by five seconds. Without that, a
    // write within the same tick of the file system's clock could leave the time as it was and the
    // change unseen.
    const auto modified = std::filesystem::last_write_time(app.Folder / "a.jpg");
    app.Folder.Write("a.jpg", changed);
    std::filesystem::last_write_time(app.Folder / "a.jpg", modified + std::chrono::seconds(5));
    app.Workspace.Media().ForceReloadFiles({app.Session.CurrentFile()});
    EXPECT_TRUE(Testing::WaitUntil(
        [&] { return panel.PreviewText() == QString(QByteArray::fromStdString(changed).toBase64()); }));
}

TEST_F(ExportAsBase64PanelTest, TheSavedTextIsTheCopiedText) {
    const std::string photo = Noise(20000);
    Open("photo.jpg", photo);
    for (const Type type : {Type::Base64String, Type::DataUrl}) {
        SCOPED_TRACE(int(type));
        panel.SetChosenType(type);
        // Cleared so that text from the round before cannot stand in for a copy that did nothing.
        QGuiApplication::clipboard()->clear();
        Testing::Await(panel.CopyToClipboard());
        const QString copied = Clipboard();
        EXPECT_EQ(copied, (type == Type::DataUrl ? QString("data:image/jpeg;base64,") : QString()) +
                              QByteArray::fromStdString(photo).toBase64());
        // The task runs up to the file picker and stays there. The picker must be answered before
        // the task is awaited, or the wait would never end.
        Task<> save = panel.SaveToFile();
        const std::string name = type == Type::DataUrl ? "url.txt" : "text.txt";
        Testing::AnswerFilePicker(app.Folder / name);
        Testing::Await(std::move(save));
        EXPECT_EQ(QString::fromStdString(app.Folder.Read(name)), copied);
    }
    // A place that cannot be written to: the panel's error with its reason, and it is idle again.
    Task<> save = panel.SaveToFile();
    Testing::AnswerFilePicker(app.Folder / "missing" / "text.txt");
    app.AnswerDialog("An error occurred while saving the data. The file or folder could not be found.", "OK");
    Testing::Await(std::move(save));
    EXPECT_FALSE(panel.IsExporting());
    // The text of 26691 characters, prefix included, is smaller than 64 << 10 = 65536, so the disk
    // has to be filled first for the save to run out of room.
    const Testing::SmallFileSystem disk(64 << 10);
    // The skip leaves the test here, after the checks that need no special disk have run.
    if (!disk.Unavailable().empty())
        GTEST_SKIP() << disk.Unavailable();
    disk.Fill();
    save = panel.SaveToFile();
    Testing::AnswerFilePicker(disk / "text.txt");
    app.AnswerDialog("An error occurred while saving the data. " + ExportCommonMessages::DiskFullErrorMessage, "OK");
    Testing::Await(std::move(save));
    EXPECT_FALSE(std::filesystem::exists(disk / "text.txt"));
    // Read-only, it refuses a new file for its folder's sake, and an older one for its own.
    disk.Empty();
    // The temporary stream closes at the end of the statement, so the older file is written out
    // before the disk becomes read-only.
    std::ofstream(disk / "older.txt") << "older";
    disk.MakeReadOnly();
    for (const auto& [name, reason] : {std::pair{"text.txt", ExportCommonMessages::ReadOnlyFolderErrorMessage},
                                       std::pair{"older.txt", ExportCommonMessages::ReadOnlyFileErrorMessage}}) {
        SCOPED_TRACE(name);
        save = panel.SaveToFile();
        Testing::AnswerFilePicker(disk / name);
        app.AnswerDialog("An error occurred while saving the data. " + reason, "OK");
        Testing::Await(std::move(save));
    }
    EXPECT_FALSE(std::filesystem::exists(disk / "text.txt"));
}

TEST_F(ExportAsBase64PanelTest, AnEmptyFileCopiesNothingOrThePrefixAlone) {
    Open("empty.png", "");
    // A known text on the clipboard tells a copy that left it alone from one that put an empty
    // string there. With the data URL the prefix is still something to copy.
    QGuiApplication::clipboard()->setText("before");
    Testing::Await(panel.CopyToClipboard());
    EXPECT_EQ(Clipboard(), "before");
    panel.SetChosenType(Type::DataUrl);
    Testing::Await(panel.CopyToClipboard());
    EXPECT_EQ(Clipboard(), "data:image/png;base64,");
    EXPECT_EQ(app.Workspace.CurrentlyOpenDialog(), nullptr);
}

TEST_F(ExportAsBase64PanelTest, ALargeFileIsCopiedOnlyOnceTheUserAgrees) {
    // One byte over the limit is the smallest size that brings up the question.
    Open("big.jpg", std::string(ExportAsBase64Panel::MaxFileSizeWithoutWarning + 1, 'x'));
    QGuiApplication::clipboard()->setText("before");
    Task<> copy = panel.CopyToClipboard();
    app.AnswerDialog("The file is 5MB in size. Are you sure you want to copy it to the clipboard as a string?", "No");
    Testing::Await(std::move(copy));
    EXPECT_EQ(Clipboard(), "before");
    copy = panel.CopyToClipboard();
    app.AnswerDialog("The file is 5MB in size. Are you sure you want to copy it to the clipboard as a string?", "Yes");
    Testing::Await(std::move(copy));
    // Adding 2 before dividing rounds up to whole groups of three: 4 bytes would give (4 + 2) / 3
    // * 4 = 8 characters.
    EXPECT_EQ(Clipboard().size(), (ExportAsBase64Panel::MaxFileSizeWithoutWarning + 1 + 2) / 3 * 4);
}

} // namespace
} // namespace Vistaloom
