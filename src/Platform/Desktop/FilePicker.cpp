#include "Platform/Desktop/FilePicker.h"

#include "Platform/AppFolders.h"
#include "Platform/FileCommit.h"
#include "Platform/PathText.h"
#include "Platform/Pool.h"

#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

namespace Vistaloom {

namespace {

namespace fs = std::filesystem;

/// One small file for each identifier holds its last folder.
fs::path LastFolderRecord(const QString& identifier) {
    return AppFolders::LocalData() / "picker-folders" / identifier.toUtf8().toPercentEncoding({}, ".").toStdString();
}

fs::path StartFolder(const FilePickerOptions& options) {
    const auto isFolder = [](const fs::path& path) { return TryGetFileStatus(path).value_or(FileStatus()).IsFolder; };
    try {
        if (const fs::path last = ReadFile(LastFolderRecord(options.SettingsIdentifier), PATH_MAX).toStdString();
            isFolder(last))
            return last;
    } catch (const FileError&) {
        // This picker has not been used before.
    }
    constexpr std::array locations{QStandardPaths::PicturesLocation, QStandardPaths::DocumentsLocation,
                                   QStandardPaths::HomeLocation};
    const auto suggested =
        PathFromText(QStandardPaths::writableLocation(locations[int(options.SuggestedStartLocation)]));
    return isFolder(suggested) ? suggested : PathFromText(QDir::homePath());
}

void RememberFolder(const QString& identifier, const fs::path& folder) {
    try {
        const auto record = LastFolderRecord(identifier);
        CreatePrivateFolder(record.parent_path());
        CommitFile(record, folder.native(), NameCollisionOption::ReplaceExisting);
    } catch (const FileError&) {
        // The picker then opens in its suggested place next time.
    }
}

QString NameFilter(const FileTypeChoice& choice) {
    QStringList patterns;
    for (const QString& extension : choice.Extensions) {
        // Native dialogs match case-sensitively, and cameras write ".JPG".
        if (extension != "*")
            patterns << '*' + extension.toLower() << '*' + extension.toUpper();
    }
    return QString("%1 (%2)").arg(choice.Name, patterns.isEmpty() ? "*" : patterns.join(' '));
}

Task<std::vector<fs::path>> Pick(QPointer<QWidget> parent, FilePickerOptions options, QFileDialog::FileMode mode) {
    const auto startFolder = co_await RunOnPool([options] { return StartFolder(options); });
    if (!parent)
        co_return {};

    auto* dialog = new QFileDialog(parent, options.CommitButtonText, ToDisplayText(startFolder));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(mode);
    dialog->setOption(QFileDialog::ShowDirsOnly, mode == QFileDialog::Directory);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setSupportedSchemes({"file"});
    QStringList filters;
    for (const auto& choice : options.FileTypes)
        filters << NameFilter(choice);
    if (!filters.isEmpty())
        dialog->setNameFilters(filters);
    if (mode == QFileDialog::AnyFile) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->selectFile(ToDisplayText(options.SuggestedFileName));
    }
    dialog->setLabelText(QFileDialog::Accept, options.CommitButtonText);

    const TaskCompletionSource<QStringList> choice;
    QObject::connect(dialog, &QDialog::accepted, dialog,
                     [choice, dialog] { choice.SetResult(dialog->selectedFiles()); });
    QObject::connect(dialog, &QDialog::rejected, dialog, [choice] { choice.SetResult({}); });
    QObject::connect(dialog, &QObject::destroyed, [choice] { choice.SetResult({}); });
    dialog->open();

    std::vector<fs::path> paths;
    for (const QString& name : co_await choice.GetTask())
        paths.push_back(PathFromText(name));
    if (!paths.empty()) {
        const auto folder = mode == QFileDialog::Directory ? paths.front() : paths.front().parent_path();
        RunOnPool([identifier = options.SettingsIdentifier, folder] { RememberFolder(identifier, folder); });
    }
    co_return paths;
}

Task<std::optional<fs::path>> PickOne(QWidget* parent, FilePickerOptions options, QFileDialog::FileMode mode) {
    const auto paths = co_await Pick(parent, std::move(options), mode);
    co_return paths.empty() ? std::nullopt : std::optional(paths.front());
}

} // namespace

Task<std::optional<fs::path>> PickSingleFile(QWidget* parent, FilePickerOptions options) {
    return PickOne(parent, std::move(options), QFileDialog::ExistingFile);
}

Task<std::vector<fs::path>> PickMultipleFiles(QWidget* parent, FilePickerOptions options) {
    return Pick(parent, std::move(options), QFileDialog::ExistingFiles);
}

Task<std::optional<fs::path>> PickSingleFolder(QWidget* parent, FilePickerOptions options) {
    return PickOne(parent, std::move(options), QFileDialog::Directory);
}

Task<std::optional<fs::path>> PickSaveFile(QWidget* parent, FilePickerOptions options) {
    const QPointer window(parent);
    const QString extension = options.FileTypes.empty() ? QString() : options.FileTypes.front().Extensions.value(0);
    // Qt's default suffix is added after a native dialog has closed, so nobody would be asked about replacing.
    while (true) {
        const auto picked = co_await PickOne(window, options, QFileDialog::AnyFile);
        if (!picked || picked->has_extension() || !extension.startsWith('.'))
            co_return picked;
        const fs::path completed = picked->native() + extension.toStdString();
        if (!co_await RunOnPool([completed] { return TryGetFileStatus(completed).has_value(); }))
            co_return completed;
        options.SuggestedFileName = completed;
    }
}

} // namespace Vistaloom
