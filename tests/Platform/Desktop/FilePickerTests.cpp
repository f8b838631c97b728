#include "Platform/AppFolders.h"
#include "Platform/Desktop/FilePicker.h"
#include "Platform/Desktop/PickerDialog.h"
#include "Platform/Desktop/PickerLookups.h"
#include "Platform/PathText.h"
#include "Platform/Pool.h"
#include "Support/Bus/PrivateSessionBus.h"
#include "Support/InterfaceThreadDisk/InterfaceThreadDisk.h"
#include "Support/StalledFileSystem.h"
#include "Support/StoppableShare.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"
#include "Support/Window/Input.h"
#include "Theme/Theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDBusArgument>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <fstream>
#include <ranges>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Vistaloom::Testing {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::IsEmpty;

/// The picker that `window` shows, once it is open: one that it showed before may not have gone yet.
PickerDialog& OpenPicker(QWidget& window) {
    PickerDialog* picker = nullptr;
    const auto open = [&] {
        for (PickerDialog* dialog : window.findChildren<PickerDialog*>())
            if (dialog->isVisible())
                picker = dialog;
        return picker;
    };
    if (!WaitUntil(open))
        throw std::runtime_error("No file picker opened.");
    return *picker;
}

/// Shows `folder` in the picker, and waits until its list has its files.
void ShowListed(PickerDialog& picker, const fs::path& folder) {
    picker.ShowFolder(folder);
    if (!WaitUntil([&] { return picker.IsListed(); }))
        throw std::runtime_error("The picker did not list " + folder.string() + ".");
}

QTreeView& ListOf(PickerDialog& picker) {
    return *picker.findChild<QTreeView*>("pickerList");
}

/// The question that the picker asks over itself, or null.
QMessageBox* PickerQuestion(PickerDialog& picker) {
    QMessageBox* question = picker.findChild<QMessageBox*>();
    return question && question->isVisible() ? question : nullptr;
}

/// The text of the line that says what the picker waits for, while it shows.
std::string Waiting(PickerDialog& picker) {
    const auto* line = picker.findChild<QLabel*>("pickerWaiting");
    return line && line->isVisible() ? line->text().toStdString() : std::string();
}

/// The row of the list that shows `name`.
QModelIndex RowOf(PickerDialog& picker, const QString& name) {
    QAbstractItemModel& model = *ListOf(picker).model();
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.index(row, 0).data() == name)
            return model.index(row, 0);
    return {};
}

/// Types `text` into the picker's name box key by key, and presses Enter there; or, if `isCompleted`, in the
/// completer's list once it shows, after choosing its first line with Down. Otherwise the list, which typing may open
/// at any moment, is closed first, as a click elsewhere closes it.
void TypeAndEnter(PickerDialog& picker, const QString& text, bool isCompleted = false) {
    QLineEdit* name = &picker.NameBox();
    picker.activateWindow();
    name->setFocus();
    if (!WaitUntil([&] { return name->hasFocus(); }))
        throw std::runtime_error("The picker's name box did not take the focus.");
    QTest::keyClicks(name, text);
    QWidget* list = name->completer()->popup();
    if (isCompleted) {
        if (!WaitUntil([&] { return list->isVisible(); }))
            throw std::runtime_error("The completer did not show its list for " + text.toStdString() + ".");
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        return;
    }
    list->hide();
    QTest::keyClick(name, Qt::Key_Return);
}

TEST(FilePicker, ReturnsTheChoiceRemembersItsFolderAndEndsWithItsWindow) {
    const TemporaryFolder folder;
    const auto photo = folder.Write("IMG.JPG");
    auto window = std::make_unique<QWidget>();
    const FilePickerOptions options{"Test", "Select file", {{"Pictures", {".jpg"}}}};

    const auto pick = PickSingleFile(window.get(), options);
    // Set, not typed: the completer's list, which typing opens on a busy machine, would take the Return.
    QLineEdit& nameBox = OpenPicker(*window).NameBox();
    nameBox.setText(ToDisplayText(photo));
    QTest::keyClick(&nameBox, Qt::Key_Return);
    EXPECT_EQ(Await(pick), photo);
    ASSERT_TRUE(WaitUntil([&] { return !window->findChild<PickerDialog*>(); }));

    const auto secondPick = PickMultipleFiles(window.get(), options);
    PickerDialog& picker = OpenPicker(*window);
    EXPECT_EQ(picker.Folder(), folder.Path());
    // The list shows the file whose extension is in capitals, with its type told from its name.
    ASSERT_TRUE(WaitUntil([&] { return picker.IsListed(); }));
    const QModelIndex row = RowOf(picker, "IMG.JPG");
    ASSERT_TRUE(row.isValid());
    EXPECT_THAT(row.siblingAtColumn(2).data().toString().toStdString(), HasSubstr("JPEG"));
    window.reset();
    EXPECT_TRUE(Await(secondPick).empty());
}

// A folder that a picker once opened, as /proc after a failed export there, may hold a file whose reading never ends:
// the picker tells the type and the icon of each file from its name, and reads none of them.
/// The options of the desktop chooser's call that came last for `method`.
QVariantMap ChooserOptions(PrivateSessionBus& bus, const QString& method) {
    const QDBusMessage call = bus.TakeCall(method);
    if (call.interface() != "org.freedesktop.portal.FileChooser")
        throw std::runtime_error("The desktop's chooser was not asked.");
    return qdbus_cast<QVariantMap>(call.arguments().value(2));
}

/// Waits for the next call of `method`, and tells whether it came.
bool IsAsked(PrivateSessionBus& bus, const QString& method) {
    return bus.TakeCall(method).type() != QDBusMessage::InvalidMessage;
}

