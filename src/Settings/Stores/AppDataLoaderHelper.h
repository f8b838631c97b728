// Reads a JSON data file on the pool, trying again while the failure looks temporary. Interface thread.
#pragma once

#include "Platform/JsonForward.h"
#include "Platform/Task.h"

#include <chrono>
#include <filesystem>

namespace Vistaloom {

enum class AppDataLoaderError { InvalidPath, FileNotFound, JsonParseError, Busy, AccessDenied, Other };

struct AppDataLoaderRetries {
    int MaxTries = 10;
    std::chrono::milliseconds Interval{100};
    /// No wait is begun that would pass this time.
    std::chrono::milliseconds MaxTime{2000};
};

namespace AppDataLoaderHelper {

/// `parse` is called on the pool with the file's content, and throws JsonError if it cannot use it. A busy file is
/// tried until the retries run out, a refused one twice. Gives nothing on success.
Task<std::optional<AppDataLoaderError>> LoadDataFromFileAsync(std::filesystem::path path,
                                                              std::function<void(const Json&)> parse,
                                                              AppDataLoaderRetries retries = {});
/// The same for a `read` that reads the file at the path itself, as it streams, and throws FileError, or JsonError
/// for content that it cannot use.
Task<std::optional<AppDataLoaderError>> ReadDataFileAsync(std::filesystem::path path,
                                                          std::function<void(const std::filesystem::path&)> read,
                                                          AppDataLoaderRetries retries = {});

} // namespace AppDataLoaderHelper

} // namespace Vistaloom
