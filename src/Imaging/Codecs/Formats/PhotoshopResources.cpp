#include "Imaging/Codecs/Formats/PhotoshopResources.h"

#include "Imaging/Codecs/Formats/Bytes.h"

#include <algorithm>
#include <cmath>

namespace Vistaloom {

std::vector<PhotoshopResource> PhotoshopResourcesOf(QByteArrayView block) {
    std::vector<PhotoshopResource> resources;
    for (qsizetype at = 0; HasSignature(block, static_cast<std::uint64_t>(at), "8BIM");) {
        const auto id = BigEndian<std::uint16_t>(block, at + 4);
        // The name is a Pascal string, padded to an even length with its count.
        const qsizetype nameSize = (ByteAt(block, at + 6) + 2) & ~1;
        if (!HasBytes(block, at + 6 + nameSize, 4))
            break;
        const auto size = BigEndian<std::uint32_t>(block, at + 6 + nameSize);
        const qsizetype dataAt = at + 6 + nameSize + 4;
        if (!HasBytes(block, dataAt, size))
            break;
        const qsizetype end = std::min(block.size(), dataAt + static_cast<qsizetype>((size + 1) & ~1U));
        resources.push_back({id, at, dataAt, static_cast<qsizetype>(size), end});
        at = end;
    }
    return resources;
}

QByteArray WithoutPhotoshopResources(const QByteArray& block, std::initializer_list<std::uint16_t> ids) {
    QByteArray kept = block;
    const std::vector<PhotoshopResource> resources = PhotoshopResourcesOf(block);
    // From the back, so that each record still stands where it was found.
    for (auto resource = resources.rbegin(); resource != resources.rend(); ++resource)
        if (std::ranges::find(ids, resource->Id) != ids.end())
            kept.remove(resource->At, resource->End - resource->At);
    return kept;
}

std::optional<ImageResolution> PhotoshopResolution(QByteArrayView block) {
    for (const PhotoshopResource& resource : PhotoshopResourcesOf(block)) {
        if (resource.Id != PhotoshopResourceId::ResolutionInfo || resource.DataSize < 16)
            continue;
        // Each resolution is a fixed-point number of 16.16 bits, followed by the units it is shown in.
        const double x = BigEndian<std::uint32_t>(block, resource.DataAt) / 65536.0;
        const double y = BigEndian<std::uint32_t>(block, resource.DataAt + 8) / 65536.0;
        if (x > 0 && y > 0 && std::isfinite(x) && std::isfinite(y))
            return ImageResolution{x, y};
    }
    return {};
}

} // namespace Vistaloom
