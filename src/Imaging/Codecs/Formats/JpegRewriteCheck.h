// The check that every metadata write of a JPEG passes before the new file takes the place of the old one: both are
// walked here, in the program, apart from the worker that wrote them, and compared segment by segment and tag by tag.
// Only what the asked keys hold may differ. Any thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <set>
#include <string>

namespace Vistaloom {

/// What the rewrite `after` of `before` changes beside the `keys` that were asked, in words for the user; empty when
/// nothing does. Each segment but the first EXIF block, the first XMP packet and Photoshop's resources must stand as it
/// was, in its order, and so must the coded picture; in the EXIF block, every directory's tags but the keys' own, the
/// maker note's bytes and place, and the thumbnail with its strips. With `isThumbnailNew`, the thumbnail was asked
/// for anew: its directory may change. Where `before` has no EXIF block, the one made holds what a block must as well
/// (the resolution, the chroma's positioning, the EXIF version and colour space, the picture's size).
QString WhatJpegRewriteLoses(const QByteArray& before, const QByteArray& after,
                             const std::set<std::string, std::less<>>& keys, bool isThumbnailNew = false);

} // namespace Vistaloom
