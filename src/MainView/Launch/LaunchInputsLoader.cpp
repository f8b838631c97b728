/*
 * Turns the options of a launch into the session's files. Scriptable options are confirmed where
 * needed and resolved, and unified ones have their paths looked up. The inputs then hold storage
 * items for what was opened and plain paths for what was not: the paths are explained in one
 * message, and the items go on to be listed. A single file can bring its neighbours, as the
 * options say. The session is marked as loaded even after a read error or a refusal.
 */
#include "MainView/Launch/LaunchInputsLoader.h"

#include "CoreDialogs/CustomConfirmDialog.h"
#include "Foundation/FileHelper.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Platform/FileError.h"
#include "Platform/FolderListing.h"
#include "Platform/JsonForward.h"
#include "Platform/PathText.h"
#include "Platform/Pool.h"
#include "Session/PhotoSession.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceSessionManager.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

namespace Vistaloom {

namespace {

using Neighbors = UnifiedNeighboringFilesLoadOption;

/// Paths that led nowhere are left out.
std::vector<StorageItemPtr> ItemsOf(const std::vector<LaunchInput>& inputs) {
    std::vector<StorageItemPtr> items;
    for (const LaunchInput& input : inputs) {
        // An item may also be a null pointer, which is left out as a path is.
        if (const auto* item = std::get_if<StorageItemPtr>(&input); item && *item)
            items.push_back(*item);
    }
    return items;
}

using Paths = std::vector<std::filesystem::path>;

/// Takes back to their paths the files of a type that the settings do not show, which would otherwise bring another
/// file of their folder in their place, and returns those paths.
Paths LeaveOutFilesNotShown(std::vector<LaunchInput>& inputs, const PhotoSession& session) {
    Paths notShown;
    for (LaunchInput& input : inputs) {
        const auto* item = std::get_if<StorageItemPtr>(&input);
        if (item && *item && (*item)->IsFile() && !session.ShowsFilesOfTypeOf((*item)->PathBytes())) {
            // The path is copied out first, since the assignment below replaces the item that it
            // comes from.
            notShown.push_back((*item)->Path());
            input = notShown.back();
        }
    }
    return notShown;
}

/// Why a path that a launch names could not be opened, or nothing when it was. A mistyped name, a folder that cannot be
/// read, a file of a type that is not opened or that the settings do not show (one of `notShown`), or a path to
/// something that is no file, such as a pipe or a device, would otherwise be left out without a word. It asks the file
/// system, so it runs on the pool.
std::optional<QString> WhyNotOpened(const LaunchInput& input, const Paths& notShown) {
    // An input that became an item was opened and needs no reason.
    const auto* path = std::get_if<std::filesystem::path>(&input);
    if (!path)
        return std::nullopt;
    // Asked before the file system is, because such a file exists and may be of a supported type,
    // so the checks below would miss the real reason.
    if (std::ranges::find(notShown, *path) != notShown.end())
        return QString("The settings show no files of this type.");
    namespace fs = std::filesystem;
    std::error_code error;
    // Links are followed, so a link to a pipe counts as a pipe. This overload reports a missing
    // path through the error code and does not throw.
    const fs::file_type type = fs::status(*path, error).type();
    const char* kind = type == fs::file_type::fifo                                        ? "a pipe"
                       : type == fs::file_type::character || type == fs::file_type::block ? "a device"
                       : type == fs::file_type::socket                                    ? "a socket"
                                                                                          : nullptr;
    if (kind)
        return QString("Only files and folders can be opened, and this is %1.").arg(kind);
    if (type == fs::file_type::regular && !FileTypeHelper::GetFileType(path->filename().native()))
        return QString("The file type is not supported.");
    // The status of a folder can be had even when its contents cannot be read, so the error of
    // reading it takes over here.
    if (type == fs::file_type::directory)
        error.assign(FolderReadError(*path), std::generic_category());
    // With no error code left, the reason given is that of a path that does not exist.
    return FileError(error ? error.value() : ENOENT, *path).Sentence();
}

/// One message for every path that could not be opened, each with its reason, in the order given.
std::optional<QString> NotOpenedMessage(const std::vector<LaunchInput>& inputs, const Paths& notShown) {
    std::vector<std::pair<QString, QString>> failed;
    for (const LaunchInput& input : inputs) {
        if (const std::optional<QString> reason = WhyNotOpened(input, notShown))
            failed.emplace_back(ToDisplayText(std::get<std::filesystem::path>(input)), *reason);
    }
    if (failed.empty())
        return std::nullopt;
    // A lone input needs no heading: the reason comes first, with the path below it. The texts
    // that follow can therefore count on at least two inputs.
    if (inputs.size() == 1)
        return failed.front().second + "\n\n" + failed.front().first;
    QString message;
    // Three failures of three say none, one of three says one, and two of three give both numbers.
    if (failed.size() == inputs.size())
        message = "None of the files and folders could be opened:";
    else if (failed.size() == 1)
        message = "One of the files and folders could not be opened:";
    else
        message = QString("%1 of the %2 files and folders could not be opened:").arg(failed.size()).arg(inputs.size());
    for (const auto& [path, reason] : failed)
        message += "\n\n" + path + "\n" + reason;
    return message;
}

// Both lists are taken by value and moved into the job, so the pool works on data of its own while
// the caller waits.
Task<std::optional<QString>> NotOpened(std::vector<LaunchInput> inputs, Paths notShown) {
    return RunOnPool(
        [inputs = std::move(inputs), notShown = std::move(notShown)] { return NotOpenedMessage(inputs, notShown); });
}

// The list of network paths must not be empty. The noun follows the number of inputs asked about
// and the label the number on the network: three inputs with one of them there give "inputs" and
// "Input: ".
QString UntrustedInputQuestion(std::size_t inputCount, const std::vector<std::filesystem::path>& onNetwork) {
    const QString noun = inputCount == 1 ? "input" : "inputs";
    return "The " + noun + " provided may be on a network drive. If you did not choose the " + noun +
           " yourself, this could be a security risk. Are you sure you want to continue?\n\n" +
           (onNetwork.size() == 1 ? "Input: " : "First untrusted input: ") + ToDisplayText(onNetwork.front());
}

} // namespace

QString UnreadableLaunchOptionsMessage(const QString& reason) {
    return "The launch options could not be read.\n\n" + reason;
}

LaunchInputsLoader::LaunchInputsLoader(CombinedWorkspace& workspace, QObject& parent)
    : QObject(&parent), workspace(workspace) {}

// File and JSON errors from preparing the inputs end up in the outcome; those of the listing go on
// to the caller, as it is awaited outside the try. If the user declines, `unified` stays empty and
// nothing is listed.
Task<LaunchInputsOutcome> LaunchInputsLoader::AddFilesToPhotoSession(AppLaunchOptions options) {
    std::optional<AppUnifiedLaunchOptions> unified;
    LaunchInputsOutcome outcome;
    try {
        if (const auto* scriptable = std::get_if<ScriptableAppLaunchOptions>(&options)) {
            // Unify gets a copy, so that the options still name their file if the handler for
            // malformed JSON needs it.
            unified = co_await Unify(*scriptable);
        } else {
            unified = std::get<AppUnifiedLaunchOptions>(std::move(options));
            unified->Inputs = co_await LookUpInputs(std::move(unified->Inputs));
        }
        if (unified) {
            // Has to come before the next two steps, which take an input that is still a path for
            // one that was not opened.
            Paths notShown = LeaveOutFilesNotShown(unified->Inputs, workspace.Session());
            outcome.Failure = co_await NotOpened(unified->Inputs, std::move(notShown));
            outcome.OpensNothing = ItemsOf(unified->Inputs).empty();
        }
    } catch (const FileError& error) {
        outcome = {UnreadableLaunchOptionsMessage(QString::fromUtf8(error.what())), true};
    } catch (const JsonError& error) {
        // Only the file that the options name can be malformed by now: say which it is.
        const auto* scriptable = std::get_if<ScriptableAppLaunchOptions>(&options);
        // Unified options name no such file, and the message then gives the reason alone.
        const std::filesystem::path config = scriptable ? scriptable->ConfigPath() : std::filesystem::path();
        outcome = {UnreadableLaunchOptionsMessage((config.empty() ? QString() : ToDisplayText(config) + "\n") +
                                                  QString::fromUtf8(error.what())),
                   true};
    }
    // The listing has begun before the session is said to have loaded, so the window is busy throughout.
    const Task<> listing = unified && !outcome.OpensNothing ? List(std::move(*unified)) : Task<>();
    workspace.Session().SetIsLoadingSession(false);
    co_await listing;
    co_return outcome;
}

Task<std::optional<AppUnifiedLaunchOptions>> LaunchInputsLoader::Unify(ScriptableAppLaunchOptions options) {
    // Taken before the resolved options replace these, so what the resolved ones say has no effect
    // on it.
    const bool isTrusted = options.IsSourceTrusted;
    // The user is asked twice at most: about the options file before it is read, then about the
    // inputs found after resolving. An empty result means that the user declined.
    if (!isTrusted && !co_await ConfirmUntrusted({options.ConfigPath()}))
        co_return std::nullopt;
    options = co_await ResolveScriptableOptions(std::move(options));
    // Stored as a copy, because the options themselves are moved away below.
    workspace.SessionManager().StoredScriptableAppLaunchOptions = options;
    if (!isTrusted && !co_await ConfirmUntrusted(options.AllInputs()))
        co_return std::nullopt;
    co_return co_await AppUnifiedLaunchOptions::CreateFromScriptableOptions(
        std::move(options), workspace.Session().SavedAppSettings().NeighboringFilesLoadOption);
}

Task<bool> LaunchInputsLoader::ConfirmUntrusted(Paths paths) {
    WorkspaceSettingsManager& settings = workspace.SettingsManager();
    // With the warning switched off, the paths pass without being looked at.
    if (!settings.SavedAppSettings().ShowLaunchUntrustedInputWarningDialog)
        co_return true;
    // The job filters a copy, since the question needs the full count afterwards. Empty paths are
    // dropped, so a launch without an options file raises no question about one.
    const Paths onNetwork = co_await RunOnPool([paths]() mutable {
        std::erase_if(paths, [](const auto& path) { return path.empty() || !FileHelper::IsNetworkPath(path); });
        return paths;
    });
    if (onNetwork.empty())
        co_return true;

    CustomConfirmDialog dialog(&workspace);
    dialog.SetMessage(UntrustedInputQuestion(paths.size(), onNetwork));
    dialog.SetShowDoNotShowAgainOption(true);
    co_await dialog.Show();
    if (dialog.DoNotShowAgainResult()) {
        AppSettings changed = settings.CloneSettings();
        changed.ShowLaunchUntrustedInputWarningDialog = false;
        settings.SaveSettings(std::move(changed));
    }
    co_return dialog.Result();
}

Task<> LaunchInputsLoader::List(AppUnifiedLaunchOptions options) {
    PhotoSession& session = workspace.Session();
    const std::vector<StorageItemPtr> items = ItemsOf(options.Inputs);
    // What counts is how many inputs were given, not how many were opened: of two inputs with one
    // failed, the remaining file is loaded without its neighbours.
    const StorageItemPtr only = options.Inputs.size() == 1 && !items.empty() ? items.front() : nullptr;
    // The cast gives null for a folder and for several inputs, and both take the other branch.
    if (const auto file = std::dynamic_pointer_cast<StorageFile>(only)) {
        co_await ListAround(file, options, options.NeighborsFor(session.SavedAppSettings().NeighboringFilesLoadOption));
    } else {
        co_await session.LoadStorageItemsFromList(
            items, {.IncludeSubfolders = only && options.Subfolders, .SetCurrentFileToFirst = true});
    }
    // If loading has left no file current, the first that passes the filter becomes it.
    if (!session.CurrentFile() && !session.FilesFiltered().empty())
        session.SetCurrentFile(session.FilesFiltered().front(), SelectsCurrentFile());
}

// Tries the folder, then the query, then the file alone. `FromFolder` without a folder falls
// through to the query if there is one.
Task<CustomFileList> LaunchInputsLoader::ListAround(const StorageFilePtr& file, const AppUnifiedLaunchOptions& options,
                                                    Neighbors how) {
    PhotoSession& session = workspace.Session();
    LoadFilesOptions load{.SetCurrentFileToFirst = true};
    const auto allowed = session.AllowedFileExtensions();
    // A file that the session allows becomes current before its neighbours are loaded, and the
    // same object is handed on as the wanted one. The extension is lowered first, so .JPG is
    // looked for as .jpg. With any other file, the first of the list is to become current.
    if (std::ranges::find(allowed, file->FileType().toLower().toStdString()) != allowed.end()) {
        load = {.DesiredCurrentFile = std::make_shared<CustomFile>(file)};
        session.SetCurrentFile(load.DesiredCurrentFile, SelectsCurrentFile());
    }

    // A folder named by the options goes before the file's own.
    const StorageFolderPtr folder = options.NeighboringFilesFolder ? options.NeighboringFilesFolder : file->Parent();
    if (how == Neighbors::FromFolder && folder) {
        load.IncludeSubfolders = options.Subfolders;
        return session.LoadStorageItemsFromList({folder}, load);
    }
    if (how != Neighbors::DoNotLoad && options.NeighboringFilesQuery)
        return session.LoadStorageFilesFromQuery(options.NeighboringFilesQuery, load);
    return session.LoadStorageItemsFromList({file}, load);
}

bool LaunchInputsLoader::SelectsCurrentFile() const {
    return workspace.CurrentViewMode() != UIMediaViewModeOption::Single;
}

} // namespace Vistaloom
