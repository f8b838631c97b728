// Photoshop's image resources, as a JPEG's APP13 segments and a TIFF's tag 34377 hold them: a run of "8BIM" records,
// each with its id, a name and its data. Damage ends the run.
#pragma once

#include "Imaging/Codecs/ReadProperties.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace Vistaloom {

struct PhotoshopResource {
    std::uint16_t Id = 0;
    qsizetype At = 0; ///< Where its record starts.
    qsizetype DataAt = 0;
    qsizetype DataSize = 0;
    qsizetype End = 0; ///< After its data and the pad byte that keeps the next record even.
};

namespace PhotoshopResourceId {
constexpr std::uint16_t ResolutionInfo = 0x03ED, IptcRecords = 0x0404, IptcDigest = 0x0425;
/// The thumbnail of Photoshop 4, whose colours are stored as BGR, and the one of later versions.
constexpr std::uint16_t OldThumbnail = 0x0409, Thumbnail = 0x040C;
} // namespace PhotoshopResourceId

std::vector<PhotoshopResource> PhotoshopResourcesOf(QByteArrayView block);

/// The block without the records of these ids; every other byte as it was.
QByteArray WithoutPhotoshopResources(const QByteArray& block, std::initializer_list<std::uint16_t> ids);

/// What the ResolutionInfo record says, which is in dots per inch whatever unit it is shown in.
std::optional<ImageResolution> PhotoshopResolution(QByteArrayView block);

} // namespace Vistaloom
