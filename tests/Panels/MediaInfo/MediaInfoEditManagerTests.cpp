// The edit manager over real files: the steps that every field takes, from the start of an edit to the refresh.
#include "Imaging/Codecs/ReadProperties.h"
#include "Panels/MediaInfo/MediaInfoEditManager.h"
#include "Panels/MediaInfo/MediaInfoFileRename.h"
#include "Support/Media/FormatFixtures.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/Media/MetadataFixtures.h"
#include "Support/Wait.h"
#include "Support/Workspace/TestWorkspace.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using enum MediaInfoField;

// Reads the file again by its path instead of asking the session's objects, so a check on the
// result proves what was written and not what is held in memory. A test that checks another
// property has to add its key to the list first.
PropertyMap OnDisk(const std::filesystem::path& file) {
    namespace K = PropertyKeys;
    const PropertyKeyList keys{K::Title,     K::SimpleRating, K::Rating,   K::Latitude,
                               K::Longitude, K::Altitude,     K::Keywords, K::DateTaken};
    return ReadImageProperties(MediaInput::Open(file), keys);
}

// Drives the edit manager without a panel: Open or Show chooses the files, then Start, Type and
// Save take the steps that a user's clicks and keys would. Start and Save wait for the manager's
// task to end, so a test can check the outcome on the next line.
class MediaInfoEditManagerTest : public testing::Test {
protected:
    // With the warnings on, an edit could wait for an answer that no test here gives.
    MediaInfoEditManagerTest() {
        app.ChangeAppSettings([](AppSettings& settings) {
            settings.ShowEditMetadataWarningDialog = false;
            settings.ShowSaveMultipleMetadataWarningDialog = false;
        });
    }

    // Takes pairs of file name and title. The files are written before the folder is opened, so
    // that File can find them by name, and are shown and returned in the order given.
    CustomFileList Open(const std::vector<std::pair<std::string, std::string>>& titles) {
        for (const auto& [name, title] : titles)
            app.Folder.Write(name, Testing::MakeJpeg({.Title = title}));
        app.OpenFolder();
        CustomFileList files;
        for (const auto& [name, title] : titles)
            files.push_back(app.File(QString::fromStdString(name)));
        Show(files);
        return files;
    }

