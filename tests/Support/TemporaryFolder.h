// A fresh folder that is removed, with all that is in it, when the object goes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Vistaloom::Testing {

class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path / name; }

    /// Writes a file, making the folders in its name, and returns its full path.
    std::filesystem::path Write(const std::filesystem::path& name, std::string_view content = {}) const;
    std::string Read(const std::filesystem::path& name) const;

private:
    std::filesystem::path path;
};

} // namespace Vistaloom::Testing
