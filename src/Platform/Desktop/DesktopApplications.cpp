#include "Platform/Desktop/DesktopApplications.h"

#include "Platform/Desktop/DesktopKeyFile.h"
#include "Platform/Desktop/SessionBus.h"
#include "Platform/PathText.h"

#include <QMimeDatabase>
#include <QScopeGuard>

#include <algorithm>
#include <map>
#include <set>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Vistaloom::DesktopApplications {
namespace {

namespace fs = std::filesystem;

/// The folders of an XDG variable, or of its default where it is unset; relative ones do not count.
std::vector<fs::path> FoldersOf(const char* variable, const QString& fallback) {
    QString value = qEnvironmentVariable(variable);
    if (value.isEmpty())
        value = fallback;
    std::vector<fs::path> folders;
    for (const QString& folder : value.split(':', Qt::SkipEmptyParts))
        if (fs::path path = PathFromText(folder); path.is_absolute())
            folders.push_back(std::move(path));
    return folders;
}

fs::path Home() {
    return PathFromText(qEnvironmentVariable("HOME"));
}

/// Where desktop entries are, the user's own first.
std::vector<fs::path> ApplicationFolders() {
    std::vector<fs::path> folders = FoldersOf("XDG_DATA_HOME", ToStoredText(Home() / ".local/share"));
    std::ranges::move(FoldersOf("XDG_DATA_DIRS", "/usr/local/share:/usr/share"), std::back_inserter(folders));
    for (fs::path& folder : folders)
        folder /= "applications";
    return folders;
}

/// The mimeapps.list files, the one that counts most first: the user's, the system's, then those beside the entries,
/// each with the current desktop's own before the common one.
std::vector<fs::path> AssociationLists() {
    std::vector<fs::path> folders = FoldersOf("XDG_CONFIG_HOME", ToStoredText(Home() / ".config"));
    std::ranges::move(FoldersOf("XDG_CONFIG_DIRS", "/etc/xdg"), std::back_inserter(folders));
    std::ranges::move(ApplicationFolders(), std::back_inserter(folders));
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").toLower().split(':', Qt::SkipEmptyParts);
    std::vector<fs::path> lists;
    for (const fs::path& folder : folders) {
        for (const QString& desktop : desktops)
            lists.push_back(folder / PathFromText(desktop + "-mimeapps.list"));
        lists.push_back(folder / "mimeapps.list");
    }
    return lists;
}

/// The path of a program as an Exec or TryExec line names it, found on PATH where it has no folder. Empty when it
/// is not there or cannot be run.
fs::path Executable(const QString& program) {
    const fs::path named = PathFromText(program);
    if (named.empty())
        return {};
    if (named.has_parent_path())
        return named.is_absolute() && access(named.c_str(), X_OK) == 0 ? named : fs::path();
    for (const fs::path& folder : FoldersOf("PATH", "/usr/local/bin:/usr/bin:/bin"))
        if (const fs::path candidate = folder / named;
            access(candidate.c_str(), X_OK) == 0 && !fs::is_directory(candidate))
            return candidate;
    return {};
}

/// The words of an Exec line: split at spaces outside double quotes, inside which a backslash keeps the next
/// character. None where a quote is left open.
std::optional<QStringList> WordsOf(const QString& exec) {
    QStringList words;
    QString word;
    bool isInWord = false;
    bool isQuoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (isQuoted) {
            if (c == '"') {
                isQuoted = false;
            } else if (c == '\\' && i + 1 < exec.size()) {
                word += exec[++i];
            } else {
                word += c;
            }
        } else if (c == '"') {
            isQuoted = isInWord = true;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (isInWord)
                words << std::exchange(word, {});
            isInWord = false;
        } else {
            word += c;
            isInWord = true;
        }
    }
    if (isQuoted)
        return std::nullopt;
    if (isInWord)
        words << word;
    return words;
}

struct Entry {
    Application Program;
    QStringList Types;
};

