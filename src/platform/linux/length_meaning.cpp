// Whether a file's length tells its content, on Linux: by the file system
// the kernel names for it (fstatfs). The kernel's own file systems make
// their files' text when they are read, and tell a length that says nothing
// of it: /proc's files tell 0, /sys's a page, and those mounted under them
// (the control groups, the debugging and tracing files, the security
// modules' files...) alike. Every other file system, a disk's, tmpfs, a
// network's or FUSE's, tells the length its bytes have. Should fstatfs fail,
// the length is taken to tell the content, so that a file is never spared
// the checks of its read by a failure.
#include "platform/input_file.h"

#include <algorithm>
#include <iterator>
#include <linux/magic.h>
#include <sys/vfs.h>

namespace {

// Those that <linux/magic.h> leaves to the kernel's own sources.
constexpr unsigned long configfs_magic = 0x62656570;
constexpr unsigned long fusectl_magic = 0x65735543;

// The kernel's file systems whose files are made as they are read.
constexpr unsigned long made_as_read[] = {
    PROC_SUPER_MAGIC, SYSFS_MAGIC,    CGROUP_SUPER_MAGIC,   CGROUP2_SUPER_MAGIC,
    DEBUGFS_MAGIC,    TRACEFS_MAGIC,  configfs_magic,       SECURITYFS_MAGIC,
    BPF_FS_MAGIC,     PSTOREFS_MAGIC, EFIVARFS_MAGIC,       SELINUX_MAGIC,
    SMACK_MAGIC,      BINFMTFS_MAGIC, RDTGROUP_SUPER_MAGIC, fusectl_magic,
};

} // namespace

bool length_tells_content(input_file file) noexcept
{
    struct statfs facts {};
    if (::fstatfs(static_cast<int>(file.handle), &facts) != 0) return true;
    // f_type is signed on some systems and the magic numbers fill 32 bits.
    const auto kind = static_cast<unsigned long>(static_cast<unsigned int>(facts.f_type));
    return std::find(std::begin(made_as_read), std::end(made_as_read), kind) ==
           std::end(made_as_read);
}
