// What the file and folder pickers share.
#pragma once

#include <QStringView>

namespace Vistaloom::FilePickerHelper {

/// Pickers with the same identifier remember one last folder.
inline constexpr QStringView MainFilePickerId = u"MainPicker";
inline constexpr QStringView ColorProfileFilePickerId = u"ColorProfilePicker";
/// Effect group files and the folders that they are saved into.
inline constexpr QStringView SaveEffectToFilePickerId = u"SaveEffectToFilePicker";

} // namespace Vistaloom::FilePickerHelper