/// The entry, when it is a program that is installed and started without a terminal. One that is left out of the
/// menus (NoDisplay) still opens the types that it names: that is what such an entry is for.
std::optional<Entry> ReadEntry(const fs::path& file, QString id) {
    const QString group = "Desktop Entry";
    const DesktopKeyFile keys = DesktopKeyFile::Read(file);
    if (keys.Value(group, "Type") != "Application" || keys.IsTrue(group, "Hidden") || keys.IsTrue(group, "Terminal"))
        return std::nullopt;
    if (const QString tryExec = keys.Value(group, "TryExec"); !tryExec.isEmpty() && Executable(tryExec).empty())
        return std::nullopt;
    Entry entry{.Program = {.Id = std::move(id),
                            .Name = keys.LocalizedValue(group, "Name"),
                            .Icon = keys.Value(group, "Icon"),
                            .Entry = file,
                            .Exec = keys.Value(group, "Exec"),
                            .WorkingFolder = PathFromText(keys.Value(group, "Path")),
                            .IsBusActivated = keys.IsTrue(group, "DBusActivatable")},
                .Types = keys.List(group, "MimeType")};
    if (entry.Program.Name.isEmpty())
        return std::nullopt;
    // One started on the bus needs no Exec line; where it has one, the line is the way without a bus.
    if (entry.Program.IsBusActivated && entry.Program.Exec.isEmpty())
        return entry;
    const auto words = WordsOf(entry.Program.Exec);
    if (!words || words->isEmpty() || Executable(words->front()).empty())
        return std::nullopt;
    return entry;
}

/// Every usable desktop entry by its ID, from the first of the folders that has the ID.
std::map<QString, Entry> ReadEntries() {
    std::map<QString, Entry> entries;
    std::set<QString> seen;
    for (const fs::path& folder : ApplicationFolders()) {
        std::error_code error;
        // Entries of subfolders have IDs with a '-' for each '/'.
        for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            if (it.depth() > 8)
                it.disable_recursion_pending();
            const fs::path& file = it->path();
            if (file.extension() != ".desktop" || !it->is_regular_file(error))
                continue;
            QString id = ToStoredText(file.lexically_relative(folder)).replace('/', '-');
            if (!seen.insert(id).second)
                continue;
            if (auto entry = ReadEntry(file, id))
                entries.emplace(std::move(id), std::move(*entry));
        }
    }
    return entries;
}

/// Asks the program, on the bus by the name that its ID is, to open the item; the bus starts it where it is not
/// running.
bool StartOnBus(const Application& application, const fs::path& item) {
    QString name = application.Id;
    if (name.endsWith(".desktop"))
        name.chop(QStringLiteral(".desktop").size());
    const QString path = QString('/' + name).replace('.', '/').replace('-', '_');
    return SessionBus::Call({name, path, "org.freedesktop.Application"}, "Open",
                            {QStringList(QString::fromLatin1(ToFileUri(item))), QVariantMap()})
        .has_value();
}

} // namespace

std::vector<Application> For(const fs::path& item) {
    const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(ToStoredText(item));
    // The type itself and its other names first, then those that it is a kind of, but not "any data", for which
    // every editor of bytes would come.
    QStringList types{type.name()};
    types << type.aliases();
    for (const QString& ancestor : type.allAncestors())
        if (ancestor != "application/octet-stream")
            types << ancestor;

    const std::map<QString, Entry> entries = ReadEntries();
    std::vector<QString> chosen;
    std::set<QString> removed;
    const auto add = [&](const QString& id) {
        if (entries.contains(id) && !removed.contains(id) && std::ranges::find(chosen, id) == chosen.end())
            chosen.push_back(id);
    };
    std::vector<std::pair<DesktopKeyFile, std::set<QString>>> lists;
    for (const fs::path& list : AssociationLists()) {
        const DesktopKeyFile& keys = lists.emplace_back(DesktopKeyFile::Read(list), removed).first;
        for (const QString& mimeType : types)
            for (const QString& id : keys.List("Added Associations", mimeType))
                add(id);
        // A removal holds for the lists below this one, and for what the entries say.
        for (const QString& mimeType : types)
            for (const QString& id : keys.List("Removed Associations", mimeType))
                removed.insert(id);
    }
    for (const QString& mimeType : types)
        for (const auto& [id, entry] : entries)
            if (entry.Types.contains(mimeType))
                add(id);
    // The default is that of the type itself in any list before that of a type it is a kind of, and is offered even
    // where neither its entry nor a list names it for the type.
    std::optional<QString> defaultId;
    for (const QString& mimeType : types)
        for (const auto& [keys, removedAbove] : lists)
            for (const QString& id : keys.List("Default Applications", mimeType))
                if (!defaultId && entries.contains(id) && !removedAbove.contains(id))
                    defaultId = id;
    if (defaultId && std::ranges::find(chosen, *defaultId) == chosen.end())
        chosen.push_back(*defaultId);

    std::vector<Application> applications;
    applications.reserve(chosen.size());
    for (const QString& id : chosen)
        applications.push_back(entries.at(id).Program);
    std::ranges::sort(applications, [&](const Application& a, const Application& b) {
        return std::tuple(a.Id != defaultId, a.Name.toLower()) < std::tuple(b.Id != defaultId, b.Name.toLower());
    });
    if (!applications.empty() && applications.front().Id == defaultId)
        applications.front().IsDefault = true;
    return applications;
}

