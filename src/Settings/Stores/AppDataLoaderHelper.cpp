/*
 * Runs a reader on the pool and turns its exceptions into error values, so that the retry loop can
 * decide by value whether another attempt is worthwhile. LoadDataFromFileAsync wraps reading and
 * parsing into such a reader and hands it to ReadDataFileAsync, which holds the loop. Each attempt
 * goes through TryOnce.
 */
#include "Settings/Stores/AppDataLoaderHelper.h"

#include "Platform/Delay.h"
#include "Platform/File.h"
#include "Platform/Json.h"
#include "Platform/Pool.h"

namespace Vistaloom::AppDataLoaderHelper {

namespace {

AppDataLoaderError Classify(const FileError& error) {
    switch (error.Kind()) {
    case FileErrorKind::NotFound:
    case FileErrorKind::NotRegularFile: return AppDataLoaderError::FileNotFound;
    case FileErrorKind::Busy: return AppDataLoaderError::Busy;
    case FileErrorKind::AccessDenied: return AppDataLoaderError::AccessDenied;
    default: return AppDataLoaderError::Other;
    }
}

// Gives nothing on success. Exceptions of types not listed here pass through to whoever awaits the
// task.
std::optional<AppDataLoaderError> TryOnce(const std::filesystem::path& path,
                                          const std::function<void(const std::filesystem::path&)>& read) {
    try {
        read(path);
        return std::nullopt;
    } catch (const FileError& error) {
        return Classify(error);
    } catch (const JsonError&) {
        return AppDataLoaderError::JsonParseError;
    } catch (const Json::exception&) {
        return AppDataLoaderError::JsonParseError;
    } catch (const std::bad_alloc&) {
        return AppDataLoaderError::Other;
    }
}

} // namespace

Task<std::optional<AppDataLoaderError>> LoadDataFromFileAsync(std::filesystem::path path,
                                                              std::function<void(const Json&)> parse,
                                                              AppDataLoaderRetries retries) {
    return ReadDataFileAsync(
        std::move(path),
        [parse = std::move(parse)](const std::filesystem::path& file) { parse(ParseJson(ReadFile(file))); }, retries);
}

// The reader may be called again after it failed partway, so it must start afresh each time and
// not build on what an earlier attempt left.
Task<std::optional<AppDataLoaderError>> ReadDataFileAsync(std::filesystem::path path,
                                                          std::function<void(const std::filesystem::path&)> read,
                                                          AppDataLoaderRetries retries) {
    if (path.empty())
        co_return AppDataLoaderError::InvalidPath;

    // Set before the first attempt, so the time spent reading counts too. With the default
    // retries, ten quick failures mean nine waits, about 900 ms in all.
    const auto deadline = std::chrono::steady_clock::now() + retries.MaxTime;
    for (int attempt = 1;; ++attempt) {
        const auto error = co_await RunOnPool([path, read] { return TryOnce(path, read); });
        // Success holds no error and equals neither value, so it ends the loop as well. A refusal
        // is retried only if it came at the first attempt: busy and then refused ends at the
        // second.
        const bool mayPass =
            error == AppDataLoaderError::Busy || (error == AppDataLoaderError::AccessDenied && attempt == 1);
        if (!mayPass || attempt >= retries.MaxTries || std::chrono::steady_clock::now() + retries.Interval >= deadline)
            co_return error;
        co_await Delay(retries.Interval);
    }
}

} // namespace Vistaloom::AppDataLoaderHelper
