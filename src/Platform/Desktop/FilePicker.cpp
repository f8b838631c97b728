#include "Platform/Desktop/FilePicker.h"

#include "Platform/AppFolders.h"
#include "Platform/Desktop/PickerDialog.h"
#include "Platform/FileCommit.h"
#include "Platform/PathText.h"

#include <QDir>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>

#include <climits>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include <unistd.h>

namespace Vistaloom {

namespace {

namespace fs = std::filesystem;

/// One small file for each identifier holds its last folder, and one the size that the user last gave its dialog.
fs::path Record(const char* kind, const QString& identifier) {
    return AppFolders::LocalData() / kind / identifier.toUtf8().toPercentEncoding({}, ".").toStdString();
}

fs::path LastFolderRecord(const QString& identifier) {
    return Record("picker-folders", identifier);
}

fs::path LastSizeRecord(const QString& identifier) {
    return Record("picker-sizes", identifier);
}

/// The folder last chosen in each identifier's picker in this process. Its record is written on the pool, so a picker
/// opened at once after, before the write, still opens there.
class ChosenFolders {
public:
    static ChosenFolders& Instance() {
        static ChosenFolders folders;
        return folders;
    }

    void Set(const QString& identifier, const fs::path& folder) {
        const std::scoped_lock hold(lock);
        folders[identifier] = folder;
    }

    fs::path Get(const QString& identifier) {
        const std::scoped_lock hold(lock);
        const auto found = folders.find(identifier);
        return found == folders.end() ? fs::path() : found->second;
    }

private:
    std::mutex lock;
    std::unordered_map<QString, fs::path> folders;
};

/// Where a picker opens and how large, as its records say.
struct PickerStart {
    fs::path Folder;
    QSize Size;
    std::vector<PickerPlace> Places;
};

std::unordered_map<const QWidget*, std::function<fs::path()>>& ShownFileFolders() {
    static std::unordered_map<const QWidget*, std::function<fs::path()>> folders;
    return folders;
}

/// Empty where the picker does not start at the shown file, or the window shows none.
fs::path ShownFileFolder(const QWidget* parent, const FilePickerOptions& options) {
    if (!parent || options.SuggestedStartLocation != PickerStartLocation::ShownFileFolder)
        return {};
    const auto found = ShownFileFolders().find(parent->window());
    return found == ShownFileFolders().end() ? fs::path() : found->second();
}

fs::path StartFolder(const FilePickerOptions& options, const fs::path& shownFileFolder) {
    const auto isFolder = [](const fs::path& path) { return TryGetFileStatus(path).value_or(FileStatus()).IsFolder; };
    if (const fs::path chosen = ChosenFolders::Instance().Get(options.SettingsIdentifier);
        !chosen.empty() && isFolder(chosen))
        return chosen;
    try {
        if (const fs::path last = ReadFile(LastFolderRecord(options.SettingsIdentifier), PATH_MAX).toStdString();
            isFolder(last))
            return last;
    } catch (const FileError&) {
        // This picker has not been used before.
    }
    if (!shownFileFolder.empty() && isFolder(shownFileFolder))
        return shownFileFolder;
    constexpr std::array locations{QStandardPaths::PicturesLocation, QStandardPaths::DocumentsLocation,
                                   QStandardPaths::HomeLocation, QStandardPaths::PicturesLocation};
    const auto suggested =
        PathFromText(QStandardPaths::writableLocation(locations[int(options.SuggestedStartLocation)]));
    return isFolder(suggested) ? suggested : PathFromText(QDir::homePath());
}

/// "width x height"; empty where there is no record or it does not read.
QSize LastSize(const QString& identifier) {
    try {
        const QList<QByteArray> sides = ReadFile(LastSizeRecord(identifier), 64).split('x');
        bool isWidth = false, isHeight = false;
        const QSize size(sides.value(0).toInt(&isWidth), sides.value(1).toInt(&isHeight));
        return sides.size() == 2 && isWidth && isHeight && size.width() > 0 && size.height() > 0 ? size : QSize();
    } catch (const FileError&) {
        return {};
    }
}

/// The side bar's places: the home folder, those of the user's folders that are there, and the root.
std::vector<PickerPlace> Places() {
    std::vector<PickerPlace> places{{"Home", PathFromText(QDir::homePath())}};
    const std::array<std::pair<const char*, QStandardPaths::StandardLocation>, 6> folders{{
        {"Desktop", QStandardPaths::DesktopLocation},
        {"Documents", QStandardPaths::DocumentsLocation},
        {"Downloads", QStandardPaths::DownloadLocation},
        {"Music", QStandardPaths::MusicLocation},
        {"Pictures", QStandardPaths::PicturesLocation},
        {"Videos", QStandardPaths::MoviesLocation},
    }};
    for (const auto& [name, location] : folders) {
        const fs::path folder = PathFromText(QStandardPaths::writableLocation(location));
        if (!folder.empty() && folder != places.front().Folder &&
            TryGetFileStatus(folder).value_or(FileStatus()).IsFolder)
            places.push_back({name, folder});
    }
    places.push_back({"Computer", "/"});
    return places;
}

/// Reads the disk, so it runs on a picker thread.
PickerStart StartOf(const FilePickerOptions& options, const fs::path& shownFileFolder) {
    return {StartFolder(options, shownFileFolder), LastSize(options.SettingsIdentifier), Places()};
}

void Remember(const fs::path& record, QByteArrayView content) {
    try {
        CreatePrivateFolder(record.parent_path());
        CommitFile(record, content, NameCollisionOption::ReplaceExisting);
    } catch (const FileError&) {
        // The picker then opens in its suggested place, or at its own size, next time.
    }
}

using Mode = PickerDialog::Mode;

Task<std::vector<fs::path>> Pick(QPointer<QWidget> parent, FilePickerOptions options, Mode mode) {
    const PickerStart start = co_await RunOnPickerThread(
        [options, shown = ShownFileFolder(parent, options)] { return StartOf(options, shown); });
    if (!parent)
        co_return {};

    std::vector<PickerDialog::FileType> types;
    for (const FileTypeChoice& choice : options.FileTypes) {
        PickerDialog::FileType type{choice.Name, {}};
        for (const QString& extension : choice.Extensions)
            if (extension != "*")
                type.Extensions << extension.toLower();
        types.push_back(std::move(type));
    }
    auto* dialog = new PickerDialog(parent, mode, options.CommitButtonText, std::move(types), start.Places);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // A suggested name that is a whole path also chooses the folder.
    const fs::path& suggested = options.SuggestedFileName;
    const bool isSuggestedPath = mode == Mode::Save && suggested.is_absolute() && suggested.has_filename();
    dialog->ShowFolder(isSuggestedPath ? suggested.parent_path() : start.Folder);
    if (mode == Mode::Save)
        dialog->SuggestName(ToDisplayText(isSuggestedPath ? suggested.filename() : suggested));
    // The size that the user gave it last, within the screen; else one that shows every column whole.
    if (start.Size.isValid()) {
        const QScreen* screen = parent->screen();
        dialog->resize((screen ? start.Size.boundedTo(screen->availableGeometry().size()) : start.Size)
                           .expandedTo(dialog->minimumSizeHint()));
    }

    const TaskCompletionSource<std::vector<fs::path>> choice;
    QObject::connect(dialog, &QDialog::accepted, dialog, [choice, dialog] { choice.SetResult(dialog->Chosen()); });
    QObject::connect(dialog, &QDialog::rejected, dialog, [choice] { choice.SetResult({}); });
    QObject::connect(dialog, &QObject::destroyed, [choice] { choice.SetResult({}); });
    dialog->open();
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog, opened = dialog->size(), identifier = options.SettingsIdentifier] {
                         if (dialog->size() != opened)
                             RunOnPickerThread([identifier, size = dialog->size()] {
                                 Remember(LastSizeRecord(identifier),
                                          QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height()));
                             });
                     });

    const std::vector<fs::path> paths = co_await choice.GetTask();
    if (!paths.empty()) {
        const auto folder = mode == Mode::Folder ? paths.front() : paths.front().parent_path();
        ChosenFolders::Instance().Set(options.SettingsIdentifier, folder);
        RunOnPickerThread([identifier = options.SettingsIdentifier, folder] {
            Remember(LastFolderRecord(identifier), folder.native());
        });
    }
    co_return paths;
}

