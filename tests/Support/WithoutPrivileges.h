// Makes permissions count for the superuser too, so that a test can make a file or folder that its program may not
// read: tests may run as root, who reads a folder of mode 000 all the same.
#pragma once

namespace Vistaloom::Testing {

/// While it lives, no thread of the process has a capability in effect: those that it finds, those that they start
/// meanwhile, and so the threads of the pool that an earlier test of the same process started, which would read for the
/// program what it may not. Capabilities belong to each thread, so each is asked in turn. Its end gives them back to
/// every thread, so that the next test may mount a file system again as the process could before.
struct WithoutPrivileges {
    WithoutPrivileges();
    ~WithoutPrivileges();
    WithoutPrivileges(const WithoutPrivileges&) = delete;
    WithoutPrivileges& operator=(const WithoutPrivileges&) = delete;
};

} // namespace Vistaloom::Testing
