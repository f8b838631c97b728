/*
 * Looks a name up in a fixed table of pairs, built at the first call, and wraps the matching icon
 * so that it is tinted when drawn.
 */
#include "Theme/NamedIcons.h"

#include "Theme/Icon.h"

#include <array>

namespace Vistaloom {

QIcon OwnIconNamed(const QString& name) {
    static const std::array<std::pair<const char*, Icon>, 16> own{{
        {"user-home", "house"_icon},
        {"user-desktop", "display"_icon},
        {"folder-documents", "file-earmark-text"_icon},
        {"folder-download", "download"_icon},
        {"folder-music", "music-note-beamed"_icon},
        {"folder-pictures", "images"_icon},
        {"folder-videos", "film"_icon},
        {"drive-harddisk", "hdd"_icon},
        {"folder-remote", "hdd-network"_icon},
        {"computer", "pc-display"_icon},
        {"folder", "folder"_icon},
        {"image-x-generic", "file-earmark-image"_icon},
        {"video-x-generic", "file-earmark-play"_icon},
        {"audio-x-generic", "file-earmark-music"_icon},
        {"text-x-generic", "file-earmark-text"_icon},
        {"unknown", "file-earmark"_icon},
    }};
    // A linear search, so the entries need no order. Names must match whole and in case:
    // "folder-open" does not find "folder", and gives a null icon.
    const auto found = std::ranges::find(own, name, [](const auto& pair) { return QString(pair.first); });
    return found == own.end() ? QIcon() : ToQIcon(found->second);
}

} // namespace Vistaloom
