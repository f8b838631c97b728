// A watch on the interface thread's use of the disk: from its start until it goes, each file-system call that that
// thread makes on a path within the watched folders (listing, opening, looking at, making, renaming or removing a
// file, or flushing one to its disk) and each look-up of a user by name fails the test, with the call, the path and
// where it came from. The calls are caught where they leave the program for the C library, so Qt's and the standard
// library's are caught as well as the program's own. Paths outside the folders (fonts, icons, the type database) are
// left alone.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Vistaloom::Testing {

class InterfaceThreadDisk {
public:
    /// Watches the thread that makes it, which is the interface thread.
    explicit InterfaceThreadDisk(std::vector<std::filesystem::path> folders);
    /// Fails the test for each call that it saw.
    ~InterfaceThreadDisk();
    InterfaceThreadDisk(const InterfaceThreadDisk&) = delete;
    InterfaceThreadDisk& operator=(const InterfaceThreadDisk&) = delete;

    /// The calls seen so far, each with where it came from; they are then forgotten.
    std::vector<std::string> Take();

    /// The test's own work on the disk, on the interface thread, while it lives.
    class Aside {
    public:
        Aside();
        ~Aside();
        Aside(const Aside&) = delete;
        Aside& operator=(const Aside&) = delete;
    };
};

} // namespace Vistaloom::Testing
