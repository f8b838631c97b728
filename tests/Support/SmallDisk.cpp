/*
 * Mounts a tmpfs of limited size over a temporary folder, and lets isMounted keep the remount and
 * the unmount from touching a folder where that failed.
 */
#include "Support/SmallDisk.h"

#include <fstream>
#include <string>

#include <sys/mount.h>

namespace Vistaloom::Testing {

SmallDisk::SmallDisk(std::size_t bytes) {
    const std::string options = "size=" + std::to_string(bytes);
    isMounted = mount("tmpfs", folder.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

void SmallDisk::Fill() const {
    std::ofstream filler(folder / "filler", std::ios::binary);
    const std::string block(4096, '\0');
    // The flush hands each block to the system at once, so a full disk fails the stream here and
    // ends the loop.
    while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
    }
}

void SmallDisk::MakeReadOnly() const {
    if (isMounted)
        mount(nullptr, folder.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr);
}

SmallDisk::~SmallDisk() {
    if (isMounted)
        umount2(folder.Path().c_str(), MNT_DETACH);
}

} // namespace Vistaloom::Testing
