/*
 * Reads the chosen colour profile on the pool and keeps the result. UseFile and UseBytes meet in
 * Use, which starts a numbered Load only when the choice differs from the last. Changed is emitted
 * only when a load ends with another profile pointer than the one held.
 */
#include "Workspace/Color/ColorProfileSource.h"

#include "Platform/File.h"
#include "Platform/FileError.h"
#include "Platform/NeverAtOnce.h"
#include "Platform/Pool.h"
#include "Settings/Files/RememberedItems.h"

namespace Vistaloom {

namespace {

constexpr std::uint64_t MaxProfileSize = 64 << 20;

} // namespace

Task<> ColorProfileSource::WhenLoaded() const {
    // Use may replace `load` during the wait, so the loop looks again until the newest one is
    // complete.
    while (!load.IsCompleted())
        co_await load;
}

void ColorProfileSource::UseFile(const RememberedItem& file, const std::filesystem::path& path) {
    Use({.File = file, .Path = path});
}

void ColorProfileSource::UseBytes(const QByteArray& bytes) {
    Use({.Bytes = bytes});
}

void ColorProfileSource::Use(Choice next) {
    const bool isSame = next.Bytes == choice.Bytes && next.Path == choice.Path && next.File.IsSameChoice(choice.File);
    choice = std::move(next);
    if (!isSame)
        load = Load(++choiceCount);
}

Task<> ColorProfileSource::Load(int number) {
    const QByteArray bytes = choice.Bytes;
    const StorageFilePtr file = choice.File.HasValue() ? co_await GetRememberedFile(choice.File) : nullptr;
    ColorProfilePtr loaded;
    if (file || !bytes.isEmpty()) {
        loaded = co_await NeverAtOnce(RunOnPool([file, bytes]() -> ColorProfilePtr {
            try {
                return ColorProfile::LoadFromBuffer(file ? ReadFile(file->Path(), MaxProfileSize) : bytes);
            } catch (const FileError&) {
                return nullptr;
            }
        }));
    }
    // A later choice makes this result stale: once choice 2 has started, load 1 finds choiceCount
    // at 2 and leaves the profile alone.
    if (number == choiceCount && std::exchange(profile, loaded) != loaded)
        Q_EMIT Changed();
}

} // namespace Vistaloom
