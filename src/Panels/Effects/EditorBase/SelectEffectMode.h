// Whether the effect list is picking effects, one or several, for an operation that waits for them.
#pragma once

namespace Vistaloom {

enum class SelectEffectMode { None = 0, Single = 1, Multiple = 2 };

} // namespace Vistaloom
