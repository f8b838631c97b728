// A real main page in a real window, launched over a folder of real files:
//     TestMainPage app;
//     app.Features.Panels[PanelType::HelpPanel] = Make<HelpPanel>;
//     app.OpenPhotos(3); // As `vistaloom img1.jpg` does, beside img2.jpg and img3.jpg.
//     PressKey(app.Window, Qt::Key_Right);
//     ASSERT_TRUE(app.WaitUntilShown("img2.jpg"));
#pragma once

#include "MainView/MainPage.h"
#include "Session/PhotoSession.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"
#include "Support/Window/Input.h"
#include "Workspace/CombinedWorkspace.h"

namespace Vistaloom::Testing {

class TestMainPage {
public:
    explicit TestMainPage(QSize windowSize = {900, 640});

    /// Makes a new page, with these arguments as given in `Folder`, and shows the window.
    void Launch(const std::vector<std::string>& arguments = {});
    /// Launches with a file of `Folder`, and waits until it is drawn and its neighbours are listed.
    void Open(const QString& name);
    /// Writes img1.jpg, img2.jpg... and opens the first.
    void OpenPhotos(int count, QSize size = {64, 48});

    CombinedWorkspace& Workspace() const { return Page->Workspace(); }
    PhotoSession& Session() const { return Workspace().Session(); }
    /// Until its picture, or its load error, is drawn.
    [[nodiscard]] bool WaitUntilShown(const QString& name) const;
    [[nodiscard]] bool WaitUntilListed() const;
    /// Empty without a current file.
    QString CurrentName() const;
    QColor ColorAt(QPoint inWindow);

    // These save, and may come before the launch.
    void ChangeSettings(const std::function<void(SessionSettings&)>& change);
    void ChangeAppSettings(const std::function<void(AppSettings&)>& change);

    TemporaryFolder Folder;
    /// For the next launch.
    FeatureRegistry Features;
    QWidget Window;
    std::unique_ptr<MainPage> Page;
};

} // namespace Vistaloom::Testing
