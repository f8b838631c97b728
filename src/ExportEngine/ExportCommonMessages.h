// The texts that the jobs which change files show for a file that cannot be changed.
#pragma once

#include <QString>

namespace Vistaloom::ExportCommonMessages {

inline const QString ReadOnlyFileErrorMessage =
    "The file cannot be changed: the file, its folder or its file system is read-only. To change it, allow writing "
    "to it, or copy it to a folder that you can write to and open it there.";
inline const QString ReadOnlyFileMultipleErrorMessage =
    "One or more files cannot be changed: a file, its folder or its file system is read-only. To change them, allow "
    "writing to them, or copy them to a folder that you can write to and open them there.";

} // namespace Vistaloom::ExportCommonMessages