std::optional<std::vector<std::string>> CommandLineFor(const Application& application, const fs::path& item) {
    const auto words = WordsOf(application.Exec);
    if (!words || words->isEmpty())
        return std::nullopt;
    const std::string& path = item.native();
    const std::string uri = ToFileUri(item).toStdString();
    std::vector<std::string> command;
    bool hasItem = false;
    for (const QString& word : *words) {
        // Codes that stand for a whole argument, or for none.
        if (word == "%i") {
            if (!application.Icon.isEmpty())
                command.insert(command.end(), {"--icon", application.Icon.toStdString()});
            continue;
        }
        std::string argument;
        for (qsizetype i = 0; i < word.size(); ++i) {
            if (word[i] != '%') {
                const qsizetype code = word.indexOf('%', i);
                argument += word.sliced(i, (code < 0 ? word.size() : code) - i).toStdString();
                i = code < 0 ? word.size() : code - 1;
                continue;
            }
            if (++i == word.size())
                return std::nullopt;
            switch (word[i].unicode()) {
            case '%': argument += '%'; break;
            case 'f':
            case 'F':
                argument += path;
                hasItem = true;
                break;
            case 'u':
            case 'U':
                argument += uri;
                hasItem = true;
                break;
            case 'c': argument += application.Name.toStdString(); break;
            case 'k': argument += application.Entry.native(); break;
            // Deprecated, and expanded to nothing.
            case 'd':
            case 'D':
            case 'n':
            case 'N':
            case 'v':
            case 'm': break;
            default: return std::nullopt;
            }
        }
        // A word of codes that give nothing is no argument.
        if (!argument.empty() || !word.contains('%'))
            command.push_back(std::move(argument));
    }
    if (command.empty())
        return std::nullopt;
    if (!hasItem)
        command.push_back(path);
    return command;
}

std::optional<Started> Start(const Application& application, const fs::path& item) {
    if (application.IsBusActivated && StartOnBus(application, item))
        return Started{};
    auto command = CommandLineFor(application, item);
    if (!command)
        return std::nullopt;
    const fs::path program = Executable(QString::fromStdString(command->front()));
    if (program.empty())
        return std::nullopt;
    std::vector<char*> arguments;
    for (std::string& argument : *command)
        arguments.push_back(argument.data());
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const auto releaseActions = qScopeGuard([&] { posix_spawn_file_actions_destroy(&actions); });
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    if (!application.WorkingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, application.WorkingFolder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    const auto releaseAttributes = qScopeGuard([&] { posix_spawnattr_destroy(&attributes); });
    // Its own session, which outlives this process, with the signals as a new program has them.
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t process = 0;
    if (posix_spawn(&process, program.c_str(), &actions, &attributes, arguments.data(), environ) != 0)
        return std::nullopt;
    const TaskCompletionSource<int> ended;
    std::thread([process, ended] {
        int status = 0;
        if (TEMP_FAILURE_RETRY(waitpid(process, &status, 0)) != process)
            status = 0; // Not ours to tell, as where another took its end.
        ended.SetResult(WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status));
    }).detach();
    return Started{ended.GetTask()};
}

} // namespace Vistaloom::DesktopApplications