/// The chooser's filters, as "name: pattern pattern".
QStringList Filters(const QVariant& filters) {
    QStringList read;
    const auto argument = filters.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        QString name;
        QStringList patterns;
        argument.beginStructure();
        argument >> name;
        argument.beginArray();
        while (!argument.atEnd()) {
            uint kind = 1;
            QString pattern;
            argument.beginStructure();
            argument >> kind >> pattern;
            argument.endStructure();
            patterns << (kind == 0 ? pattern : "mime " + pattern);
        }
        argument.endArray();
        argument.endStructure();
        read << name + ": " + patterns.join(' ');
    }
    argument.endArray();
    return read;
}

TEST(FilePicker, AsksTheDesktopsChooserAndKeepsItsFolder) {
    PrivateSessionBus bus;
    const TemporaryFolder folder;
    QWidget window;
    const FilePickerOptions options{"Desktop",
                                    "Export",
                                    {{"Pictures", {".jpg", ".Png"}}, {"All files", {"*"}}},
                                    PickerStartLocation::Pictures,
                                    "photo.jpg"};

    bus.SetChosenFiles({folder / "chosen.jpg"});
    EXPECT_EQ(Await(PickSaveFile(&window, options)), folder / "chosen.jpg");
    QVariantMap asked = ChooserOptions(bus, "SaveFile");
    EXPECT_EQ(asked["current_name"], "photo.jpg");
    EXPECT_EQ(Filters(asked["filters"]), QStringList({"Pictures: *.jpg *.JPG *.png *.PNG", "All files: *"}));

    // The next one opens where this one ended, in the desktop's chooser as in the program's own.
    bus.SetChosenFiles({folder / "a.jpg", folder / "b.jpg"});
    EXPECT_EQ(Await(PickMultipleFiles(&window, options)), (std::vector<fs::path>{folder / "a.jpg", folder / "b.jpg"}));
    asked = ChooserOptions(bus, "OpenFile");
    EXPECT_EQ(asked["multiple"], true);
    EXPECT_EQ(asked["directory"], false);
    EXPECT_EQ(asked["current_folder"].toByteArray(), QByteArray(folder.Path().c_str()) + '\0');
    EXPECT_FALSE(asked.contains("current_name"));

    fs::create_directory(folder / "album");
    bus.SetChosenFiles({folder / "album"});
    EXPECT_EQ(Await(PickSingleFolder(&window, options)), folder / "album");
    asked = ChooserOptions(bus, "OpenFile");
    EXPECT_EQ(asked["directory"], true);
    EXPECT_EQ(asked["multiple"], false);

    // The user cancelling there gives nothing, and shows no picker of the program's own; nor does closing it in
    // another way, as Escape closes the desktop's chooser.
    for (const uint response : {1U, 2U}) {
        bus.PortalResponse = response;
        EXPECT_FALSE(Await(PickSingleFile(&window, options)));
        EXPECT_EQ(ChooserOptions(bus, "OpenFile")["current_folder"].toByteArray(),
                  QByteArray((folder / "album").c_str()) + '\0');
        EXPECT_FALSE(window.findChild<PickerDialog*>()) << response;
    }
}

// The desktop's chooser holds no window, which may ask again while one is open: the newer pick is answered, and the
// chooser before is closed, its late answer no one's. A window that goes closes its chooser.
TEST(FilePicker, TheDesktopsChooserAnswersAWindowOnceAtATimeAndGoesWithIt) {
    PrivateSessionBus bus;
    const TemporaryFolder folder;
    fs::create_directory(folder / "album");
    auto window = std::make_unique<QWidget>();
    const FilePickerOptions options{"Desktop", "Open", {}};

    bus.HoldsChooser = true;
    bus.SetChosenFiles({folder / "late.jpg"});
    const auto files = PickMultipleFiles(window.get(), options);
    ASSERT_TRUE(IsAsked(bus, "OpenFile"));
    bus.HoldsChooser = false;
    bus.SetChosenFiles({folder / "album"});
    EXPECT_EQ(Await(PickSingleFolder(window.get(), options)), folder / "album");
    ASSERT_TRUE(IsAsked(bus, "OpenFile"));
    EXPECT_THAT(Await(files), IsEmpty());
    EXPECT_TRUE(WaitUntil([&] { return bus.ClosedRequests().size() == 1; }));
    ASSERT_TRUE(bus.AnswerHeldChooser());
    Settle();
    EXPECT_FALSE(window->findChild<PickerDialog*>());

    bus.HoldsChooser = true;
    const auto orphan = PickSingleFile(window.get(), options);
    ASSERT_TRUE(IsAsked(bus, "OpenFile"));
    window.reset();
    EXPECT_FALSE(Await(orphan));
    EXPECT_TRUE(WaitUntil([&] { return bus.ClosedRequests().size() == 2; }));
}

TEST(FilePicker, IsTheProgramsOwnWhereTheDesktopHasNoChooser) {
    const TemporaryFolder folder;
    const auto photo = folder.Write("photo.jpg");
    const auto pickHere = [&](PrivateSessionBus& bus) {
        bus.SetChosenFiles({folder / "elsewhere.jpg"});
        QWidget window;
        const auto pick = PickSingleFile(&window, {"Desktop", "Open", {}});
        QLineEdit& nameBox = OpenPicker(window).NameBox();
        nameBox.setText(ToDisplayText(photo));
        QTest::keyClick(&nameBox, Qt::Key_Return);
        return Await(pick);
    };
    {
        PrivateSessionBus noPortal({"org.example.Viewer"});
        EXPECT_EQ(pickHere(noPortal), photo);
    }
    PrivateSessionBus bus;
    bus.HasFileChooser = false;
    EXPECT_EQ(pickHere(bus), photo);
    // A portal that goes away while its chooser is open, as one that crashed, has failed too.
    ASSERT_TRUE(IsAsked(bus, "OpenFile")); // The call that failed.
    bus.HasFileChooser = true;
    bus.HoldsChooser = true;
    QWidget window;
    const auto pick = PickSingleFile(&window, {"Desktop", "Open", {}});
    ASSERT_TRUE(IsAsked(bus, "OpenFile"));
    bus.LosePortal();
    QLineEdit& nameBox = OpenPicker(window).NameBox();
    nameBox.setText(ToDisplayText(photo));
    QTest::keyClick(&nameBox, Qt::Key_Return);
    EXPECT_EQ(Await(pick), photo);
}