Task<std::optional<fs::path>> PickOne(QWidget* parent, FilePickerOptions options, Mode mode) {
    const auto paths = co_await Pick(parent, std::move(options), mode);
    co_return paths.empty() ? std::nullopt : std::optional(paths.front());
}

} // namespace

void SetShownFileFolder(const QWidget* window, std::function<fs::path()> folder) {
    if (folder)
        ShownFileFolders()[window] = std::move(folder);
    else
        ShownFileFolders().erase(window);
}

Task<std::optional<fs::path>> PickSingleFile(QWidget* parent, FilePickerOptions options) {
    return PickOne(parent, std::move(options), Mode::OpenFile);
}

Task<std::vector<fs::path>> PickMultipleFiles(QWidget* parent, FilePickerOptions options) {
    return Pick(parent, std::move(options), Mode::OpenFiles);
}

Task<std::optional<fs::path>> PickSingleFolder(QWidget* parent, FilePickerOptions options) {
    return PickOne(parent, std::move(options), Mode::Folder);
}

Task<std::optional<fs::path>> PickSaveFile(QWidget* parent, FilePickerOptions options) {
    const QPointer window(parent);
    const QString extension = options.FileTypes.empty() ? QString() : options.FileTypes.front().Extensions.value(0);
    // The extension is added once the picker has closed, so the name that it makes is looked at again here.
    while (true) {
        const auto picked = co_await PickOne(window, options, Mode::Save);
        if (!picked || picked->has_extension() || !extension.startsWith('.'))
            co_return picked;
        const fs::path completed = picked->native() + extension.toStdString();
        if (!co_await RunOnPickerThread([completed] { return TryGetFileStatus(completed).has_value(); }))
            co_return completed;
        options.SuggestedFileName = completed;
    }
}

} // namespace Vistaloom
