#include "Platform/Desktop/FilePicker.h"

#include "Platform/AppFolders.h"
#include "Platform/Delay.h"
#include "Platform/Desktop/PickerDialog.h"
#include "Platform/Desktop/PickerLookups.h"
#include "Platform/Desktop/PortalResponses.h"
#include "Platform/Desktop/SessionBus.h"
#include "Platform/FileCommit.h"
#include "Platform/PathText.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDir>
#include <QGuiApplication>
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

/// One of the desktop chooser's filters: its name and its patterns, each a glob (0) or a MIME type (1).
struct PortalFilter {
    QString Name;
    QList<std::pair<std::uint32_t, QString>> Patterns;
};

} // namespace

} // namespace Vistaloom

Q_DECLARE_METATYPE(Vistaloom::PortalFilter)

namespace Vistaloom {

namespace {

QDBusArgument& operator<<(QDBusArgument& argument, const PortalFilter& filter) {
    argument.beginStructure();
    argument << filter.Name << filter.Patterns;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalFilter& filter) {
    argument.beginStructure();
    argument >> filter.Name >> filter.Patterns;
    argument.endStructure();
    return argument;
}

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

/// How long a picker waits for the look at where it starts before it opens all the same.
constexpr auto StartPatience = std::chrono::seconds(1);

fs::path StartFolder(const FilePickerOptions& options, const fs::path& shownFileFolder) {
    // Each folder is looked at on its own device's queue: a share that does not answer keeps one look, however often
    // the picker is opened, and this thread goes on without it.
    const auto isFolder = [](const fs::path& path) {
        return PickerLookups::RunAndWait(path, StartPatience,
                                         [path] { return TryGetFileStatus(path).value_or(FileStatus()).IsFolder; })
            .value_or(false);
    };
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

/// Reads the disk, so it runs on a picker thread.
PickerStart StartOf(const FilePickerOptions& options, const fs::path& shownFileFolder) {
    return {StartFolder(options, shownFileFolder), LastSize(options.SettingsIdentifier), FindPickerPlaces()};
}

/// Where a picker starts while that look does not answer, as where it last ended lies on a share that has stopped
/// answering: there still, or at the shown file's folder, which it then lists as it does any folder that does not
/// answer, saying so and letting the user go elsewhere; it is not looked at here.
PickerStart StartUnlooked(const FilePickerOptions& options, const fs::path& shownFileFolder) {
    fs::path folder = ChosenFolders::Instance().Get(options.SettingsIdentifier);
    if (folder.empty())
        folder = shownFileFolder;
    return {folder.empty() ? PathFromText(QDir::homePath()) : folder, {}, FixedPickerPlaces()};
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

bool IsSuggestedPath(const fs::path& suggested) {
    return suggested.is_absolute() && suggested.has_filename();
}

/// The name that a save picker suggests: that of the suggested file, which may be a whole path.
fs::path SuggestedName(const FilePickerOptions& options) {
    return IsSuggestedPath(options.SuggestedFileName) ? options.SuggestedFileName.filename()
                                                      : options.SuggestedFileName;
}

/// "x11:" and the window's number, so that the desktop's chooser shows over it; empty elsewhere.
QString PortalParent(QWidget* parent) {
    return QGuiApplication::platformName() == QLatin1String("xcb")
               ? "x11:" + QString::number(parent->window()->winId(), 16)
               : QString();
}

/// Each type's extensions as globs in both letter cases, as the desktop's chooser may match them exactly.
QList<PortalFilter> PortalFilters(const std::vector<FileTypeChoice>& types) {
    QList<PortalFilter> filters;
    for (const FileTypeChoice& type : types) {
        PortalFilter filter{type.Name, {}};
        for (const QString& extension : type.Extensions) {
            if (extension == "*") {
                filter.Patterns = {{0, "*"}};
                break;
            }
            filter.Patterns << std::pair(0U, "*" + extension.toLower());
            if (extension.toUpper() != extension.toLower())
                filter.Patterns << std::pair(0U, "*" + extension.toUpper());
        }
        if (filter.Patterns.isEmpty())
            filter.Patterns << std::pair(0U, QString("*"));
        filters << filter;
    }
    return filters;
}

/// A window's turn to be answered by a chooser. The desktop's chooser does not hold the window as the program's own
/// picker does, so the window may ask again while one is open: one answer at a time, the newest pick's. Taking a
/// turn ends the window's turn before, and so does the window's going.
class ChooserTurn {
public:
    static ChooserTurn Take(const QWidget* window) {
        auto& turns = Turns();
        const auto found = turns.find(window);
        if (found == turns.end())
            QObject::connect(window, &QObject::destroyed, [window] {
                if (const auto turn = Turns()[window].lock())
                    turn->SetResult();
                Turns().erase(window);
            });
        else if (const auto before = found->second.lock())
            before->SetResult();
        auto ended = std::make_shared<TaskCompletionSource<>>();
        turns[window] = ended;
        return ChooserTurn(std::move(ended));
    }

    /// Completes once a newer pick of the window has begun, or the window has gone.
    Task<> Ended() const { return ended->GetTask(); }

private:
    explicit ChooserTurn(std::shared_ptr<TaskCompletionSource<>> ended) : ended(std::move(ended)) {}

    static std::unordered_map<const QWidget*, std::weak_ptr<TaskCompletionSource<>>>& Turns() {
        static std::unordered_map<const QWidget*, std::weak_ptr<TaskCompletionSource<>>> turns;
        return turns;
    }

    std::shared_ptr<TaskCompletionSource<>> ended;
};

/// A request to the desktop's chooser that has not been answered: as it goes, unanswered, the chooser is closed, so
/// that it does not stay on the screen for an answer that no one takes.
class OpenChooserRequest {
public:
    explicit OpenChooserRequest(QString path) : path(std::move(path)) {}
    ~OpenChooserRequest() {
        if (path.isEmpty())
            return;
        const SessionBus::Interface request = SessionBus::Portal("Request");
        RunOnPool([target = SessionBus::Interface{request.Service, path, request.Name}] {
            SessionBus::Call(target, "Close", {});
        });
    }
    OpenChooserRequest(const OpenChooserRequest&) = delete;
    OpenChooserRequest& operator=(const OpenChooserRequest&) = delete;

    void Answered() { path.clear(); }

private:
    QString path;
};

/// Asks the desktop's own chooser, which runs in the desktop's process while the window only waits for its answer.
/// Nothing where the session has none, or it fails; no files where the user cancelled or closed it, or where the turn
/// ends first.
Task<std::optional<std::vector<fs::path>>> PickOnDesktop(QPointer<QWidget> parent, FilePickerOptions options, Mode mode,
                                                         fs::path folder, ChooserTurn turn) {
    QVariantMap chooserOptions{{"modal", true},
                               {"accept_label", options.CommitButtonText},
                               {"multiple", mode == Mode::OpenFiles},
                               {"directory", mode == Mode::Folder},
                               {"current_folder", QByteArray(folder.c_str(), qsizetype(folder.native().size() + 1))}};
    if (mode == Mode::Save)
        chooserOptions["current_name"] = ToDisplayText(SuggestedName(options));
    if (const QList<PortalFilter> filters = PortalFilters(options.FileTypes);
        !filters.isEmpty() && mode != Mode::Folder) {
        chooserOptions["filters"] = QVariant::fromValue(filters);
        chooserOptions["current_filter"] = QVariant::fromValue(filters.front());
    }
    const QString window = PortalParent(parent);
    const auto responses = PortalResponses::Make();
    const auto request = co_await RunOnPool([=] {
        static const bool isRegistered = [] {
            qDBusRegisterMetaType<std::pair<std::uint32_t, QString>>();
            qDBusRegisterMetaType<QList<std::pair<std::uint32_t, QString>>>();
            qDBusRegisterMetaType<PortalFilter>();
            qDBusRegisterMetaType<QList<PortalFilter>>();
            return true;
        }();
        std::ignore = isRegistered;
        responses->Subscribe();
        const auto reply =
            SessionBus::Call(SessionBus::Portal("FileChooser"), mode == Mode::Save ? "SaveFile" : "OpenFile",
                             {window, options.CommitButtonText, chooserOptions});
        return reply ? std::optional(reply->value(0).value<QDBusObjectPath>().path()) : std::nullopt;
    });
    if (!request)
        co_return std::nullopt;
    OpenChooserRequest open(*request);
    const Task<PortalResponses::Response> answered = responses->AnswerTo(*request);
    co_await WhenAny(answered, turn.Ended());
    if (!answered.IsCompleted() || !parent)
        co_return std::vector<fs::path>();
    open.Answered();
    const PortalResponses::Response answer = answered.Result();
    if (answer.IsPortalGone)
        co_return std::nullopt;
    // Cancelled (1), or closed in another way (2), as the desktop's chooser is by Escape: the user's answer too.
    if (answer.Code != 0)
        co_return std::vector<fs::path>();
    std::vector<fs::path> paths;
    for (const QString& uri : qdbus_cast<QStringList>(answer.Results.value("uris")))
        if (const auto path = PathFromFileUri(uri.toUtf8()))
            paths.push_back(*path);
    if (mode != Mode::OpenFiles && paths.size() > 1)
        paths.resize(1);
    co_return paths;
}

/// The program's own picker, for a desktop without a chooser.
Task<std::vector<fs::path>> PickInWindow(QPointer<QWidget> parent, FilePickerOptions options, Mode mode,
                                         PickerStart start, fs::path folder) {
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
    dialog->ShowFolder(folder);
    if (mode == Mode::Save)
        dialog->SuggestName(ToDisplayText(SuggestedName(options)));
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
    co_return co_await choice.GetTask();
}

Task<std::vector<fs::path>> Pick(QPointer<QWidget> parent, FilePickerOptions options, Mode mode) {
    if (!parent)
        co_return {};
    const ChooserTurn turn = ChooserTurn::Take(parent->window());
    const fs::path shown = ShownFileFolder(parent, options);
    const Task<PickerStart> looking = RunOnPickerThread([options, shown] { return StartOf(options, shown); });
    if (!looking.IsCompleted()) {
        const CancelableDelay patience(StartPatience);
        co_await WhenAny(looking, patience.GetTask());
    }
    if (!parent)
        co_return {};
    const PickerStart start = looking.IsCompleted() ? looking.Result() : StartUnlooked(options, shown);
    // A suggested name that is a whole path also chooses the folder.
    const fs::path& suggested = options.SuggestedFileName;
    const fs::path folder = mode == Mode::Save && IsSuggestedPath(suggested) ? suggested.parent_path() : start.Folder;

    std::optional<std::vector<fs::path>> paths = co_await PickOnDesktop(parent, options, mode, folder, turn);
    if (!paths && parent && !turn.Ended().IsCompleted())
        paths = co_await PickInWindow(parent, options, mode, start, folder);
    if (!paths || paths->empty())
        co_return {};
    const auto chosen = mode == Mode::Folder ? paths->front() : paths->front().parent_path();
    ChosenFolders::Instance().Set(options.SettingsIdentifier, chosen);
    RunOnPickerThread(
        [identifier = options.SettingsIdentifier, chosen] { Remember(LastFolderRecord(identifier), chosen.native()); });
    co_return *paths;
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