TEST(FilePicker, TellsAFilesTypeFromItsNameWithoutReadingIt) {
    // As in the program, whose look hands the picker its own icons where the desktop has none.
    Theme::Install();
    const TemporaryFolder folder;
    folder.Write("unknown", std::string("\x89PNG\r\n\x1a\n") + std::string(64, '\0'));
    QWidget window;
    const auto pick = PickSingleFile(&window, {"Test", "Select file", {}});
    PickerDialog& picker = OpenPicker(window);
    ShowListed(picker, folder.Path());
    const QModelIndex row = RowOf(picker, "unknown");
    ASSERT_TRUE(row.isValid());
    // Read, the bytes would say PNG.
    EXPECT_FALSE(row.siblingAtColumn(2).data().toString().contains("PNG"));
    EXPECT_FALSE(row.data(Qt::DecorationRole).value<QIcon>().isNull());
    picker.reject();
    EXPECT_FALSE(Await(pick).has_value());
}

TEST(FilePicker, AddsAnExtensionButAsksAgainIfThatNameIsTaken) {
    const TemporaryFolder folder;
    folder.Write("taken.jpg");
    QWidget window;
    const auto pick = PickSaveFile(&window, {"Test", "Save", {{"Pictures", {".jpg"}}}});
    for (const char* name : {"taken", "free"}) {
        const QPointer nameBox = &OpenPicker(window).NameBox();
        nameBox->setText(ToDisplayText(folder / name));
        QTest::keyClick(nameBox, Qt::Key_Return);
        ASSERT_TRUE(WaitUntil([&] { return !nameBox; }));
    }
    EXPECT_EQ(Await(pick), folder / "free.jpg");
}

