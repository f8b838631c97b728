// The program's own dialog for choosing files and folders, for a desktop that offers none. The interface thread never
// looks at a disk for it: listing a folder, completing a typed name and checking the choice all run on threads of the
// picker's own, so that a share that stops answering holds neither the window nor the pool. Interface thread.
#pragma once

#include "Platform/Cancellation.h"
#include "Platform/Desktop/PickerPlaces.h"
#include "Platform/Pool.h"

#include <QDialog>
#include <QStringList>

#include <filesystem>
#include <vector>

class QAction;
class QComboBox;
class QHelpEvent;
class QCompleter;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class QTreeView;

namespace Vistaloom {

class PickerCompletions;
class PickerListModel;

namespace Detail {
void QueueOnPickerThread(std::function<void()> work);
}

/// Runs `work` on a picker thread: one that is free if there is one, else a new one, so that work stuck on a dead
/// share never keeps the next from running. For work that looks at no place that the user chooses, such as the
/// program's own records; a look at a place goes through PickerLookups. Captures by value, as RunOnPool's work does.
template <typename Work>
auto RunOnPickerThread(Work work) {
    return Detail::RunQueued(Detail::QueueOnPickerThread, std::move(work));
}

class PickerDialog final : public QDialog {
    Q_OBJECT

public:
    enum class Mode { OpenFile, OpenFiles, Folder, Save };

    struct FileType {
        QString Name;
        /// Lowercase, with their dots; none matches every file.
        QStringList Extensions;
    };

    PickerDialog(QWidget* parent, Mode mode, const QString& title, std::vector<FileType> types,
                 std::vector<PickerPlace> places);

    Mode GetMode() const { return mode; }
    /// The folder that the picker shows.
    const std::filesystem::path& Folder() const { return folder; }
    /// Shows `folder` at once, and its files as soon as a picker thread has read them.
    void ShowFolder(const std::filesystem::path& folder);
    /// Whether the files of the shown folder are in its list.
    bool IsListed() const { return isListed; }
    /// Whether a look at the disk for an OK is still out, also one that no longer counts.
    bool IsChecking() const { return checksOut > 0; }
    /// Puts a name, or a path, in the name box, as if it were typed.
    void SuggestName(const QString& name);
    QLineEdit& NameBox() const { return *name; }
    /// What was chosen, once the picker has been accepted.
    const std::vector<std::filesystem::path>& Chosen() const { return chosen; }

    /// Whether the list shows hidden files and folders, as Ctrl+H switches.
    bool IsShowingHidden() const;
    void ShowHidden(bool isShown);

    void accept() override;
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Task<> List(std::filesystem::path shown, std::uint64_t listing);
    Task<> ReadDetails(std::filesystem::path shown, std::uint64_t listing);
    Task<> Complete(QString text);
    Task<> Check(std::filesystem::path shown, QString text);
    Task<> MakeFolder();
    Task<> Rename(QString oldName, QString newName);
    void GoUp();
    /// The tip of a name that the list shows cut short.
    bool ShowCutName(const QHelpEvent& event);
    /// Keeps the picker within its screen, and its columns whole where the screen allows.
    void FitScreen();
    /// Hides the type column where the names would otherwise be cut short.
    void FitColumns();
    /// The completer's list is a window of its own, which would keep the application's palette, dark in both themes.
    void GiveTheCompletersListThePalette();
    void ShowCompletions(const QString& head, QStringList names);
    void OpenRow(const QModelIndex& index);
    void TakeSelection();
    void Take(std::vector<std::filesystem::path> paths);
    void Ask(const QString& text, int buttons, std::function<void()> yes);
    /// An empty path hides the line.
    void ShowWaiting(const QString& path, const QString& text = {});
    void TellWhyANameIsTooLong(const QString& text);
    /// The checks and listings that are under way no longer count.
    void Leave();
    QStringList ShownExtensions() const;

    const Mode mode;
    const std::vector<FileType> types;
    std::filesystem::path folder;
    bool isListed = false;
    std::vector<std::filesystem::path> chosen;

    QLabel* place;
    QToolButton* up;
    QPushButton* newFolder;
    QListWidget* sideBar;
    QTreeView* list;
    PickerListModel* model;
    QLabel* waiting;
    QLineEdit* name;
    QComboBox* typeBox;
    QAction* showHidden;
    QPushButton* commit;
    QCompleter* completer;
    PickerCompletions* completions;

    /// The shown folder's names in plain order, as its listing gave them for the completer.
    QStringList folderNames;
    /// Cancelled as the picker leaves the shown folder: its looks that have not started are dropped.
    BasicCancellationObject placeLooks;
    /// Cancelled as the text before the last slash changes, or the picker leaves the folder.
    BasicCancellationObject headLooks;
    /// Cancelled as the name changes, or the picker leaves the folder.
    BasicCancellationObject checkLooks;
    /// Each listing, check and completion counts one up: one that finds another after it has been left.
    std::uint64_t listings = 0;
    std::uint64_t checks = 0;
    int checksOut = 0;
    /// The OK in hand, whose look at the disk has not ended: the same OK again waits for it.
    bool isJudging = false;
    QString judged;
    std::filesystem::path judgedIn;
    /// The text before the last slash whose names the completer holds, and the one that a picker thread reads.
    QString completedHead;
    QString completingHead;
    std::filesystem::path completedIn;
    /// A folder to select and name once the listing has it, after "New folder".
    QString madeFolder;
    /// The least width that the names keep before the type column gives way.
    int namesRoom = 0;
    int typeWidth = 0;
    /// Whether the name box holds what the list's selection wrote there, which what is typed replaces.
    bool isNameFromSelection = false;
};

} // namespace Vistaloom
