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

std::optional<AppDataLoaderError> TryOnce(const std::filesystem::path& path,
                                          const std::function<void(const Json&)>& parse) {
    try {
        parse(ParseJson(ReadFile(path)));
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
    if (path.empty())
        co_return AppDataLoaderError::InvalidPath;

    const auto deadline = std::chrono::steady_clock::now() + retries.MaxTime;
    for (int attempt = 1;; ++attempt) {
        const auto error = co_await RunOnPool([path, parse] { return TryOnce(path, parse); });
        const bool mayPass =
            error == AppDataLoaderError::Busy || (error == AppDataLoaderError::AccessDenied && attempt == 1);
        if (!mayPass || attempt >= retries.MaxTries || std::chrono::steady_clock::now() + retries.Interval >= deadline)
            co_return error;
        co_await Delay(retries.Interval);
    }
}

} // namespace Vistaloom::AppDataLoaderHelper
