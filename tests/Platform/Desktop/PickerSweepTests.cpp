// Every kind of picker that the program opens, at 1x and 2x on a small and a large screen, in both themes, on the home
// folder, a folder of 100,000 files, a share that has stopped answering and a folder that may not be read: each column
// sorted, a name typed and taken back, up, hidden files shown, and an answer. Nothing of it lies off the screen or is
// cut, and the window never touches a disk for it.
#include "Platform/Desktop/FilePicker.h"
#include "Platform/Desktop/PickerDialog.h"
#include "Platform/PathText.h"
#include "Support/InterfaceThreadDisk/InterfaceThreadDisk.h"
#include "Support/StalledFileSystem.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"
#include "Support/Window/Input.h"
#include "Support/WithoutPrivileges.h"
#include "Theme/Theme.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeView>

#include <fstream>
#include <optional>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vistaloom::Testing {
namespace {

namespace fs = std::filesystem;

/// The screens that the sweep runs on, each in a process of its own, as a scale is the process's.
struct Screen {
    int Width;
    int Height;
    int Scale;
};
constexpr std::array screens{Screen{1024, 640, 1}, Screen{1024, 640, 2}, Screen{1920, 1080, 1}, Screen{1920, 1080, 2}};

/// The program's kinds of picker: its modes, with its longest titles and type lists.
struct Kind {
    const char* Name;
    std::function<Task<bool>(QWidget&)> Open;
};

FileTypeChoice EveryPicture() {
    FileTypeChoice pictures{"Pictures and videos", {}};
    for (const char* extension : {".jpg",  ".jpeg", ".png", ".gif", ".bmp", ".tif", ".tiff", ".heic", ".heif", ".avif",
                                  ".webp", ".jxr",  ".dng", ".cr2", ".cr3", ".nef", ".arw",  ".orf",  ".rw2",  ".raf",
                                  ".ico",  ".mp4",  ".mov", ".mkv", ".avi", ".wmv", ".m4v",  ".3gp",  ".webm", ".mts"})
        pictures.Extensions << extension;
    return pictures;
}

std::vector<Kind> Kinds() {
    const auto some = [](auto pick) -> Task<bool> { co_return bool(co_await pick); };
    const auto many = [](Task<std::vector<fs::path>> pick) -> Task<bool> { co_return !(co_await pick).empty(); };
    return {
        {"folder", [=](QWidget& window) { return some(PickSingleFolder(&window, {"SweepFolder", "Select folder"})); }},
        {"files",
         [=](QWidget& window) {
             return many(PickMultipleFiles(&window, {"SweepFiles", "Select files", {EveryPicture()}}));
         }},
        {"file",
         [=](QWidget& window) {
             return some(
                 PickSingleFile(&window, {"SweepFile", "Select file", {{"Colour profiles", {".icc", ".icm"}}}}));
         }},
        {"save",
         [=](QWidget& window) {
             return some(PickSaveFile(&window, {"SweepSave",
                                                "Save",
                                                {{"JPEG", {".jpg"}}, {"PNG", {".png"}}},
                                                PickerStartLocation::Pictures,
                                                "A long name of a photo exported from its album.jpg"}));
         }},
    };
}

PickerDialog& OpenedPicker(QWidget& window) {
    PickerDialog* picker = nullptr;
    if (!WaitUntil([&] {
            for (PickerDialog* dialog : window.findChildren<PickerDialog*>())
                if (dialog->isVisible())
                    picker = dialog;
            return picker;
        }))
        throw std::runtime_error("No file picker opened.");
    return *picker;
}

/// What of the picker lies off its screen, or is cut: empty where nothing does.
std::string WhatDoesNotFit(PickerDialog& picker) {
    std::string faults;
    const QRect screen = picker.screen()->availableGeometry();
    if (!screen.contains(picker.frameGeometry()))
        faults += QString("the picker (%1 x %2, at least %3 x %4), ")
                      .arg(picker.width())
                      .arg(picker.height())
                      .arg(picker.minimumSizeHint().width())
                      .arg(picker.minimumSizeHint().height())
                      .toStdString();
    for (QWidget* part : picker.findChildren<QWidget*>()) {
        if (!part->isVisible() || part->window() != &picker || part->objectName().isEmpty())
            continue;
        if (!screen.contains(QRect(part->mapToGlobal(QPoint()), part->size())))
            faults += part->objectName().toStdString() + ", ";
    }
    const QTreeView& list = *picker.findChild<QTreeView*>("pickerList");
    const QHeaderView& header = *list.header();
    // The names keep room for a name of a camera's photo; a column that gives way to them is hidden, not cut.
    if (header.sectionSize(0) < header.fontMetrics().horizontalAdvance("IMG_20240716_1015.jpg"))
        faults += QString("the names (%1 of %2, side bar %3), ")
                      .arg(header.sectionSize(0))
                      .arg(list.viewport()->width())
                      .arg(picker.findChild<QWidget*>("pickerPlaces")->width())
                      .toStdString();
    for (int column = 1; column < header.count(); ++column) {
        if (header.isSectionHidden(column))
            continue;
        const QString title = list.model()->headerData(column, Qt::Horizontal).toString();
        if (header.sectionSize(column) < header.fontMetrics().horizontalAdvance(title) ||
            header.sectionViewportPosition(column) + header.sectionSize(column) > header.viewport()->width())
            faults += "the column " + title.toStdString() + ", ";
    }
    return faults;
}

void Press(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&widget, key, modifiers);
    RunQueuedWork();
}

