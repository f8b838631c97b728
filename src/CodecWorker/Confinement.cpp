#include "CodecWorker/Confinement.h"

#include "CodecWorker/Owned.h"
#include "Platform/File.h"

#include <array>
#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <libheif/heif.h>
#include <linux/landlock.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Vistaloom {
namespace {

// Landlock

/// The kernel's ruleset attributes as of its sixth version; an older kernel takes them while the fields that it does
/// not know are zero.
struct RulesetAttributes {
    std::uint64_t HandledFileAccess = 0;
    std::uint64_t HandledNetworkAccess = 0;
    std::uint64_t Scoped = 0;
};

int CreateRuleset(const RulesetAttributes* attributes, std::uint32_t flags) {
    return static_cast<int>(
        syscall(SYS_landlock_create_ruleset, attributes, attributes ? sizeof(RulesetAttributes) : 0, flags));
}

/// Every bit of one field that this kernel knows. It refuses a ruleset with a right that it does not know, so asking
/// bit by bit finds every right of its version, also those that are newer than this program.
std::uint64_t KnownBits(std::uint64_t RulesetAttributes::* field) {
    std::uint64_t known = 0;
    for (int bit = 0; bit < 64; ++bit) {
        RulesetAttributes attributes;
        attributes.*field = std::uint64_t{1} << bit;
        if (const FileDescriptor ruleset(CreateRuleset(&attributes, 0)); ruleset)
            known |= attributes.*field;
    }
    return known;
}

constexpr std::uint64_t readOnly = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;

/// The system's own files that the libraries read after the start, none of them the user's: plugins and the libraries
/// that they need, time zones, and the processors that decide how many threads a decoder starts.
constexpr std::array readableFolders{"/usr", "/etc/ld.so.cache", "/sys/devices/system/cpu", "/sys/devices/system/node"};

bool AllowBeneath(int ruleset, const char* folder, std::uint64_t access) {
    const FileDescriptor parent(open(folder, O_PATH | O_CLOEXEC));
    if (!parent)
        return errno == ENOENT;
    // A file takes only the rights that a file has.
    struct stat status{};
    if (fstat(parent.Get(), &status) == 0 && !S_ISDIR(status.st_mode))
        access &= LANDLOCK_ACCESS_FS_READ_FILE;
    const landlock_path_beneath_attr rule{.allowed_access = access, .parent_fd = parent.Get()};
    return syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) == 0;
}

/// Handles every right that the kernel has: no file is opened by its name outside the folders above, no TCP port is
/// bound or connected, no abstract socket reached and no signal sent outside this process.
void RestrictFiles() {
    if (CreateRuleset(nullptr, LANDLOCK_CREATE_RULESET_VERSION) < 1)
        return;
    const RulesetAttributes attributes{.HandledFileAccess = KnownBits(&RulesetAttributes::HandledFileAccess),
                                       .HandledNetworkAccess = KnownBits(&RulesetAttributes::HandledNetworkAccess),
                                       .Scoped = KnownBits(&RulesetAttributes::Scoped)};
    const FileDescriptor ruleset(CreateRuleset(&attributes, 0));
    bool isReady = static_cast<bool>(ruleset);
    for (const char* folder : readableFolders)
        isReady = isReady && AllowBeneath(ruleset.Get(), folder, readOnly);
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
    // A sanitizer's report reads this process's own map of its memory.
    isReady = isReady && AllowBeneath(ruleset.Get(), "/proc/self", readOnly);
#endif
    if (isReady)
        syscall(SYS_landlock_restrict_self, ruleset.Get(), 0);
}

// System calls