// The list shows each file's size and date whole, within the dialog; a size that the user gives it is kept for the
// next picker of that identifier.
TEST(FilePicker, OpensAtASizeThatShowsEveryColumnAndKeepsTheOneTheUserGives) {
    const TemporaryFolder folder;
    folder.Write("IMG_2041.JPG", std::string(33'900, 'x'));
    QWidget window;
    const FilePickerOptions options{"Columns", "Select file", {{"Pictures", {".jpg"}}}};
    const auto open = [&] {
        const auto pick = PickSingleFile(&window, options);
        PickerDialog& dialog = OpenPicker(window);
        ShowListed(dialog, folder.Path());
        return std::pair{pick, &dialog};
    };

    auto [pick, dialog] = open();
    QTreeView& view = ListOf(*dialog);
    ASSERT_TRUE(WaitUntil([&] { return !view.model()->index(0, 1).data().toString().isEmpty(); }));
    QHeaderView* header = view.header();
    for (const int column : {1, 2, 3}) {
        SCOPED_TRACE(column);
        EXPECT_GE(header->sectionSize(column), static_cast<QAbstractItemView&>(view).sizeHintForColumn(column));
    }
    EXPECT_LE(header->sectionViewportPosition(3) + header->sectionSize(3), view.viewport()->width());

    const QSize given(dialog->width() - 30, dialog->height() + 30);
    dialog->resize(given);
    dialog->reject();
    EXPECT_FALSE(Await(pick));
    // Once its record says so: a picker thread writes it.
    const fs::path record = AppFolders::LocalData() / "picker-sizes" / "Columns";
    const std::string size = std::to_string(given.width()) + 'x' + std::to_string(given.height());
    ASSERT_TRUE(WaitUntil([&] {
        const InterfaceThreadDisk::Aside aside;
        std::string written;
        std::ifstream(record) >> written;
        return !window.findChild<PickerDialog*>() && written == size;
    }));
    auto [again, reopened] = open();
    EXPECT_EQ(reopened->size(), given);
    reopened->reject();
    EXPECT_FALSE(Await(again));
}

// Whatever the folder it shows, the folder picker gives the folder that its name box names: typed whole or in part,
// relative, with a trailing slash, through a home folder, its own or a user's named, or a parent, or picked from the
// completer's list. A folder that is not there is refused, and none is made. The window never looks at one of them
// itself, nor asks the name service for a user's home.
TEST(FilePicker, GivesTheFolderTypedInItsNameBoxFromEveryFolderThatItShows) {
    const fs::path home = PathFromText(QDir::homePath());
    const TemporaryFolder elsewhere;
    for (const fs::path& folder : {home / "outheic", home / "photos" / "album", home / "album", elsewhere / "album"})
        fs::create_directories(folder);
    std::ofstream(home / "outheic" / "photo.jpg") << "a photo";
    passwd entry{}, *root = nullptr;
    std::vector<char> buffer(16384);
    ASSERT_EQ(getpwnam_r("root", &entry, buffer.data(), buffer.size(), &root), 0);
    ASSERT_TRUE(root);
    const fs::path rootHome = root->pw_dir;
    struct Typed {
        QString Text;
        std::function<fs::path(const fs::path& shown)> Chosen;
        bool IsCompleted = false;
    };
    const std::vector<Typed> typedCases{
        {"~/outheic", [&](const fs::path&) { return home / "outheic"; }},
        {"~/outheic/", [&](const fs::path&) { return home / "outheic"; }},
        {"~/photos/../outheic", [&](const fs::path&) { return home / "outheic"; }},
        {"~/outh", [&](const fs::path&) { return home / "outheic"; }, true},
        {"~root/", [&](const fs::path&) { return rootHome; }},
        {"album", [](const fs::path& shown) { return shown / "album"; }},
        {"album/", [](const fs::path& shown) { return shown / "album"; }},
        {"alb", [](const fs::path& shown) { return shown / "album"; }, true},
        {"../", [](const fs::path& shown) { return shown.parent_path(); }},
        {ToDisplayText(elsewhere / "album") + '/', [&](const fs::path&) { return elsewhere / "album"; }},
        {"", [](const fs::path& shown) { return shown; }},
    };
    QWidget window;
    // The home folder itself holds the desktop's settings, which Qt reads as it starts.
    const InterfaceThreadDisk watch(
        {home / "outheic", home / "photos", home / "album", home / "new folder", elsewhere.Path()});
    for (const fs::path& shown : {home, home / "photos", elsewhere.Path()}) {
        for (const Typed& typed : typedCases) {
            SCOPED_TRACE(shown.string() + " + " + typed.Text.toStdString());
            const auto pick = PickSingleFolder(&window, {"Typed", "Select folder"});
            PickerDialog& picker = OpenPicker(window);
            ShowListed(picker, shown);
            TypeAndEnter(picker, typed.Text, typed.IsCompleted);
            ASSERT_TRUE(WaitUntil([&] { return pick.IsCompleted(); })) << picker.NameBox().text().toStdString();
            EXPECT_EQ(pick.Result(), typed.Chosen(shown));
        }

        const auto pick = PickSingleFolder(&window, {"Typed", "Select folder"});
        PickerDialog& picker = OpenPicker(window);
        ShowListed(picker, shown);
        TypeAndEnter(picker, "~/new folder");
        ASSERT_TRUE(WaitUntil([&] { return PickerQuestion(picker); }));
        EXPECT_THAT(PickerQuestion(picker)->text().toStdString(), HasSubstr("new folder\nDirectory not found."));
        PickerQuestion(picker)->accept();
        // A file's name is no folder, and the picker says so rather than doing nothing.
        ASSERT_TRUE(WaitUntil([&] { return !PickerQuestion(picker); }));
        picker.NameBox().clear();
        TypeAndEnter(picker, "~/outheic/photo.jpg");
        ASSERT_TRUE(WaitUntil([&] { return PickerQuestion(picker); }));
        EXPECT_THAT(PickerQuestion(picker)->text().toStdString(),
                    HasSubstr("photo.jpg\nThis is a file, not a folder."));
        PickerQuestion(picker)->accept();
        picker.reject();
        EXPECT_FALSE(Await(pick));
        const InterfaceThreadDisk::Aside aside;
        EXPECT_FALSE(fs::exists(home / "new folder"));
    }
}

/// A share that answers until the test stops it, with a folder in it, and a picker of `window` that shows it.
struct PickerOnAShare {
    explicit PickerOnAShare(QWidget& window, bool isSave = false) {
        if (!share.Unavailable().empty())
            return;
        fs::create_directories(share.Backing() / "sub");
        std::ofstream(share.Backing() / "old.jpg") << "old";
        const FilePickerOptions options{"Stalled", isSave ? "Save" : "Select folder", {{"Pictures", {".jpg"}}}};
        pick = isSave ? PickSaveFile(&window, options) : PickSingleFolder(&window, options);
        picker = &OpenPicker(window);
        ShowListed(*picker, share.Path());
    }
    ~PickerOnAShare() { share.Release(); }

    StalledFileSystem share{StalledFileSystem::Begin::Answering, StalledFileSystem::Watch::OnceStopped};
    Task<std::optional<fs::path>> pick;
    PickerDialog* picker = nullptr;
};

/// A test with a picker on a share that answers until the test stops it.
class FilePickerOnAShare : public testing::Test {
protected:
    void SetUp() override {
        if (!share.Unavailable().empty())
            GTEST_SKIP() << share.Unavailable();
    }

    PickerDialog& Picker() const { return *shown.picker; }

    QWidget window;
    PickerOnAShare shown{window};
    StalledFileSystem& share = shown.share;
};

// The picker's OK looks at the chosen path on a thread of its own: on a share that has stopped answering, the window
// goes on, the picker says what it waits for, and once the share gives up it says why the choice could not be taken.
TEST(FilePicker, LooksAtTheChoiceAwayFromTheWindowAndSaysWhatItWaitsFor) {
    for (const bool isSave : {false, true}) {
        SCOPED_TRACE(isSave ? "save" : "folder");
        QWidget window;
        PickerOnAShare shown(window, isSave);
        StalledFileSystem& share = shown.share;
        if (!share.Unavailable().empty())
            GTEST_SKIP() << share.Unavailable();
        PickerDialog& picker = *shown.picker;
        picker.NameBox().setText(isSave ? "new.jpg" : "");
        const fs::path chosen = isSave ? share.Path() / "new.jpg" : share.Path();

        share.Stop();
        const InterfaceThreadDisk watch({share.Path()});
        QTest::keyClick(&picker.NameBox(), Qt::Key_Return);
        ASSERT_TRUE(WaitUntil([&] { return !Waiting(picker).empty(); }));
        EXPECT_THAT(Waiting(picker), HasSubstr(ToDisplayText(chosen).toStdString() + ", which does not answer."));
        EXPECT_EQ(share.FromWatchedThread(), 0);
        EXPECT_FALSE(shown.pick.IsCompleted());

        share.Release();
        ASSERT_TRUE(WaitUntil([&] { return PickerQuestion(picker); }));
        EXPECT_EQ(PickerQuestion(picker)->text().toStdString(),
                  ToDisplayText(chosen).toStdString() +
                      " cannot be opened: Input/output error\nChoose another, or another place.");
        EXPECT_TRUE(Waiting(picker).empty());
        PickerQuestion(picker)->accept();
        picker.reject();
        EXPECT_FALSE(Await(shown.pick));
    }
}

// Typing and pasting into a picker whose share has stopped answering never touch the share from the window, and
// start no more than one read of it for each folder that the text names; another place can then be typed and taken.
TEST_F(FilePickerOnAShare, TypingAndPastingOnAShareThatStopsLeaveTheWindowFree) {
    const TemporaryFolder elsewhere;
    fs::create_directories(elsewhere / "album");
    PickerDialog& picker = Picker();
    share.Stop();
    const InterfaceThreadDisk watch({share.Path(), elsewhere.Path()});
    QLineEdit& name = picker.NameBox();
    name.setFocus();
    QTest::keyClicks(&name, "sub/deeper/and/deeper");
    QApplication::clipboard()->setText(ToDisplayText(share.Path() / "sub" / "pasted"));
    name.clear();
    QTest::keySequence(&name, QKeySequence::Paste);
    QTest::keyClicks(&name, "/more");
    ASSERT_TRUE(WaitUntil([&] { return share.Stalled() > 0; }));
    EXPECT_EQ(share.FromWatchedThread(), 0);
    // One read for each folder named on the way: "sub/", "sub/deeper/", ... and the pasted one's.
    EXPECT_LE(share.Stalled(), 8);

    name.clear();
    TypeAndEnter(picker, ToDisplayText(elsewhere / "album"));
    EXPECT_EQ(Await(shown.pick), elsewhere / "album");
    EXPECT_EQ(share.FromWatchedThread(), 0);
}

// A verdict that comes for a place the user has since left, by a double-click into another folder, is dropped: the
// picker neither takes that place nor asks about it, and goes on from where the user is.
TEST_F(FilePickerOnAShare, AVerdictForAPlaceTheUserHasLeftIsVoid) {
    const TemporaryFolder local;
    fs::create_directories(local / "album");
    PickerDialog& picker = Picker();
    share.Stop();
    QTest::keyClick(&picker.NameBox(), Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return !Waiting(picker).empty(); }));

    ShowListed(picker, local.Path());
    QTreeView& list = ListOf(picker);
    const QModelIndex album = RowOf(picker, "album");
    ASSERT_TRUE(album.isValid());
    DoubleClick(*list.viewport(), list.visualRect(album).center());
    ASSERT_TRUE(WaitUntil([&] { return picker.Folder() == local / "album" && picker.IsListed(); }));
    EXPECT_TRUE(Waiting(picker).empty());

    share.Release();
    ASSERT_TRUE(WaitUntil([&] { return !picker.IsChecking(); }));
    RunQueuedWork();
    EXPECT_FALSE(PickerQuestion(picker));
    EXPECT_FALSE(shown.pick.IsCompleted());
    TypeAndEnter(picker, "");
    EXPECT_EQ(Await(shown.pick), local / "album");
}

