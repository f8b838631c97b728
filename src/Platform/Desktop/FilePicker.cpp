#include "Platform/Desktop/FilePicker.h"

#include "Platform/AppFolders.h"
#include "Platform/FileCommit.h"
#include "Platform/PathText.h"
#include "Platform/Pool.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include <climits>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include <pwd.h>
#include <unistd.h>

namespace Vistaloom {

namespace {

namespace fs = std::filesystem;

/// Tells a file's type and icon from its name alone. Qt reads a file whose name it does not know to guess them, on the
/// interface thread: a pipe, or a device such as those under /proc, would hold the window for good.
class NameOnlyIconProvider final : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override {
        if (info.isDir())
            return QFileIconProvider::icon(info);
        const QMimeType type = TypeOf(info);
        return QIcon::fromTheme(type.iconName(),
                                QIcon::fromTheme(type.genericIconName(), QFileIconProvider::icon(File)));
    }

    QString type(const QFileInfo& info) const override {
        return info.isDir() ? QFileIconProvider::type(info) : TypeOf(info).comment();
    }

private:
    QMimeType TypeOf(const QFileInfo& info) const {
        return mimeTypes.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }

    QMimeDatabase mimeTypes;
};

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

PickerStart StartOf(const FilePickerOptions& options, const fs::path& shownFileFolder) {
    return {StartFolder(options, shownFileFolder), LastSize(options.SettingsIdentifier)};
}

void Remember(const fs::path& record, QByteArrayView content) {
    try {
        CreatePrivateFolder(record.parent_path());
        CommitFile(record, content, NameCollisionOption::ReplaceExisting);
    } catch (const FileError&) {
        // The picker then opens in its suggested place, or at its own size, next time.
    }
}

/// The width that shows `texts` whole in a column of the file list, with the margin that the style gives each side.
/// Measured as the style lays out an item's text, to the next whole pixel: the rounded advance of QFontMetrics may
/// fall a pixel short of it.
int ColumnWidth(const QTreeView& view, const QStringList& texts) {
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    const QFontMetricsF metrics(view.font());
    qreal width = 0;
    for (const QString& text : texts)
        width = std::max(width, metrics.horizontalAdvance(text));
    return static_cast<int>(std::ceil(width)) + 2 * margin;
}

QTreeView* FileList(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>("treeView");
    return view && view->header()->count() >= 4 ? view : nullptr;
}

/// Qt sizes the size, type and date columns for texts shorter than those of most locales and types ("128.88 GB",
/// "mp3Folder", "10/29/81 02:02PM"): they are made as wide as the texts that the file system model writes, at their
/// widest, for the files that the picker lists.
void WidenColumns(QFileDialog& dialog, const std::vector<FileTypeChoice>& fileTypes) {
    QTreeView* view = FileList(dialog);
    if (!view)
        return;
    const QLocale locale = QLocale::system();
    QStringList sizes, types{"Folder"}, dates;
    for (const qint64 bytes : {qint64{1023} << 10, qint64{1023} << 20, qint64{1023} << 30})
        sizes << locale.formattedDataSize(bytes - 1);
    const QMimeDatabase mimeTypes;
    for (const FileTypeChoice& choice : fileTypes) {
        for (const QString& extension : choice.Extensions) {
            if (extension == "*")
                continue;
            const QMimeType type = mimeTypes.mimeTypeForFile("a" + extension, QMimeDatabase::MatchExtension);
            types << (type.comment().isEmpty() ? type.name() : type.comment());
        }
    }
    for (int month = 1; month <= 12; ++month)
        dates << locale.toString(QDateTime(QDate(2088, month, 28), QTime(23, 58, 58)), QLocale::ShortFormat);
    QHeaderView* header = view->header();
    const std::array<std::pair<int, QStringList>, 3> columns{{{1, sizes}, {2, types}, {3, dates}}};
    for (const auto& [column, texts] : columns)
        header->resizeSection(column, std::max({header->sectionSize(column), header->sectionSizeHint(column),
                                                ColumnWidth(*view, texts)}));
}

/// Widens the shown dialog, which Qt makes narrower than its columns, until the list shows all of them; it stays
/// where it was centred, on the screen.
void FitColumns(QFileDialog& dialog) {
    QTreeView* view = FileList(dialog);
    if (!view)
        return;
    const QHeaderView* header = view->header();
    int columnsWidth = 0;
    for (int column = 0; column < header->count(); ++column)
        columnsWidth += header->isSectionHidden(column) ? 0 : header->sectionSize(column);
    const int listWidth = columnsWidth + 2 * view->frameWidth() +
                          view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view->verticalScrollBar());
    const int extra = listWidth - view->width();
    if (extra <= 0)
        return;
    QRect area = dialog.geometry().adjusted(-extra / 2, 0, extra - extra / 2, 0);
    if (const QScreen* screen = dialog.screen()) {
        const QRect available = screen->availableGeometry();
        area.setWidth(std::min(area.width(), available.width()));
        area.moveLeft(std::clamp(area.left(), available.left(), available.right() + 1 - area.width()));
    }
    dialog.setGeometry(area);
}

