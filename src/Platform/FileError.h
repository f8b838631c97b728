// What every file operation throws.
#pragma once

#include <QString>

#include <cerrno>
#include <filesystem>
#include <stdexcept>

namespace Vistaloom {

enum class FileErrorKind { NotFound, AccessDenied, Busy, AlreadyExists, DiskFull, NotRegularFile, TooLarge, Other };

class FileError : public std::runtime_error {
public:
    /// The code for a pipe, a socket or a device, for which the system has none of its own.
    static constexpr int NotRegularFileCode = EMEDIUMTYPE;

    /// `code` is an errno value.
    FileError(int code, std::filesystem::path path);

    int Code() const { return code; }
    FileErrorKind Kind() const;
    const std::filesystem::path& Path() const { return path; }
    /// The reason alone, for people: "Permission denied". what() also names the path.
    QString Reason() const;
    /// The reason as a sentence, in the program's own words where it has them: "The file or folder could not be
    /// found."
    QString Sentence() const;

private:
    int code;
    std::filesystem::path path;
};

namespace ErrorHelper {
/// Whether an errno value says that trying again shortly may work.
bool IsFileInUseError(int code);
} // namespace ErrorHelper

} // namespace Vistaloom
