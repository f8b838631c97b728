// The spaces in which the colour picker's numbers are meant, for the picker and for the view models that feed it.
#pragma once

namespace Vistaloom {

enum class CustomColorPickerColorSpace { Srgb = 0, ScRgb = 1 };

} // namespace Vistaloom