    /// A real file from the samples, writable by its owner as a user's own photo would be.
    void CopySample(const char* samples, const std::string& sample, const std::string& name) {
        std::filesystem::copy_file(std::filesystem::path(samples) / sample, app.Folder / name);
        // Copying a file carries over its permissions, so a sample kept read-only would give a
        // copy that no save could write.
        std::filesystem::permissions(app.Folder / name,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }

    void Show(CustomFileList files) {
        shown = std::move(files);
        // The store reads the files through its callback, so `shown` has to be replaced before it
        // is told of the change.
        store.HandleFilesChanged();
        // The properties that the panel would have loaded.
        for (const CustomFilePtr& file : shown)
            Testing::Await(app.Session.FileMediaLoader().LoadFileDataAndWait(file, CustomFilePart::ExtraProperties));
        // Comes after the loading, so that the manager judges the fields by files whose properties
        // are there.
        manager.UpdateCanEditMetadata(true);
    }

    // Gives whether the editor opened: false, for instance, for the file name while two files are
    // shown.
    bool Start(MediaInfoField field) { return Testing::Await(manager.StartEdit(field)); }
    void Save(MediaInfoField field) { Testing::Await(manager.SaveEdit(field)); }
    void Type(MediaInfoField field, const QString& text) { viewModel.SetText(field, text); }

    Testing::TestWorkspace app;
    CustomFileList shown;
    // The callback reads `shown` through the fixture, so that member is declared above the store
    // and outlives it.
    CachingCustomFileStore store{[this] { return shown; }};
    MediaInfoEditViewModel viewModel;
    // Declared last because it is built from the workspace, the view model and the store: they
    // exist before it and are destroyed after it.
    MediaInfoEditManager manager{app.Workspace, viewModel, store};
};

// Two titles that agree out of three are not enough for the box to show one: it opens empty for A,
// A and B.
TEST_F(MediaInfoEditManagerTest, ATitleOpensEmptyWhenTheFilesDisagreeAndIsWrittenToAll) {
    const CustomFileList files = Open({{"a.jpg", "A"}, {"b.jpg", "A"}, {"c.jpg", "B"}});
    ASSERT_TRUE(viewModel.CanEdit(Title));
    ASSERT_TRUE(Start(Title));
    EXPECT_TRUE(viewModel.IsEditing(Title));
    EXPECT_EQ(viewModel.Value(Title).Text, "");
    // An empty box means "no choice made" here, since the titles differ. Further down, the same
    // empty text over one shared title means that the title is to go.
    Save(Title);
    EXPECT_FALSE(viewModel.IsEditing(Title)) << "an empty box over disagreeing files writes nothing";
    EXPECT_EQ(PropertyKeys::Title.Get(OnDisk(app.Folder / "a.jpg")), "A");

    ASSERT_TRUE(Start(Title));
    // The spaces around the text are trimmed before the write, so "  C " is stored as "C".
    Type(Title, "  C ");
    Save(Title);
    EXPECT_FALSE(viewModel.IsEditing(Title));
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        EXPECT_EQ(PropertyKeys::Title.Get(OnDisk(app.Folder / name)), "C") << name;
    for (const CustomFilePtr& file : files)
        EXPECT_EQ(file->ExtraMediaProperties()->Title, "C") << "shown without a reload by hand";

    // One shared title opens in the box, and clearing it removes it.
    ASSERT_TRUE(Start(Title));
    EXPECT_EQ(viewModel.Value(Title).Text, "C");
    Type(Title, "");
    Save(Title);
    // The key itself has to be gone: an optional that held an empty string would count as true and
    // fail here.
    EXPECT_FALSE(PropertyKeys::Title.Get(OnDisk(app.Folder / "c.jpg")));
}

// A save of metadata leaves the pixels, and so what their decoding told, as they were.
TEST_F(MediaInfoEditManagerTest, ATitleSavedOnATiffKeepsWhatDecodingToldOfItsPixels) {
    app.Folder.Write("card.tif", Testing::MakeTiff({Testing::TestCardPage({8, 8})}));
    app.OpenFolder();
    const CustomFilePtr file = app.File("card.tif");
    // Gives an empty string until a decode has reported the format, and looks again at each call,
    // so that it can be polled.
    const auto pixelFormat = [&] {
        const auto& decoded = file->ExtraPropertiesFromMediaSource();
        return decoded && decoded->PixelFormatInfo ? decoded->PixelFormatInfo->GetInfoString() : QString();
    };
    // The format has to be known before the save, or the last check could not tell a value that
    // was kept from one that arrived late.
    ASSERT_TRUE(Testing::WaitUntil([&] { return pixelFormat() == "24 bpp RGB unsigned integer"; }));
    Show({file});
    ASSERT_TRUE(Start(Title));
    Type(Title, "Beach");
    Save(Title);
    EXPECT_EQ(PropertyKeys::Title.Get(OnDisk(app.Folder / "card.tif")), "Beach");
    // Checked without a wait: the format has to be there as soon as the save is done, not after
    // another decode.
    EXPECT_EQ(pixelFormat(), "24 bpp RGB unsigned integer");
}

// Real files whose metadata lies in their own boxes or blocks, when the samples are at hand: a HEIC and a GIF with two
// XMP packets take a title from the panel, and it reads back.
TEST_F(MediaInfoEditManagerTest, ARealHeicAndAGifWithTwoXmpPacketsTakeATitle) {
    const char* samples = std::getenv("VISTALOOM_SAMPLES");
    if (!samples)
        GTEST_SKIP() << "Set VISTALOOM_SAMPLES to the folder of real files.";
    const std::vector<std::pair<std::string, std::string>> cases{{"formats/IMG_2927.HEIC", "photo.heic"},
                                                                 {"formats/Issue 201.gif", "packets.gif"}};
    for (const auto& [sample, name] : cases)
        CopySample(samples, sample, name);
    app.OpenFolder();
    for (const auto& [sample, name] : cases) {
        SCOPED_TRACE(name);
        // Shown one at a time, so that each save goes to a single file and a failure is reported
        // under its name.
        Show({app.File(QString::fromStdString(name))});
        ASSERT_TRUE(Start(Title));
        Type(Title, "Harbour at dusk");
        Save(Title);
        EXPECT_EQ(viewModel.Error(Title), "");
        EXPECT_FALSE(viewModel.IsEditing(Title));
        EXPECT_EQ(PropertyKeys::Title.Get(OnDisk(app.Folder / name)), "Harbour at dusk");
    }
}

TEST_F(MediaInfoEditManagerTest, ARealVideoShowsTheYearItTook) {
    const char* samples = std::getenv("VISTALOOM_SAMPLES");
    if (!samples)
        GTEST_SKIP() << "Set VISTALOOM_SAMPLES to the folder of real files.";
    CopySample(samples, "video/sample_mpeg4.mp4", "clip.mp4");
    app.OpenFolder();
    Show({app.File("clip.mp4")});
    ASSERT_TRUE(viewModel.CanEdit(Year));
    ASSERT_TRUE(Start(Year));
    Type(Year, "2021");
    Save(Year);
    EXPECT_EQ(viewModel.Error(Year), "");
    EXPECT_FALSE(viewModel.IsEditing(Year));
    // OnDisk does not ask for the year, so the test reads it back by opening the editor a second
    // time.
    ASSERT_TRUE(Start(Year));
    EXPECT_EQ(viewModel.Value(Year).Text, "2021");
    std::filesystem::copy_file(app.Folder / "clip.mp4", "/tmp/ac_clip.mp4",
                               std::filesystem::copy_options::overwrite_existing);
}

// The editor opens even though the content is no JPEG; the failure comes with the save. The typed
// text stays in the box, and the saving state ends, so that the user can try again.
TEST_F(MediaInfoEditManagerTest, AFileThatTakesNothingKeepsTheEditorOpenWithTheFailure) {
    app.Folder.Write("broken.jpg", "no photo at all");
    app.OpenFolder();
    Show({app.File("broken.jpg")});
    ASSERT_TRUE(Start(Title));
    Type(Title, "Lost");
    Save(Title);
    EXPECT_TRUE(viewModel.IsEditing(Title));
    EXPECT_FALSE(viewModel.IsSaving(Title));
    EXPECT_EQ(viewModel.Error(Title), "Failed to update the title.");
    EXPECT_EQ(viewModel.Value(Title).Text, "Lost");
}

// A change refused because it would cost the photo something says so where it failed, with why.
TEST_F(MediaInfoEditManagerTest, ARefusedChangeSaysWhyBesideItsFailure) {
    std::string photo = Testing::MakeJpeg();
    // Offset 2 lies just past the JPEG's two-byte start marker, where its segments begin. The
    // length of 29 is given because the identifier is 28 characters and a NUL, which a plain C
    // string would lose. The XML after it breaks off inside a tag, so it cannot be parsed.
    photo.insert(2, Testing::JpegSegment('\xE1', std::string("http://ns.adobe.com/xap/1.0/\0", 29) +
                                                     "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF"));
    app.Folder.Write("unreadable.jpg", photo);
    app.OpenFolder();
    Show({app.File("unreadable.jpg")});
    ASSERT_TRUE(Start(Title));
    Type(Title, "Harbour");
    Save(Title);
    EXPECT_TRUE(viewModel.IsEditing(Title));
    EXPECT_EQ(viewModel.Error(Title), "Failed to update the title. The file's XMP cannot be read, and writing it "
                                      "again would lose what it holds.");
    // Compares the whole file, so a refusal that had already changed a byte would show.
    EXPECT_EQ(app.Folder.Read("unreadable.jpg"), photo);
}

TEST_F(MediaInfoEditManagerTest, RatingsLocationsDatesAndKeywords) {
    Open({{"a.jpg", "A"}});
    // A lambda, so that each check reads the file as the latest save left it.
    const auto disk = [this] { return OnDisk(app.Folder / "a.jpg"); };

    ASSERT_TRUE(Start(Rating));
    viewModel.SetRating(3);
    Save(Rating);
    // One choice of stars writes two properties on different scales: three stars are 3 in
    // SimpleRating and 50 in Rating.
    EXPECT_EQ(PropertyKeys::SimpleRating.Get(disk()), 3U);
    EXPECT_EQ(PropertyKeys::Rating.Get(disk()), 50U);

    ASSERT_TRUE(viewModel.CanEditLocationAltitude());
    ASSERT_TRUE(Start(Location));
    Type(Location, "48.8566, 2.3522");
    viewModel.SetAltitude("35.25");
    Save(Location);
    ASSERT_FALSE(viewModel.IsEditing(Location)) << viewModel.Error(Location).toStdString();
    // The tolerance allows for rounding in how the file stores a coordinate. A missing value
    // becomes 0, which is far outside it, so it fails the check instead of throwing.
    EXPECT_NEAR(PropertyKeys::Latitude.Get(disk()).value_or(0), 48.8566, 1e-6);
    EXPECT_NEAR(PropertyKeys::Altitude.Get(disk()).value_or(0), 35.25, 1e-6);
    // Opened and saved untouched, it writes nothing.
    ASSERT_TRUE(Start(Location));
    // The box shows numbers in the user's locale, so the expected text is built the same way: with
    // a decimal comma it would differ from what was typed above.
    EXPECT_EQ(viewModel.Value(Location).Text, QLocale().toString(48.8566) + ", " + QLocale().toString(2.3522));
    const auto modified = std::filesystem::last_write_time(app.Folder / "a.jpg");
    Save(Location);
    EXPECT_FALSE(viewModel.IsEditing(Location));
    EXPECT_EQ(std::filesystem::last_write_time(app.Folder / "a.jpg"), modified);
    // An invalid text is refused before anything is written.
    ASSERT_TRUE(Start(Location));
    Type(Location, "somewhere");
    Save(Location);
    EXPECT_EQ(viewModel.Error(Location), "The location is in an invalid format.");
    manager.StopEdit(Location);

    ASSERT_TRUE(Start(DateTaken));
    Type(DateTaken, "2021-03-04 05:06:07.89+01:00");
    Save(DateTaken);
    // The hundredths have to survive: a date cut to whole seconds would not equal this one.
    EXPECT_EQ(PropertyKeys::DateTaken.Get(disk()), DateTimeOffset::Parse("2021-03-04T05:06:07.89+01:00"));
    // The editor shows no offset: saved untouched, the date keeps its own and the file is not written.
    ASSERT_TRUE(Start(DateTaken));
    const auto dated = std::filesystem::last_write_time(app.Folder / "a.jpg");
    Save(DateTaken);
    EXPECT_FALSE(viewModel.IsEditing(DateTaken));
    EXPECT_EQ(std::filesystem::last_write_time(app.Folder / "a.jpg"), dated);
    EXPECT_EQ(PropertyKeys::DateTaken.Get(disk()), DateTimeOffset::Parse("2021-03-04T05:06:07.89+01:00"));

    ASSERT_TRUE(Start(Keywords));
    // Item 0 can be set before one is added, as the editor opens with a row to type in. Two more
    // rows make "one", "two", "three", and removing index 1 leaves "one" and "three".
    viewModel.SetItem(Keywords, 0, "one");
    viewModel.AddItem(Keywords);
    viewModel.AddItem(Keywords);
    viewModel.SetItem(Keywords, 1, "two");
    viewModel.SetItem(Keywords, 2, "three");
    viewModel.RemoveItem(Keywords, 1);
    Save(Keywords);
    EXPECT_EQ(PropertyKeys::Keywords.Get(disk()), (QStringList{"one", "three"}));
}

// The other editors close before the manager finds out whether the new field can start, so a
// refused start leaves none open.
TEST_F(MediaInfoEditManagerTest, StartingOneFieldClosesTheOthersAndOnlyOneFileCanBeRenamed) {
    const CustomFileList files = Open({{"a.jpg", "A"}, {"b.jpg", "B"}});
    ASSERT_TRUE(Start(Title));
    ASSERT_TRUE(Start(Copyright));
    EXPECT_FALSE(viewModel.IsEditing(Title));
    EXPECT_FALSE(Start(FileName)) << "two files";
    EXPECT_FALSE(viewModel.IsEditing(Copyright)) << "closed even though the start failed";
    manager.UpdateCanEditMetadata(false);
    EXPECT_FALSE(viewModel.CanEdit(Title));
}

TEST_F(MediaInfoEditManagerTest, RenamesByTheRulesOfItsType) {
    Open({{"photo.jpg", "A"}, {"other.jpg", "B"}});
    // A rename needs a single file. The other one stays in the folder as the name already taken.
    Show({app.File("photo.jpg")});
    struct Case {
        QString Name;
        QString Error;
    };
    // The cases go from names that are refused as such, through extensions that do not fit a JPEG,
    // to a good name that is taken. A missing extension counts as a wrong one.
    for (const Case& c : {Case{"", "The new name is invalid. A file needs a name."},
                          Case{"a/b.jpg", "The new name is invalid. A file name cannot hold \"/\"."},
                          Case{"..", "The new name is invalid. The names \".\" and \"..\" stand for folders."},
                          Case{"a?.jpg", "The new name is invalid."},
                          Case{"photo.png", "That file extension is not valid for this file type."},
                          Case{"photo", "That file extension is not valid for this file type."},
                          Case{"other.jpg", "Rename failed. A file with that name may already exist."}}) {
        SCOPED_TRACE(c.Name.toStdString());
        // From the second case on, the editor is still open with the refused name. Starting again
        // has to bring back the file's current name, which the next check proves.
        ASSERT_TRUE(Start(FileName));
        EXPECT_EQ(viewModel.Value(FileName).Text, "photo.jpg");
        Type(FileName, c.Name);
        Save(FileName);
        EXPECT_EQ(viewModel.Error(FileName), c.Error);
        EXPECT_TRUE(viewModel.IsEditing(FileName));
    }
    EXPECT_TRUE(std::filesystem::exists(app.Folder / "other.jpg"));
    EXPECT_EQ(PropertyKeys::Title.Get(OnDisk(app.Folder / "other.jpg")), "B") << "never replaced";

    // No start is needed, as the last refused case left the editor open. The new name passes
    // because .JPEG is another extension of the same type, in whatever letter case.
    Type(FileName, "Photo.JPEG");
    Save(FileName);
    EXPECT_FALSE(viewModel.IsEditing(FileName)) << viewModel.Error(FileName).toStdString();
    EXPECT_TRUE(std::filesystem::exists(app.Folder / "Photo.JPEG"));
    // The file object and its loaded properties both have to follow the rename, or the panel would
    // go on showing the old name.
    EXPECT_EQ(shown.front()->File()->Name(), "Photo.JPEG");
    EXPECT_EQ(shown.front()->BasicMediaProperties()->Name, "Photo.JPEG");
}

// Calls the rename directly, without a manager. It needs a file system that tells letter case
// apart: elsewhere, writing b.jpg would overwrite B.jpg.
TEST(MediaInfoFileRenameTest, AChangeOfLetterCaseRenamesAndNeverReplacesAnotherFile) {
    const Testing::TemporaryFolder folder;
    folder.Write("a.jpg", "a");
    folder.Write("B.jpg", "B");
    folder.Write("b.jpg", "b");
    const auto a = StorageFile::FromPath(folder / "a.jpg");
    EXPECT_TRUE(MediaInfoFileRename::Rename(*a, "A.jpg"));
    EXPECT_EQ(folder.Read("A.jpg"), "a");
    // Where the other name is another file, nothing moves.
    const auto b = StorageFile::FromPath(folder / "b.jpg");
    // The names differ only in case, yet B.jpg is a file of its own. Taking such a clash for the
    // file itself would destroy the other one.
    EXPECT_FALSE(MediaInfoFileRename::Rename(*b, "B.jpg"));
    EXPECT_EQ(folder.Read("B.jpg"), "B");
    EXPECT_EQ(folder.Read("b.jpg"), "b");
    // After a refusal the object has to keep its old name, or it would point at the other file.
    EXPECT_EQ(b->Name(), "b.jpg");
}

} // namespace
} // namespace Vistaloom
