// What the file and folder pickers share.
#pragma once

#include <QStringView>

namespace Vistaloom::FilePickerHelper {

/// Pickers with the same identifier remember one last folder.
inline constexpr QStringView MainFilePickerId = u"MainPicker";

} // namespace Vistaloom::FilePickerHelper