// A picker whose last place lies on a share that has since stopped answering opens all the same, there, and says what
// it waits for, so that the user can go elsewhere or cancel.
TEST_F(FilePickerOnAShare, OpensWhereItLastEndedOnAShareThatHasStoppedAnswering) {
    TypeAndEnter(Picker(), "sub");
    ASSERT_EQ(Await(shown.pick), share.Path() / "sub");
    share.Stop();
    const InterfaceThreadDisk watch({share.Path()});
    const auto pick = PickSingleFolder(&window, {"Stalled", "Select folder"});
    PickerDialog& picker = OpenPicker(window);
    EXPECT_EQ(picker.Folder(), share.Path() / "sub");
    ASSERT_TRUE(WaitUntil([&] { return !Waiting(picker).empty(); }));
    EXPECT_THAT(Waiting(picker),
                HasSubstr(ToDisplayText(share.Path() / "sub").toStdString() + ", which does not answer."));
    picker.reject();
    EXPECT_FALSE(Await(pick));
    EXPECT_EQ(share.FromWatchedThread(), 0);
}

// A share that has stopped answering holds one look of the picker, however often the user goes into it and types
// there, and every other folder lists on; the looks for places that the user has left are dropped, never started.
TEST_F(FilePickerOnAShare, AStoppedShareHoldsOneLookAndOtherFoldersListOn) {
    const TemporaryFolder local;
    fs::create_directories(local / "here");
    PickerDialog& picker = Picker();
    share.Stop();
    // More than the picker has threads.
    for (int i = 0; i < 80; ++i) {
        picker.ShowFolder(share.Path() / "sub");
        picker.NameBox().setText(QString("deeper%1/").arg(i));
        Q_EMIT picker.NameBox().textEdited(picker.NameBox().text());
        picker.ShowFolder(share.Path());
    }
    ASSERT_TRUE(WaitUntil([&] { return share.Stalled() > 0; }));
    picker.NameBox().clear();
    ShowListed(picker, local.Path());
    EXPECT_TRUE(RowOf(picker, "here").isValid());
    EXPECT_EQ(share.Stalled(), 1);

    share.Release();
    TypeAndEnter(picker, "");
    EXPECT_EQ(Await(shown.pick), local.Path());
}

