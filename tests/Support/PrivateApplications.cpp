#include "Support/PrivateApplications.h"

#include "Support/Wait.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Vistaloom::Testing {

namespace fs = std::filesystem;

namespace {

/// A data folder that holds nothing but the machine's MIME database, and lasts as long as the process: the process's
/// database goes on reading the folders that it found for a few seconds after they change, and a test's own folder
/// would be gone by then, leaving the next test without the names of the types.
const fs::path& MachineMime() {
    static const TemporaryFolder folder;
    static const bool isLinked = (fs::create_symlink("/usr/share/mime", folder / "mime"), true);
    (void)isLinked;
    return folder.Path();
}

} // namespace

PrivateApplications::PrivateApplications() {
    fs::create_directories(Folder / "data/applications");
    fs::create_directories(Folder / "more/applications");
    fs::create_directories(Folder / "config");
    for (const auto& [variable, value] :
         {std::pair{"XDG_DATA_DIRS",
                    (Folder / "data").native() + ":" + (Folder / "more").native() + ":" + MachineMime().native()},
          {"XDG_CONFIG_DIRS", (Folder / "config").native()}}) {
        previous.emplace_back(variable, qgetenv(variable));
        qputenv(variable, QByteArray::fromStdString(value));
    }
}

PrivateApplications::~PrivateApplications() {
    for (const auto& [variable, value] : previous)
        value.isNull() ? qunsetenv(variable) : qputenv(variable, value);
}

fs::path PrivateApplications::AddEntry(const std::string& id, const std::string& name, const std::string& mimeTypes,
                                       const std::string& exec, const std::string& extra) const {
    return Folder.Write("data/applications/" + id, "[Desktop Entry]\nType=Application\nName=" + name +
                                                       "\nMimeType=" + mimeTypes + "\nExec=" + exec + "\n" + extra);
}

fs::path PrivateApplications::AddRecorder(const std::string& name) const {
    const fs::path recorder =
        Folder.Write("bin/" + name, "#!/bin/sh\nfor argument; do printf '%s\\n' \"$argument\"; done >\"$0.part\"\n"
                                    "pwd >>\"$0.part\"\nmv \"$0.part\" \"$0.args\"\n");
    fs::permissions(recorder, fs::perms::owner_all);
    return recorder;
}

std::vector<std::string> PrivateApplications::RecordedArguments(const fs::path& recorder) const {
    fs::path record = recorder;
    record += ".args";
    if (!WaitUntil([&] { return fs::exists(record); }))
        return {};
    std::ifstream file(record);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    fs::remove(record);
    return lines;
}

void PrivateApplications::SetAssociations(const std::string& content) const {
    Folder.Write("config/mimeapps.list", content);
}

} // namespace Vistaloom::Testing
