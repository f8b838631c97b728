// Makes permissions count for the superuser too, so that a test can make a file or folder that its program may not
// read: tests may run as root, who reads a folder of mode 000 all the same.
#pragma once

namespace Vistaloom::Testing {

/// Drops every capability of every thread of the process, and so of those that they start from now on, for good.
/// Capabilities belong to each thread: the threads of the pool that an earlier test of the same process started, which
/// would read for the program what it may not, drop theirs too.
struct WithoutPrivileges {
    WithoutPrivileges();
};

} // namespace Vistaloom::Testing
