// The one place where an orientation is set where it stands: the tag of a TIFF structure's first directory, the digit
// of XMP's tiff:Orientation, and both in every block of a JPEG. Each changes only bytes whose length stays, so that a
// turn by the tag moves nothing. Pure functions, any thread.
#pragma once

#include <QByteArray>

#include <cstdint>

namespace Vistaloom {

/// The orientation of a TIFF structure's first directory, set where it stands; false where that has no single SHORT
/// orientation, and then nothing changes.
bool SetTiffOrientation(char* tiff, qsizetype size, std::uint16_t orientation);

/// Every tiff:Orientation of an XMP packet, as an attribute or as an element, set to the digit. True also for a packet
/// without one; false where one is not a single digit, and then nothing changes.
bool PatchXmpOrientation(char* packet, qsizetype size, std::uint16_t orientation);
/// The packet with its orientation set where it has one, or taken out for 0.
QByteArray XmpWithOrientation(QByteArray xmp, int orientation);

/// Every EXIF block's orientation and every XMP packet's set where they stand. True when the first EXIF block, the one
/// that readers take, held one; the others are set either way, so that a writer that adds the tag to the first block
/// finishes the turn.
bool SetJpegOrientation(QByteArray& jpeg, std::uint16_t orientation);

} // namespace Vistaloom
