// What the file and folder pickers share.
#pragma once

#include <QStringView>

namespace Vistaloom::FilePickerHelper {

/// Pickers with the same identifier remember one last folder.
inline constexpr QStringView MainFilePickerId = u"MainPicker";
inline constexpr QStringView ColorProfileFilePickerId = u"ColorProfilePicker";

} // namespace Vistaloom::FilePickerHelper
