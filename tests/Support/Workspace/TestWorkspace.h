// A real workspace in a real window, over a folder of real files:
//     TestWorkspace app;
//     app.OpenPhotos(3); // img1.jpg is visible, and img2.jpg and img3.jpg follow.
//     app.Workspace.Navigation().ShowNextPicture();
//     ASSERT_TRUE(app.WaitUntilShown("img2.jpg"));
#pragma once

#include "Session/PhotoSession.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"
#include "Support/Window/Input.h"
#include "Support/Window/TestWindow.h"
#include "Workspace/CombinedWorkspace.h"

#include <memory>

namespace Vistaloom::Testing {

/// Nothing draws the medium. The session has started, and the image's container is as large as the window.
class TestWorkspace {
public:
    explicit TestWorkspace(QSize windowSize = {900, 640}, bool isDark = true);
    /// Puts back the stored settings that it changed, which the next test of the process would otherwise inherit.
    ~TestWorkspace();

    /// Writes img1.jpg, img2.jpg... and opens the folder.
    void OpenPhotos(int count, QSize size = {64, 48});
    /// Lists `Folder` in place of what is open, and waits until its first file is visible.
    void OpenFolder();
    /// The record of a listed file. Throws when there is none.
    CustomFilePtr File(const QString& name) const;
    /// Makes it the current file, and waits until it is visible.
    void Show(const QString& name);
    /// Also true for a file that is shown as its load error. An empty name waits until nothing is shown.
    [[nodiscard]] bool WaitUntilShown(const QString& name) const;
    QString VisibleName() const;
    /// Of the filtered list.
    QStringList Names() const;

    // These save, as the settings panel does, until the workspace ends.
    void ChangeSettings(const std::function<void(SessionSettings&)>& change);
    void ChangeAppSettings(const std::function<void(AppSettings&)>& change);

    /// Waits for a dialog that shows `text` and clicks its button of that name. Throws if none comes.
    void AnswerDialog(const QString& text, const QString& button);

private:
    /// The stored settings before the first change.
    std::unique_ptr<AppSettings> settingsBefore;

public:
    TemporaryFolder Folder;
    /// Its own `UI` and `Settings` are not the workspace's.
    TestWindow Window;
    CombinedWorkspace Workspace{Window};
    PhotoSession& Session = Workspace.Session();
};

} // namespace Vistaloom::Testing
