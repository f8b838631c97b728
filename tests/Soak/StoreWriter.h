// The other process of the test that kills: it does nothing but change what the program stores.
#pragma once

#include <filesystem>

namespace Vistaloom::Testing {

inline constexpr char StoreWriterOption[] = "--rewrite-stores";

/// Keeps remembering other files of `folder`, and prints a line each time that they have been saved.
[[noreturn]] void RewriteStoresUntilKilled(const std::filesystem::path& folder);

} // namespace Vistaloom::Testing