// "New folder" on a share that has stopped answering says that it waits; once the user has gone elsewhere, the folder
// that the share makes when it answers again is taken back, and the picker does not go back there to name it.
TEST(FilePicker, ANewFolderWaitsOnAStoppedShareAndIsVoidOnceTheUserLeaves) {
    const StoppableShare share;
    if (!share.Unavailable().empty())
        GTEST_SKIP() << share.Unavailable();
    const TemporaryFolder local;
    QWidget window;
    const auto pick = PickSingleFolder(&window, {"Made on a share", "Select folder"});
    PickerDialog& picker = OpenPicker(window);
    ShowListed(picker, share.Path());
    share.Stop();
    picker.findChild<QPushButton*>("pickerNewFolder")->click();
    ASSERT_TRUE(WaitUntil([&] { return !Waiting(picker).empty(); }));
    EXPECT_THAT(Waiting(picker), HasSubstr("which does not answer, to make the new folder."));
    ShowListed(picker, local.Path());
    EXPECT_TRUE(Waiting(picker).empty());

    // A look queued on the share's device after another runs once that one has ended.
    const auto lookedAtTheShare = [&] { return Await(PickerLookups::Run(share.Path(), {}, [] { return true; })); };
    share.Answer();
    ASSERT_TRUE(lookedAtTheShare());
    RunQueuedWork();
    ASSERT_TRUE(lookedAtTheShare());
    EXPECT_FALSE(fs::exists(share.Backing() / "New folder"));
    EXPECT_EQ(picker.Folder(), local.Path());
    EXPECT_FALSE(PickerQuestion(picker));
    picker.reject();
    EXPECT_FALSE(Await(pick));
}

// After a click in the side bar or the list, what is typed goes to the name box, and Enter takes it, not the folder
// that was clicked. Once the picker goes, taken or cancelled, the keys go back to its window.
TEST(FilePicker, KeysTypedAnywhereInThePickerGoToItsNameBox) {
    const TemporaryFolder folder;
    fs::create_directories(folder / "album");
    fs::create_directories(folder / "typed");
    QWidget window;
    window.show();
    const auto hasKeysBack = [&] { return WaitUntil([&] { return QApplication::activeWindow() == &window; }); };
    for (const char* clicked : {"pickerPlaces", "pickerList"}) {
        SCOPED_TRACE(clicked);
        const auto pick = PickSingleFolder(&window, {"Keys", "Select folder"});
        PickerDialog& picker = OpenPicker(window);
        ShowListed(picker, folder.Path());
        auto* view = picker.findChild<QAbstractItemView*>(clicked);
        picker.activateWindow();
        const QModelIndex first = view->model()->index(0, 0);
        Click(*view->viewport(), view->visualRect(first).center());
        ASSERT_TRUE(WaitUntil([&] { return view->hasFocus(); }));
        if (view == &ListOf(picker))
            ASSERT_TRUE(WaitUntil([&] { return picker.NameBox().text() == "album"; }));
        // As the keyboard types: to whichever widget has the focus.
        for (const QChar letter : ToDisplayText(folder / "typed"))
            QTest::keyClick(picker.windowHandle(), char(letter.unicode()));
        EXPECT_TRUE(picker.NameBox().hasFocus());
        EXPECT_EQ(picker.NameBox().text(), ToDisplayText(folder / "typed"));
        picker.NameBox().completer()->popup()->hide();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(Await(pick), folder / "typed");
        EXPECT_TRUE(hasKeysBack());
    }
    const auto pick = PickSingleFolder(&window, {"Keys", "Select folder"});
    PickerDialog& picker = OpenPicker(window);
    picker.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &picker; }));
    QTest::keyClick(&picker.NameBox(), Qt::Key_Escape);
    EXPECT_FALSE(Await(pick));
    EXPECT_TRUE(hasKeysBack());
}

// The completer's list takes the picker's palette, a light one too, and opens below the name box, clear of the line
// that says what the picker waits for.
TEST_F(FilePickerOnAShare, TheCompletersListTakesThePickersLookAndLeavesTheWaitingLineClear) {
    const TemporaryFolder elsewhere;
    fs::create_directories(elsewhere / "album");
    PickerDialog& picker = Picker();
    QPalette light = picker.palette();
    light.setColor(QPalette::Base, QColor("#fbfbfb"));
    light.setColor(QPalette::Window, QColor("#ffffff"));
    light.setColor(QPalette::Text, QColor("#1a1a1a"));
    picker.setPalette(light);
    share.Stop();
    QTest::keyClick(&picker.NameBox(), Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return !Waiting(picker).empty(); }));

    picker.activateWindow();
    picker.NameBox().setFocus();
    QTest::keyClicks(&picker.NameBox(), ToDisplayText(elsewhere.Path()) + "/al");
    QWidget* list = picker.NameBox().completer()->popup();
    ASSERT_TRUE(WaitUntil([&] { return list->isVisible(); }));
    EXPECT_EQ(list->palette().color(QPalette::Base), light.color(QPalette::Base));
    EXPECT_EQ(list->palette().color(QPalette::Text), light.color(QPalette::Text));
    const auto* line = picker.findChild<QLabel*>("pickerWaiting");
    const QRect lineArea(line->mapToGlobal(QPoint()), line->size());
    EXPECT_FALSE(list->geometry().intersects(lineArea));
    list->hide();
    picker.reject();
    EXPECT_FALSE(Await(shown.pick));
}

/// Counts the rows whose size a view asks for, as it does for each row that it lays out.
class CountingDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        ++Asked;
        return QStyledItemDelegate::sizeHint(option, index);
    }

    mutable int Asked = 0;
};

