// Makes permissions count for the superuser too, so that a test can make a file or folder that its program may not
// read: tests may run as root, who reads a folder of mode 000 all the same.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Vistaloom::Testing {

/// Drops every capability of this thread and of those that it starts from now on, for good: it belongs before the
/// test starts a workspace, and so its pool.
struct WithoutPrivileges {
    WithoutPrivileges() {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct none[2]{};
        syscall(SYS_capset, &header, none);
    }
};

} // namespace Vistaloom::Testing
