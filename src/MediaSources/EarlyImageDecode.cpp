#include "MediaSources/EarlyImageDecode.h"

#include "Imaging/Core/FileTypeHelper.h"
#include "Platform/Pool.h"

namespace Vistaloom::EarlyImageDecode {

namespace {

using Clock = std::chrono::steady_clock;

/// A start that takes longer has been waiting for the user, and the file may have changed meanwhile.
constexpr std::chrono::seconds maxAge{10};

struct Begun {
    std::filesystem::path Path;
    Clock::time_point Time;
    Decode Work;
};

std::optional<Begun> begun;

} // namespace

void Begin(const std::filesystem::path& absolutePath, QSize viewSize) {
    const auto* type = FileTypeHelper::GetFileType(absolutePath.native());
    if (!type || type->FileClass != CustomFileClass::StandardImage)
        return;
    if (begun)
        begun->Work.Cancellation.Cancel();

    const BasicCancellationObject cancellation;
    const DecodeOptions options{.WantedSize = viewSize, .FitWithinWantedSize = true};
    auto result = RunOnPool([absolutePath, options, token = cancellation.Token()]() -> std::optional<PreparedImage> {
        try {
            return PrepareImage(MediaInput::Open(absolutePath), options, token);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    });
    begun = Begun{absolutePath.lexically_normal(), Clock::now(), {std::move(result), cancellation}};
}

std::optional<Decode> Adopt(const std::filesystem::path& path, const DecodeOptions& options) {
    auto early = std::exchange(begun, std::nullopt);
    if (!early)
        return std::nullopt;

    // The size is not compared: a frame that turns out too small is shown at once and then sharpened.
    if (early->Path == path.lexically_normal() && Clock::now() - early->Time < maxAge && options.FrameIndex == 0 &&
        options.Preview != LoadPreviewOption::Only && options.LoadColorProfile)
        return std::move(early->Work);

    early->Work.Cancellation.Cancel();
    return std::nullopt;
}

} // namespace Vistaloom::EarlyImageDecode