// A folder of 100,000 files is listed, completed and given its sizes and dates by the picker's threads: the window
// looks at none of the files.
TEST(FilePicker, ListsAndCompletesAFolderOfManyFilesAwayFromTheWindow) {
    const TemporaryFolder folder;
    constexpr int count = 100'000;
    for (int i = 0; i < count; ++i) {
        const std::string name = (folder / ("IMG_" + std::to_string(i) + ".jpg")).native();
        ::close(::open(name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    }
    QWidget window;
    const auto pick = PickSingleFile(&window, {"Many", "Select file", {{"Pictures", {".jpg"}}}});
    PickerDialog& picker = OpenPicker(window);
    const InterfaceThreadDisk watch({folder.Path()});
    ShowListed(picker, folder.Path());
    QTreeView& list = ListOf(picker);
    EXPECT_EQ(list.model()->rowCount(), count);
    // Natural order: 2 before 10.
    EXPECT_EQ(list.model()->index(2, 0).data().toString().toStdString(), "IMG_2.jpg");
    const int last = count - 1;
    ASSERT_TRUE(WaitUntil([&] { return !list.model()->index(last, 3).data().toString().isEmpty(); }));

    picker.activateWindow();
    picker.NameBox().setFocus();
    QCompleter& completer = *picker.NameBox().completer();
    // The completer's list lays out only the rows that it shows, however many match: with every name matching, and
    // after Backspaces that widen the match again.
    auto* counting = new CountingDelegate(completer.popup());
    completer.popup()->setItemDelegate(counting);
    QTest::keyClicks(&picker.NameBox(), "IMG_9");
    ASSERT_TRUE(WaitUntil([&] { return completer.popup()->isVisible(); }));
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(&picker.NameBox(), Qt::Key_Backspace);
    EXPECT_EQ(picker.NameBox().text(), "IMG");
    ASSERT_TRUE(WaitUntil([&] { return completer.popup()->isVisible(); }));
    EXPECT_EQ(completer.completionCount(), count);
    EXPECT_LT(counting->Asked, 200);
    QTest::keyClicks(&picker.NameBox(), "_9999");
    EXPECT_EQ(completer.completionCount(), 11); // IMG_9999.jpg and IMG_99990.jpg to IMG_99999.jpg.
    completer.popup()->hide();
    QTest::keyClicks(&picker.NameBox(), ".jpg");
    completer.popup()->hide();
    QTest::keyClick(&picker.NameBox(), Qt::Key_Return);
    EXPECT_EQ(Await(pick), folder / "IMG_9999.jpg");
}

// The picker offers what every desktop chooser does: columns that sort, folders first, with an arrow; hidden files
// on Ctrl+H, and completed when the typed name starts with a dot; Backspace in an empty name box going up; sizes in
// kB as File info gives them; icons; and a list of types that ends in "All files" and fits the screen.
TEST(FilePicker, SortsShowsHiddenFilesGoesUpAndOffersAllFiles) {
    // As in the program, whose look hands the picker its own icons where the desktop has none.
    Theme::Install();
    const TemporaryFolder folder;
    fs::create_directories(folder / "sub");
    fs::create_directories(folder / ".config");
    std::ofstream(folder / "b.jpg") << std::string(3000, 'b');
    std::ofstream(folder / "a.jpg") << "a";
    std::ofstream(folder / "c.jpg") << std::string(2'000'000, 'c');
    std::ofstream(folder / ".hidden.jpg") << "h";
    std::ofstream(folder / "notes.txt") << "n";
    QWidget window;
    const auto pick = PickSingleFile(&window, {"Offers", "Select file", {{"Pictures", {".jpg"}}}});
    PickerDialog& picker = OpenPicker(window);
    ShowListed(picker, folder.Path());
    QTreeView& list = ListOf(picker);
    const auto names = [&] {
        std::vector<std::string> shown;
        for (int row = 0; row < list.model()->rowCount(); ++row)
            shown.push_back(list.model()->index(row, 0).data().toString().toStdString());
        return shown;
    };
    EXPECT_THAT(names(), testing::ElementsAre("sub", "a.jpg", "b.jpg", "c.jpg"));
    EXPECT_FALSE(list.model()->index(1, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    ASSERT_TRUE(WaitUntil([&] { return !list.model()->index(3, 1).data().toString().isEmpty(); }));
    EXPECT_EQ(list.model()->index(3, 1).data().toString(), "2000 kB");
    EXPECT_EQ(list.model()->index(1, 1).data().toString(), "1 kB");

    QHeaderView& header = *list.header();
    const auto clickColumn = [&](int column) {
        Click(*header.viewport(),
              QPoint(header.sectionViewportPosition(column) + header.sectionSize(column) / 2, header.height() / 2));
    };
    std::ofstream(folder / "b.jpg", std::ios::app) << std::string(3'000'000, 'b');
    ShowListed(picker, folder.Path());
    ASSERT_TRUE(WaitUntil([&] { return !list.model()->index(3, 1).data().toString().isEmpty(); }));
    clickColumn(1);
    EXPECT_EQ(header.sortIndicatorSection(), 1);
    EXPECT_EQ(header.sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_THAT(names(), testing::ElementsAre("sub", "a.jpg", "c.jpg", "b.jpg"));
    clickColumn(1);
    EXPECT_EQ(header.sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_THAT(names(), testing::ElementsAre("sub", "b.jpg", "c.jpg", "a.jpg"));
    clickColumn(0);
    EXPECT_THAT(names(), testing::ElementsAre("sub", "a.jpg", "b.jpg", "c.jpg"));

    QLineEdit& name = picker.NameBox();
    picker.activateWindow();
    name.setFocus();
    ASSERT_TRUE(WaitUntil([&] { return name.hasFocus(); }));
    QTest::keyClick(&name, Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(picker.IsShowingHidden());
    EXPECT_THAT(names(), testing::ElementsAre(".config", "sub", ".hidden.jpg", "a.jpg", "b.jpg", "c.jpg"));
    QTest::keyClick(&name, Qt::Key_H, Qt::ControlModifier);
    EXPECT_THAT(names(), testing::ElementsAre("sub", "a.jpg", "b.jpg", "c.jpg"));
    QTest::keyClicks(&name, ".h");
    QCompleter& completer = *name.completer();
    ASSERT_TRUE(WaitUntil([&] { return completer.popup()->isVisible(); }));
    EXPECT_EQ(completer.currentCompletion(), ".hidden.jpg");
    completer.popup()->hide();

    // Two Backspaces empty the box, and a third goes up.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&name, Qt::Key_Backspace);
    EXPECT_EQ(picker.Folder(), folder.Path().parent_path());

    auto& types = *picker.findChild<QComboBox*>("pickerTypes");
    EXPECT_EQ(types.itemText(types.count() - 1), "All files");
    ShowListed(picker, folder.Path());
    types.setCurrentIndex(types.count() - 1);
    ASSERT_TRUE(WaitUntil([&] { return picker.IsListed() && RowOf(picker, "notes.txt").isValid(); }));
    for (const QScreen* screen = picker.screen(); int i : std::views::iota(0, types.count()))
        EXPECT_LE(types.fontMetrics().horizontalAdvance(types.itemText(i)), screen->availableGeometry().width() / 2);

    const auto& places = *picker.findChild<QListWidget*>("pickerPlaces");
    ASSERT_GE(places.count(), 2);
    EXPECT_EQ(places.item(0)->text(), "Home");
    for (int i = 0; i < places.count(); ++i)
        EXPECT_FALSE(places.item(i)->icon().isNull()) << places.item(i)->text().toStdString();
    picker.reject();
    EXPECT_FALSE(Await(pick));
}

// "New folder" makes a folder in the shown one and lets it be named there, both on the picker's threads.
TEST(FilePicker, MakesANewFolderAndNamesItInTheList) {
    const TemporaryFolder folder;
    QWidget window;
    const auto pick = PickSingleFolder(&window, {"Made", "Select folder"});
    PickerDialog& picker = OpenPicker(window);
    ShowListed(picker, folder.Path());
    const InterfaceThreadDisk watch({folder.Path()});
    picker.activateWindow();
    picker.findChild<QPushButton*>("pickerNewFolder")->click();
    QTreeView& list = ListOf(picker);
    QLineEdit* editor = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        return (editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) && editor->parent() == list.viewport();
    }));
    EXPECT_EQ(editor->text(), "New folder");
    editor->selectAll();
    QTest::keyClicks(editor, "Trips");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return RowOf(picker, "Trips").isValid(); }));
    {
        const InterfaceThreadDisk::Aside aside;
        EXPECT_TRUE(fs::is_directory(folder / "Trips"));
        EXPECT_FALSE(fs::exists(folder / "New folder"));
    }
    // The name box, which showed the folder that was made, shows its new name.
    EXPECT_EQ(picker.NameBox().text(), "Trips");
    QTest::keyClick(&picker.NameBox(), Qt::Key_Return);
    EXPECT_EQ(Await(pick), folder / "Trips");
}

// The watch itself sees each kind of call that the interface thread makes in a watched folder, the C library's own
// ways past the plain ones included, and none that another thread makes.
TEST(InterfaceThreadDiskWatch, SeesEachCallInAWatchedFolderFromTheInterfaceThreadAlone) {
    const TemporaryFolder folder;
    const std::string name = (folder / "file").native();
    const int at = ::open(folder.Path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(at, 0);
    const auto closeFolder = qScopeGuard([&] { ::close(at); });
    int opened = -1;
    const std::vector<std::pair<std::string, std::function<void()>>> calls{
        {"open", [&] { ::close(::open(name.c_str(), O_RDONLY | O_CLOEXEC)); }},
        {"fopen", [&] { std::fclose(std::fopen(name.c_str(), "r")); }},
        {"stat",
         [&] {
             struct stat status{};
             ::stat(name.c_str(), &status);
         }},
        {"statvfs",
         [&] {
             struct statvfs status{};
             ::statvfs(name.c_str(), &status);
         }},
        {"mkdirat", [&] { ::mkdirat(at, "made", 0700); }},
        {"renameat", [&] { ::renameat(at, "file", at, "moved"); }},
        {"linkat", [&] { ::linkat(at, "file", at, "linked", 0); }},
        {"unlinkat", [&] { ::unlinkat(at, "file", 0); }},
        {"remove", [&] { std::remove(name.c_str()); }},
        {"fsync", [&] { ::fsync(opened); }},
        {"fdatasync", [&] { ::fdatasync(opened); }},
    };
    for (const auto& [call, make] : calls) {
        SCOPED_TRACE(call);
        std::vector<std::string> seen;
        {
            InterfaceThreadDisk watch({folder.Path()});
            const auto made = [&] {
                const InterfaceThreadDisk::Aside aside;
                std::error_code none;
                for (const char* left : {"moved", "linked", "made"})
                    fs::remove(folder / left, none);
                std::ofstream(name) << "x";
                ::close(std::exchange(opened, ::open(name.c_str(), O_RDONLY | O_CLOEXEC)));
            };
            made();
            Await(RunOnPool(make));
            EXPECT_THAT(watch.Take(), IsEmpty());
            made();
            make();
            seen = watch.Take();
        }
        ASSERT_FALSE(seen.empty());
        EXPECT_THAT(seen.front(), testing::StartsWith(call + "("));
    }
    ::close(opened);
}

} // namespace
} // namespace Vistaloom::Testing
