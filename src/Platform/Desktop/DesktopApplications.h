// The programs that the desktop has for a type of file, from the freedesktop MIME database, the desktop entries of
// the data folders and the mimeapps.list files of the user and the system, and their start with a file. Each reads
// files or starts a process, so they belong on the pool.
#pragma once

#include "Platform/Task.h"

#include <QString>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Vistaloom::DesktopApplications {

struct Application {
    /// The desktop file ID, such as "org.example.Viewer.desktop".
    QString Id;
    QString Name;
    /// A name in the icon theme, or an absolute path; may be empty.
    QString Icon;
    std::filesystem::path Entry;
    /// The entry's Exec line, as written there.
    QString Exec;
    /// Where it starts; empty for the current folder.
    std::filesystem::path WorkingFolder;
    /// Started on the session bus (DBusActivatable), by the Exec line only where the bus does not start it.
    bool IsBusActivated = false;
    bool IsDefault = false;
};

/// Those that open the type of `item`, a file or a folder: the default first, then by name. Programs that are not
/// installed, are hidden or need a terminal are left out.
std::vector<Application> For(const std::filesystem::path& item);

/// The program and its arguments that the Exec line gives for `item`, with its field codes expanded, each value one
/// argument whatever it holds. The item comes last where the line has no place for it. None for a line that breaks
/// the rules of desktop entries.
std::optional<std::vector<std::string>> CommandLineFor(const Application& application,
                                                       const std::filesystem::path& item);

/// A program that was started.
struct Started {
    /// Completes once its process ends, with its exit status, or 128 and the number of the signal that ended it, as a
    /// shell tells them. None where the bus started it, in a process that is not ours.
    std::optional<Task<int>> Ended;
};

/// Starts the program with `item`: one activated on the bus there, else without a shell, in a session of its own.
/// None where it did not start.
std::optional<Started> Start(const Application& application, const std::filesystem::path& item);

} // namespace Vistaloom::DesktopApplications
