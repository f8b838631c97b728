#include "MediaSources/SystemThumbnailCache.h"

#include "Platform/AppFolders.h"
#include "Platform/File.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <ranges>

namespace Vistaloom::SystemThumbnailCache {

namespace {

struct Flavor {
    const char* Folder;
    int Size;
};

constexpr Flavor flavors[] = {{"normal", 128}, {"large", 256}, {"x-large", 512}, {"xx-large", 1024}};
constexpr std::uint64_t maxThumbnailBytes = 16 << 20;

/// The hash is of the URI's very text, so it has to be escaped exactly as file managers do.
std::string NameFor(const std::filesystem::path& file) {
    const QByteArray uri = "file://" + QByteArray::fromStdString(file.native()).toPercentEncoding("!$&'()*+,/:=@");
    return QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex().toStdString() + ".png";
}

/// The modification time, in seconds, that the file had when the thumbnail was made.
std::optional<std::int64_t> RecordedTime(const QByteArray& png) {
    const QByteArrayView key("tEXtThumb::MTime\0", 17);
    constexpr qsizetype signatureSize = 8, fieldSize = 4;

    // A chunk is its length, its type, its data and a checksum.
    for (qsizetype chunk = signatureSize; png.size() - chunk >= 3 * fieldSize;) {
        const qsizetype length = qFromBigEndian<quint32>(png.constData() + chunk);
        if (length > png.size() - chunk - 3 * fieldSize)
            break;
        const auto typeAndData = QByteArrayView(png).sliced(chunk + fieldSize, fieldSize + length);
        if (typeAndData.startsWith(key)) {
            bool isNumber = false;
            const auto seconds = typeAndData.sliced(key.size()).toByteArray().split('.').first().toLongLong(&isNumber);
            return isNumber ? std::optional<std::int64_t>(seconds) : std::nullopt;
        }
        chunk += length + 3 * fieldSize;
    }
    return std::nullopt;
}

std::optional<MediaInput> FindFirst(const std::filesystem::path& file, std::span<const Flavor> candidates) {
    const auto status = TryGetFileStatus(file);
    if (!status)
        return std::nullopt;

    const auto cache = AppFolders::UserCache() / "thumbnails";
    const auto name = NameFor(file);
    for (const Flavor& flavor : candidates) {
        try {
            auto png = ReadFile(cache / flavor.Folder / name, maxThumbnailBytes);
            if (RecordedTime(png) == status->DateModified.ToTimespec().tv_sec)
                return MediaInput::FromBytes(std::move(png));
        } catch (const FileError&) {
            // Most files have no thumbnail in most sizes.
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<MediaInput> FindCovering(const std::filesystem::path& file, int size) {
    return FindFirst(file, {std::ranges::lower_bound(flavors, size, {}, &Flavor::Size), std::end(flavors)});
}

std::optional<MediaInput> FindLargest(const std::filesystem::path& file) {
    return FindFirst(file, std::vector(std::rbegin(flavors), std::rend(flavors)));
}

} // namespace Vistaloom::SystemThumbnailCache
