/*
 * Drives a real MainPage inside one window that outlives it. Launch makes the page, which the
 * session and workspace accessors need; Open and OpenPhotos build on it and wait for the results.
 * Settings go through the page's workspace to the shared AppSettingsManager, which the constructor
 * resets.
 */
#include "Support/Page/TestMainPage.h"

#include "MainImageComponent/MainImage.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Theme/Theme.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

#include <QTest>

namespace Vistaloom::Testing {

namespace {

QString NameOf(const CustomFilePtr& file) {
    return file ? file->File()->Name() : QString();
}

} // namespace

TestMainPage::TestMainPage(QSize windowSize) {
    Theme::Install();
    // Each test starts from the defaults, as it would in a process of its own.
    Await(AppSettingsManager::AppManager().ResetSettings());
    Window.resize(windowSize);
}

void TestMainPage::Launch(const std::vector<std::string>& arguments) {
    // The old page must be gone before a new one is built on the same window.
    Page.reset();
    Page = std::make_unique<MainPage>(Features, CreateLaunchOptions(arguments, Folder.Path()), Window);
    Window.show();
    Window.activateWindow();
    if (!QTest::qWaitForWindowActive(&Window, 20'000))
        throw std::runtime_error("The window did not become active.");
}

void TestMainPage::Open(const QString& name) {
    Launch({name.toStdString()});
    // Being drawn does not imply that the neighbours are listed, so both are awaited.
    if (!WaitUntilShown(name) || !WaitUntilListed())
        throw std::runtime_error(name.toStdString() + " was not shown.");
}

// Needs a count of at least 1, as img1.jpg is opened. All files hold the same bytes.
void TestMainPage::OpenPhotos(int count, QSize size) {
    const std::string photo = MakeJpeg({.Size = size});
    for (int number = 1; number <= count; ++number)
        Folder.Write("img" + std::to_string(number) + ".jpg", photo);
    Open("img1.jpg");
}

bool TestMainPage::WaitUntilShown(const QString& name) const {
    // The name alone could match before the picture is drawn.
    return WaitUntil(
        [&] { return NameOf(Page->CurrentImage().CurrentFile()) == name && Page->CurrentImage().IsUpToDate(); });
}

bool TestMainPage::WaitUntilListed() const {
    return WaitUntil([this] {
        return !Session().IsLoadingSession() && !Session().IsLoadingFiles() && !Session().IsOrderingFiles();
    });
}

QString TestMainPage::CurrentName() const {
    return NameOf(Session().CurrentFile());
}

QColor TestMainPage::ColorAt(QPoint inWindow) {
    // On a scaled display the grab may hold several pixels; the first is read.
    return Window.grab(QRect(inWindow, QSize(1, 1))).toImage().pixelColor(0, 0);
}

void TestMainPage::ChangeSettings(const std::function<void(SessionSettings&)>& change) {
    ChangeAppSettings([&](AppSettings& settings) { change(settings.SavedSessionSettings); });
}

void TestMainPage::ChangeAppSettings(const std::function<void(AppSettings&)>& change) {
    // Settings are reached through the page's workspace, so one is launched if need be.
    if (!Page)
        Launch();
    AppSettings settings = Workspace().SettingsManager().CloneSettings();
    change(settings);
    Workspace().SettingsManager().SaveSettings(std::move(settings));
    // Waits for the save, so that a later launch finds the change.
    Await(AppSettingsManager::AppManager().SaveIfNeeded());
    RunQueuedWork();
}

} // namespace Vistaloom::Testing