/// Refused with EPERM: what would reach beyond the descriptors that the worker holds (new sockets, other processes,
/// other namespaces), and the kernel's rarer interfaces, which a parser never needs and an exploit looks for.
constexpr std::array refusedCalls{
    // Sockets. The one that the program gave carries on, as sending and receiving are left alone.
    SCMP_SYS(socket), SCMP_SYS(socketpair), SCMP_SYS(connect), SCMP_SYS(bind), SCMP_SYS(listen), SCMP_SYS(accept),
    SCMP_SYS(accept4),
    // Processes.
    SCMP_SYS(fork), SCMP_SYS(vfork), SCMP_SYS(execve), SCMP_SYS(execveat), SCMP_SYS(ptrace), SCMP_SYS(process_vm_readv),
    SCMP_SYS(process_vm_writev), SCMP_SYS(pidfd_getfd), SCMP_SYS(kcmp), SCMP_SYS(process_madvise),
    // Namespaces and mounts.
    SCMP_SYS(unshare), SCMP_SYS(setns), SCMP_SYS(mount), SCMP_SYS(umount2), SCMP_SYS(pivot_root), SCMP_SYS(chroot),
    SCMP_SYS(move_mount), SCMP_SYS(open_tree), SCMP_SYS(fsopen), SCMP_SYS(fsconfig), SCMP_SYS(fsmount),
    SCMP_SYS(fspick), SCMP_SYS(mount_setattr), SCMP_SYS(open_by_handle_at), SCMP_SYS(name_to_handle_at),
    // The kernel's rarer interfaces.
    SCMP_SYS(bpf), SCMP_SYS(perf_event_open), SCMP_SYS(userfaultfd), SCMP_SYS(io_uring_setup), SCMP_SYS(io_uring_enter),
    SCMP_SYS(io_uring_register), SCMP_SYS(keyctl), SCMP_SYS(add_key), SCMP_SYS(request_key), SCMP_SYS(fanotify_init),
    SCMP_SYS(init_module), SCMP_SYS(finit_module), SCMP_SYS(delete_module), SCMP_SYS(kexec_load),
    SCMP_SYS(kexec_file_load), SCMP_SYS(reboot), SCMP_SYS(swapon), SCMP_SYS(swapoff), SCMP_SYS(acct),
    SCMP_SYS(quotactl), SCMP_SYS(syslog), SCMP_SYS(iopl), SCMP_SYS(ioperm), SCMP_SYS(modify_ldt), SCMP_SYS(uselib),
    SCMP_SYS(vhangup), SCMP_SYS(personality), SCMP_SYS(mknod), SCMP_SYS(mknodat), SCMP_SYS(settimeofday),
    SCMP_SYS(clock_settime), SCMP_SYS(clock_adjtime), SCMP_SYS(adjtimex), SCMP_SYS(sethostname),
    SCMP_SYS(setdomainname)};

void FilterSystemCalls() {
    const Owned<void, seccomp_release> filter(seccomp_init(SCMP_ACT_ALLOW));
    if (!filter)
        return;
    const auto refuse = [&](int call, int error, auto... conditions) {
        return seccomp_rule_add(filter.get(), SCMP_ACT_ERRNO(error), call, sizeof...(conditions), conditions...) == 0;
    };
    bool isReady = true;
    for (const int call : refusedCalls)
        isReady = isReady && refuse(call, EPERM);
    // A thread may start, a process may not.
    isReady = isReady && refuse(SCMP_SYS(clone), EPERM, SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0));
    // Its flags lie in memory, which a filter cannot read. Told that it is missing, the C library starts threads with
    // the call above.
    isReady = isReady && refuse(SCMP_SYS(clone3), ENOSYS);
    // A thread keeps the cores that the worker was given: x265 would move the threads of its pools to every core of
    // the machine, past those that the program was left to run on. The call is answered as done, so that a library
    // that places its threads (OpenMP's, as the environment asks) still starts them.
    isReady = isReady && refuse(SCMP_SYS(sched_setaffinity), 0);
    // Typing into a terminal that the worker might hold.
    for (const unsigned long request : {TIOCSTI, TIOCLINUX})
        isReady = isReady && refuse(SCMP_SYS(ioctl), EPERM, SCMP_A1(SCMP_CMP_EQ, request));
    if (isReady)
        seccomp_load(filter.get());
}

} // namespace

void Confine() {
    // The decoders that libheif finds in its plugins.
    heif_init(nullptr);
    RestrictFiles();
    FilterSystemCalls();
}

} // namespace Vistaloom
