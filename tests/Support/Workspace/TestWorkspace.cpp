/*
 * Drives a whole workspace over a temporary folder, so that a test can act and then look at a
 * settled state. Opening a folder waits first for the ordering of its files and then for the first
 * one to be visible, and showing a file waits likewise. Changes of settings go through the
 * workspace's own manager, but the copy to restore is taken from the application's manager, which
 * gets it back at the end.
 */
#include "Support/Workspace/TestWorkspace.h"

#include "Settings/Stores/AppSettingsManager.h"
#include "Workspace/Files/WorkspaceSelectFilesManager.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

namespace Vistaloom::Testing {

namespace {

// Throws, where a gtest ASSERT would only return from the helper and could not stand in one that
// returns a value, as File does.
void Require(bool condition, const QString& failure) {
    if (!condition)
        throw std::runtime_error(failure.toStdString());
}

} // namespace

TestWorkspace::TestWorkspace(QSize windowSize, bool isDark) : Window(windowSize, isDark) {
    Await(AppSettingsManager::AppManager().EnsureLoaded());
    Workspace.Layout().SetMainImageContainerOuterSize(Size(windowSize.width(), windowSize.height()));
    Session.StartSession();
}

TestWorkspace::~TestWorkspace() {
    // Without a change there is no copy, and nothing is written. The workspace is still alive
    // here, since members go after this body.
    if (settingsBefore) {
        Await(AppSettingsManager::AppManager().UpdateSettings(std::move(*settingsBefore)));
        Await(AppSettingsManager::AppManager().SaveIfNeeded());
        RunQueuedWork();
    }
}

void TestWorkspace::OpenPhotos(int count, QSize size) {
    const std::string photo = MakeJpeg({.Size = size});
    for (int number = 1; number <= count; ++number)
        Folder.Write("img" + std::to_string(number) + ".jpg", photo);
    OpenFolder();
}

void TestWorkspace::OpenFolder() {
    Await(Workspace.SelectFiles().SelectFilesAndFolders({StorageFolder::FromPath(Folder.Path())}));
    // The current file is looked at only once ordering has ended, and the throw on null guards the
    // next line, which reads its name.
    Require(WaitUntil([this] { return !Session.IsOrderingFiles(); }) && Session.CurrentFile(), "Nothing was listed.");
    Require(WaitUntilShown(Session.CurrentFile()->File()->Name()), "The first file was not shown.");
}

CustomFilePtr TestWorkspace::File(const QString& name) const {
    // Searches the ordered list, while Names reads the filtered one, so a file may be found here
    // and be absent there.
    const CustomFileList& files = Session.FilesOrdered();
    const auto found = std::ranges::find(files, name, [](const CustomFilePtr& file) { return file->File()->Name(); });
    Require(found != files.end(), name + " is not listed.");
    return *found;
}

void TestWorkspace::Show(const QString& name) {
    Session.SetCurrentFile(File(name));
    Require(WaitUntilShown(name), name + " was not shown.");
}

QString TestWorkspace::VisibleName() const {
    const CustomFilePtr& file = Workspace.Media().CurrentlyVisibleFile();
    return file ? file->File()->Name() : QString();
}

bool TestWorkspace::WaitUntilShown(const QString& name) const {
    return WaitUntil([&] { return VisibleName() == name && Workspace.Media().IsCurrentlyVisibleFileLayoutLoaded(); });
}

QStringList TestWorkspace::Names() const {
    QStringList names;
    for (const CustomFilePtr& file : Session.FilesFiltered())
        names << file->File()->Name();
    return names;
}

void TestWorkspace::ChangeSettings(const std::function<void(SessionSettings&)>& change) {
    ChangeAppSettings([&](AppSettings& settings) { change(settings.SavedSessionSettings); });
}

void TestWorkspace::ChangeAppSettings(const std::function<void(AppSettings&)>& change) {
    // Only the first change takes the copy: a later one would keep settings already changed, and
    // the destructor would put those back.
    if (!settingsBefore)
        settingsBefore = std::make_unique<AppSettings>(AppSettingsManager::AppManager().Settings());
    AppSettings settings = Workspace.SettingsManager().CloneSettings();
    change(settings);
    Workspace.SettingsManager().SaveSettings(std::move(settings));
    Await(AppSettingsManager::AppManager().SaveIfNeeded());
    RunQueuedWork();
}

void TestWorkspace::AnswerDialog(const QString& text, const QString& button) {
    Require(WaitUntil([&] { return Workspace.CurrentlyOpenDialog() && ShowsText(Window, text); }),
            "No dialog says: " + text);
    Click(*Workspace.CurrentlyOpenDialog(), button);
}

} // namespace Vistaloom::Testing
