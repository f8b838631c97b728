#pragma once

namespace Vistaloom {

/// The commands that no key can be bound to.
enum class MenuCommand {};

} // namespace Vistaloom