/// Sorts each column, both ways, types a name and takes it back, goes up and shows the hidden files: all by the keys
/// and clicks that a user gives.
void UseThePicker(PickerDialog& picker) {
    QTreeView& list = *picker.findChild<QTreeView*>("pickerList");
    QHeaderView& header = *list.header();
    for (int column = header.count() - 1; column >= 0; --column)
        for (int twice = 0; twice < 2; ++twice)
            Click(*header.viewport(),
                  QPoint(header.sectionViewportPosition(column) + header.sectionSize(column) / 2, header.height() / 2));
    QLineEdit& name = picker.NameBox();
    picker.activateWindow();
    name.setFocus();
    name.clear();
    QTest::keyClicks(&name, "IMG_1");
    Press(name, Qt::Key_Backspace);
    Press(name, Qt::Key_Backspace);
    name.completer()->popup()->hide();
    name.clear();
    Press(name, Qt::Key_H, Qt::ControlModifier);
    Press(name, Qt::Key_Backspace);
    Press(name, Qt::Key_H, Qt::ControlModifier);
}

/// The places that the sweep shows, with what each of them needs, made once for every kind and theme.
class Places {
public:
    Places() {
        for (int i = 0; i < 100'000; ++i) {
            const std::string file = (many / ("IMG_" + std::to_string(i) + ".jpg")).native();
            ::close(::open(file.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
        }
        fs::create_directories(closed / "shut");
        ::chmod((closed / "shut").c_str(), 0);
        fs::create_directories(share.Backing() / "album");
    }
    ~Places() {
        share.Release();
        ::chmod((closed / "shut").c_str(), 0700);
    }

    std::vector<std::pair<const char*, fs::path>> All() const {
        return {{"home", PathFromText(QDir::homePath())},
                {"many", many.Path()},
                {"stopped share", share.Path() / "album"},
                {"mode 000", closed / "shut"}};
    }
    StalledFileSystem& Share() { return share; }

private:
    TemporaryFolder many, closed;
    StalledFileSystem share{StalledFileSystem::Begin::Answering, StalledFileSystem::Watch::OnceStopped};
};

void Sweep() {
    Places places;
    if (!places.Share().Unavailable().empty())
        GTEST_SKIP() << places.Share().Unavailable();
    places.Share().Stop();
    Theme::Install();
    std::optional<WithoutPrivileges> unprivileged(std::in_place);
    for (const bool isDark : {true, false}) {
        QWidget window;
        Theme::Apply(window, isDark);
        window.resize(window.screen()->availableGeometry().size() / 2);
        window.show();
        for (const Kind& kind : Kinds()) {
            for (const auto& [placeName, place] : places.All()) {
                SCOPED_TRACE(std::string(kind.Name) + " picker on " + placeName + (isDark ? ", dark" : ", light"));
                const Task<bool> answer = kind.Open(window);
                PickerDialog& picker = OpenedPicker(window);
                const InterfaceThreadDisk watch({place});
                picker.ShowFolder(place);
                EXPECT_EQ(WhatDoesNotFit(picker), "");
                EXPECT_EQ(Theme::IsDark(picker.palette()), isDark);
                EXPECT_EQ(Theme::IsDark(picker.NameBox().completer()->popup()->palette()), isDark);
                UseThePicker(picker);
                EXPECT_EQ(WhatDoesNotFit(picker), "");
                picker.reject();
                EXPECT_FALSE(Await(answer));
            }
        }
    }
    // The look that waits on the share ends before the threads take their capabilities back.
    places.Share().Release();
    unprivileged.reset();
}

// Runs the sweep in a process of its own for each screen, at its scale; that process sweeps.
TEST(PickerSweep, EveryPickerFitsEachScreenAtEachScaleInBothThemesAndLeavesTheDiskToItsThreads) {
    if (qEnvironmentVariableIsSet("VISTALOOM_PICKER_SWEEP")) {
        Sweep();
        return;
    }
    const TemporaryFolder configurations;
    for (const Screen& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.Width) + " x " + std::to_string(screen.Height) + " at " +
                     std::to_string(screen.Scale) + "x");
        const fs::path configuration = configurations / (std::to_string(screen.Width) + ".json");
        std::ofstream(configuration) << R"({"screens": [{"name": "sweep", "x": 0, "y": 0, "width": )" << screen.Width
                                     << R"(, "height": )" << screen.Height << R"(, "logicalDpi": 96}]})";
        QProcess sweep;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_SCALE_FACTOR", QString::number(screen.Scale));
        environment.insert("VISTALOOM_PICKER_SWEEP", "1");
        sweep.setProcessEnvironment(environment);
        sweep.setProcessChannelMode(QProcess::MergedChannels);
        const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
        sweep.start(QCoreApplication::applicationFilePath(),
                    {QString("--gtest_filter=%1.%2").arg(test.test_suite_name(), test.name()), "-platform",
                     QString("offscreen:configfile=%1").arg(configuration.c_str())});
        ASSERT_TRUE(sweep.waitForFinished(-1));
        const std::string output = sweep.readAll().toStdString();
        EXPECT_EQ(sweep.exitCode(), 0) << output;
        EXPECT_THAT(output, testing::HasSubstr("[  PASSED  ] 1 test"));
    }
}

} // namespace
} // namespace Vistaloom::Testing