/// Qt's picker greys its Save for a name longer than a file system takes, and says nothing. The name's box and the
/// button tell why, and the box shows it as the name is typed, also for a name that Qt would let through to a write
/// that fails: Qt counts its letters, where the limit is in bytes.
void TellWhyANameIsTooLong(QFileDialog& dialog) {
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    if (!name || !buttons)
        return;
    QObject::connect(name, &QLineEdit::textChanged, name, [name, buttons](const QString& text) {
        const qsizetype bytes = QStringView(text).sliced(text.lastIndexOf(u'/') + 1).toUtf8().size();
        const QString reason = bytes > NAME_MAX
                                   ? QString("This name takes %1 bytes, more than the %2 that a file name may have.")
                                         .arg(bytes)
                                         .arg(NAME_MAX)
                                   : QString();
        const bool wasTold = !name->toolTip().isEmpty();
        name->setToolTip(reason);
        if (QPushButton* save = buttons->button(QDialogButtonBox::Save))
            save->setToolTip(reason);
        if (!reason.isEmpty())
            QToolTip::showText(name->mapToGlobal(QPoint(0, name->height())), reason, name);
        else if (wasTold)
            QToolTip::hideText();
    });
}

/// `~` and `~name` at the start of typed text, as a shell reads them; text that names nobody's home stays as it is.
QString WithHomeFolder(const QString& text) {
    if (!text.startsWith(u'~'))
        return text;
    const qsizetype end = text.indexOf(u'/');
    const QString user = text.mid(1, end < 0 ? -1 : end - 1);
    QString home = user.isEmpty() ? QDir::homePath() : QString();
    if (!user.isEmpty()) {
        passwd entry{}, *found = nullptr;
        std::vector<char> buffer(16384);
        if (getpwnam_r(user.toLocal8Bit().constData(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
            home = QString::fromLocal8Bit(found->pw_dir);
    }
    return home.isEmpty() ? text : home + (end < 0 ? QString() : text.mid(end));
}

/// The paths that the picker's name box names, within the folder that the picker shows: one name, or several in
/// quotes as the list writes them when several files are selected. A name that begins with `~` is a name in that
/// folder if there is one, else a home folder. Reads the disk.
std::vector<fs::path> TypedPaths(const fs::path& shown, const QString& text) {
    QStringList names;
    if (text.contains(u'"')) {
        const QStringList parts = text.split(u'"');
        for (qsizetype i = 1; i < parts.size(); i += 2)
            names << parts[i];
    } else {
        names << text;
    }
    std::vector<fs::path> paths;
    for (const QString& name : names) {
        fs::path path = shown / PathFromText(name);
        if (name.startsWith(u'~') && !TryGetFileStatus(path))
            path = shown / PathFromText(WithHomeFolder(name));
        path = path.lexically_normal();
        if (path.has_relative_path() && !path.has_filename())
            path = path.parent_path();
        paths.push_back(std::move(path));
    }
    return paths;
}

/// What the picker's OK does with what it was given, as the pool found it.
struct Verdict {
    enum class Kind { Nothing, Choose, AskToReplace, OpenFolder, Refuse };
    Kind Kind = Kind::Nothing;
    std::vector<fs::path> Paths;
    QString Message;
};

QString NotFoundText(QFileDialog::FileMode mode, const FileError& error) {
    const QString name = ToDisplayText(error.Path().filename());
    if (error.Kind() != FileErrorKind::NotFound)
        return QString("%1\n%2").arg(ToDisplayText(error.Path()), error.Reason());
    return mode == QFileDialog::Directory
               ? QFileDialog::tr("%1\nDirectory not found.\nPlease verify the correct directory name was given.")
                     .arg(name)
               : QFileDialog::tr("%1\nFile not found.\nPlease verify the correct file name was given.").arg(name);
}

/// What the picker does on OK, with the name box's text in the shown folder, as Qt's own picker decides it: a folder
/// picker takes a folder that exists; a save picker opens a folder, asks about a file that exists and takes a new
/// name; an open picker opens a folder and takes files that exist. Reads the disk.
Verdict Judge(QFileDialog::FileMode mode, const fs::path& shown, const QString& text) {
    using enum Verdict::Kind;
    std::vector<fs::path> paths = text.isEmpty() ? std::vector<fs::path>() : TypedPaths(shown, text);
    if (paths.empty() && mode == QFileDialog::Directory)
        paths.push_back(shown);
    if (paths.empty())
        return {};
    try {
        switch (mode) {
        case QFileDialog::Directory:
            return GetFileStatus(paths.front()).IsFolder ? Verdict{Choose, {paths.front()}, {}} : Verdict{};
        case QFileDialog::AnyFile: {
            const fs::path& path = paths.front();
            if (const auto status = TryGetFileStatus(path))
                return {status->IsFolder ? OpenFolder : AskToReplace, {path}, {}};
            if (errno != ENOENT)
                throw FileError(errno, path);
            // The name's box tells why a name is too long.
            return path.filename().native().size() > NAME_MAX ? Verdict{} : Verdict{Choose, {path}, {}};
        }
        default:
            for (const fs::path& path : paths)
                if (GetFileStatus(path).IsFolder)
                    return {OpenFolder, {path}, {}};
            return {Choose, std::move(paths), {}};
        }
    } catch (const FileError& error) {
        return {Refuse, {}, NotFoundText(mode, error)};
    }
}

/// Qt's picker, whose OK looks at the disk on the pool, where Qt's own looks on the interface thread: a share that
/// has stopped answering would hold the window for as long as it does, for good if it never comes back. While the
/// look waits, the picker says for what. What the name box says is chosen, not the list's selection, which Qt keeps
/// up as a name is typed and may leave on a folder that the text named on the way ("~" on the way to "~/photos").
class Picker final : public QFileDialog {
public:
    Picker(QWidget* parent, const QString& title, const QString& folder) : QFileDialog(parent, title, folder) {}

    /// What was chosen, once the picker has been accepted.
    const std::vector<fs::path>& Chosen() const { return chosen; }

    void accept() override {
        auto* name = findChild<QLineEdit*>("fileNameEdit");
        if (!name) {
            // The desktop's own picker has looked at the choice itself.
            for (const QString& file : selectedFiles())
                chosen.push_back(PathFromText(file));
            QFileDialog::accept();
            return;
        }
        const fs::path shown = PathFromText(directory().path());
        if (name->text() == "..") {
            setDirectory(ToDisplayText(shown.parent_path()));
            name->selectAll();
            return;
        }
        if (isJudging && name->text() == judged && shown == judgedIn)
            return;
        Check(fileMode(), shown, name->text());
    }

private:
    Task<> Check(FileMode mode, fs::path shown, QString text) {
        const std::uint64_t check = ++checks;
        isJudging = true;
        judged = text;
        judgedIn = shown;
        QTimer tell;
        tell.setSingleShot(true);
        QObject::connect(&tell, &QTimer::timeout, this, [this, shown, text] {
            const std::vector<fs::path> named = text.isEmpty() ? std::vector<fs::path>() : NamedPaths(shown, text);
            ShowWaiting(ToDisplayText(named.empty() ? shown : named.front()));
        });
        tell.start(std::chrono::seconds(1));
        const Verdict verdict = co_await RunOnPool([mode, shown, text] { return Judge(mode, shown, text); });
        if (check != checks)
            co_return;
        isJudging = false;
        ShowWaiting({});
        using enum Verdict::Kind;
        switch (verdict.Kind) {
        case Nothing: break;
        case Choose: Take(verdict.Paths); break;
        case OpenFolder:
            setDirectory(ToDisplayText(verdict.Paths.front()));
            if (mode != AnyFile)
                findChild<QLineEdit*>("fileNameEdit")->clear();
            break;
        case AskToReplace:
            Ask(tr("%1 already exists.\nDo you want to replace it?")
                    .arg(ToDisplayText(verdict.Paths.front().filename())),
                QMessageBox::Yes | QMessageBox::No, [this, paths = verdict.Paths] { Take(paths); });
            break;
        case Refuse: Ask(verdict.Message, QMessageBox::Ok, nullptr); break;
        }
    }

    /// The paths as typed, for saying which one the picker waits for; the disk decides about a name that begins with
    /// `~` later.
    static std::vector<fs::path> NamedPaths(const fs::path& shown, const QString& text) {
        const QString first = text.contains(u'"') ? text.section(u'"', 1, 1) : text;
        return {(shown / PathFromText(first.startsWith(u'~') ? WithHomeFolder(first) : first)).lexically_normal()};
    }

    void Take(std::vector<fs::path> paths) {
        chosen = std::move(paths);
        QDialog::accept();
    }

    /// A question over the picker that does not hold the interface thread; `yes` runs if it is answered Yes.
    void Ask(const QString& text, QMessageBox::StandardButtons buttons, std::function<void()> yes) {
        auto* question = new QMessageBox(QMessageBox::Warning, windowTitle(), text, buttons, this);
        question->setAttribute(Qt::WA_DeleteOnClose);
        question->setDefaultButton(buttons & QMessageBox::No ? QMessageBox::No : QMessageBox::Ok);
        if (yes)
            QObject::connect(question, &QMessageBox::finished, this, [yes = std::move(yes)](int answer) {
                if (answer == QMessageBox::Yes)
                    yes();
            });
        question->open();
    }

    /// An empty text hides the line.
    void ShowWaiting(const QString& path) {
        if (!waiting && path.isEmpty())
            return;
        if (!waiting) {
            waiting = new QLabel(this);
            waiting->setObjectName("pickerWaiting");
            waiting->setWordWrap(true);
            if (auto* grid = qobject_cast<QGridLayout*>(layout()))
                grid->addWidget(waiting, grid->rowCount(), 0, 1, grid->columnCount());
        }
        waiting->setText(QString("Waiting for %1, which does not answer. Choose another place, or Cancel.").arg(path));
        waiting->setVisible(!path.isEmpty());
    }

    std::vector<fs::path> chosen;
    /// The OK in hand, whose look at the disk has not ended: the same OK again waits for it.
    bool isJudging = false;
    QString judged;
    fs::path judgedIn;
    std::uint64_t checks = 0;
    QLabel* waiting = nullptr;
};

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
    const PickerStart start =
        co_await RunOnPool([options, shown = ShownFileFolder(parent, options)] { return StartOf(options, shown); });
    if (!parent)
        co_return {};

    auto* dialog = new Picker(parent, options.CommitButtonText, ToDisplayText(start.Folder));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(mode);
    dialog->setOption(QFileDialog::ShowDirsOnly, mode == QFileDialog::Directory);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setSupportedSchemes({"file"});
    static NameOnlyIconProvider icons;
    dialog->setIconProvider(&icons);
    QStringList filters;
    for (const auto& choice : options.FileTypes)
        filters << NameFilter(choice);
    if (!filters.isEmpty())
        dialog->setNameFilters(filters);
    if (mode == QFileDialog::AnyFile) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        TellWhyANameIsTooLong(*dialog);
        dialog->selectFile(ToDisplayText(options.SuggestedFileName));
    }
    dialog->setLabelText(QFileDialog::Accept, options.CommitButtonText);
    WidenColumns(*dialog, options.FileTypes);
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
    if (!start.Size.isValid())
        FitColumns(*dialog);
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog, opened = dialog->size(), identifier = options.SettingsIdentifier] {
                         if (dialog->size() != opened)
                             RunOnPool([identifier, size = dialog->size()] {
                                 Remember(LastSizeRecord(identifier),
                                          QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height()));
                             });
                     });

    const std::vector<fs::path> paths = co_await choice.GetTask();
    if (!paths.empty()) {
        const auto folder = mode == QFileDialog::Directory ? paths.front() : paths.front().parent_path();
        ChosenFolders::Instance().Set(options.SettingsIdentifier, folder);
        RunOnPool([identifier = options.SettingsIdentifier, folder] {
            Remember(LastFolderRecord(identifier), folder.native());
        });
    }
    co_return paths;
}

Task<std::optional<fs::path>> PickOne(QWidget* parent, FilePickerOptions options, QFileDialog::FileMode mode) {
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
