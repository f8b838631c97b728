/*
 * Makes a uniquely named folder, keeps files below it, and deletes the tree in the destructor.
 */
#include "Support/TemporaryFolder.h"

#include <cstdlib>
#include <fstream>

namespace Vistaloom::Testing {

TemporaryFolder::TemporaryFolder() {
    std::string name = std::filesystem::canonical(std::filesystem::temp_directory_path()) / "vistaloom-XXXXXX";
    // mkdtemp replaces the X's in place, so `name` then holds the real path.
    if (!mkdtemp(name.data()))
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path = name;
}

TemporaryFolder::~TemporaryFolder() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::filesystem::path TemporaryFolder::Write(const std::filesystem::path& name, std::string_view content) const {
    const auto file = path / name;
    std::filesystem::create_directories(file.parent_path());
    // The unnamed stream closes with this statement, so the content is written out before the path
    // is returned.
    std::ofstream(file, std::ios::binary) << content;
    return file;
}

std::string TemporaryFolder::Read(const std::filesystem::path& name) const {
    std::ifstream stream(path / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

} // namespace Vistaloom::Testing
