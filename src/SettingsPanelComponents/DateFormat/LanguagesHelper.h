// The languages in which dates and times can be written. Any thread.
#pragma once

#include "CoreComponents/OptionComboBox.h"

namespace Vistaloom::LanguagesHelper {

/// "App default", whose tag is empty, and then the languages by their English names.
const Options<QString>& LanguageOptions();

} // namespace Vistaloom::LanguagesHelper
