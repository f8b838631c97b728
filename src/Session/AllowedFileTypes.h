#pragma once

#include "Imaging/Core/FileTypeHelper.h"

namespace Vistaloom {

/// The types of file that a session lists: all images, and videos when they are enabled. A value, for any thread.
struct AllowedFileTypes {
    bool IsVideoEnabled = false;

    /// Takes a name or a path.
    bool Admits(std::string_view fileName) const {
        const auto* type = FileTypeHelper::GetFileType(fileName);
        return type && (IsVideoEnabled || type->FileClass != CustomFileClass::Video);
    }

    bool operator==(const AllowedFileTypes&) const = default;
};

} // namespace Vistaloom
