// Desktop entries and default programs of the test's own, in place of the machine's: the system's data folders, "data"
// and then "more" in Folder, and its configuration folder, "config", are private while it lives, with the machine's
// MIME database still in them. The user's own are those of PrivateDesktop. Interface thread.
#pragma once

#include "Support/TemporaryFolder.h"

#include <QByteArray>

namespace Vistaloom::Testing {

class PrivateApplications {
public:
    PrivateApplications();
    ~PrivateApplications();
    PrivateApplications(const PrivateApplications&) = delete;
    PrivateApplications& operator=(const PrivateApplications&) = delete;

    /// Writes `id` into the first applications folder: a program named `name` for `mimeTypes` (as the MimeType key has
    /// them) that starts `exec`, with `extra` lines after those.
    std::filesystem::path AddEntry(const std::string& id, const std::string& name, const std::string& mimeTypes,
                                   const std::string& exec, const std::string& extra = {}) const;
    /// A program that writes each of its arguments, one a line, to its path + ".args", then the folder it started in.
    std::filesystem::path AddRecorder(const std::string& name) const;
    /// What the recorder wrote, once it has been started; empty if it was not.
    std::vector<std::string> RecordedArguments(const std::filesystem::path& recorder) const;
    /// Writes the system's mimeapps.list.
    void SetAssociations(const std::string& content) const;

    const TemporaryFolder Folder;

private:
    std::vector<std::pair<const char*, QByteArray>> previous;
};

} // namespace Vistaloom::Testing
