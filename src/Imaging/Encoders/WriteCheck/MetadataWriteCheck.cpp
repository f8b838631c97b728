/*
 * Tells from the leading bytes what kind of file was rewritten, refuses a rewrite that became
 * another kind, and hands both files to the loss check of their format. What the asked keys permit
 * is worked out once, before the format is chosen, and the format's answer goes back unchanged.
 */
#include "Imaging/Encoders/WriteCheck/MetadataWriteCheck.h"

#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Encoders/WriteCheck/WriteCheckParts.h"

namespace Vistaloom {
namespace {

enum class Kind { Other, Jpeg, Png, Gif, Tiff, Heif };

// Goes by content alone. The twelve bytes cover every signature tested here, and whatever matches
// none is Other.
Kind KindOf(const MediaInput& input) {
    const QByteArray head = input.Read(0, 12);
    if (head.startsWith("\xFF\xD8\xFF"))
        return Kind::Jpeg;
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return Kind::Png;
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return Kind::Gif;
    // The explicit lengths matter: as plain literals the first two would end at their zero byte,
    // and "MM" alone would pass for a TIFF.
    if (head.startsWith(QByteArrayView("II*\0", 4)) || head.startsWith(QByteArrayView("MM\0*", 4)) ||
        head.startsWith(QByteArrayView("II\xBC\x01", 4)))
        return Kind::Tiff;
    if (HasSignature(head, 4, "ftyp"))
        return Kind::Heif;
    return Kind::Other;
}

// Each name carries its article, since it is set into the middle of a sentence.
QString NameOf(Kind kind) {
    switch (kind) {
    case Kind::Jpeg: return QStringLiteral("a JPEG");
    case Kind::Png: return QStringLiteral("a PNG");
    case Kind::Gif: return QStringLiteral("a GIF");
    case Kind::Tiff: return QStringLiteral("a TIFF");
    case Kind::Heif: return QStringLiteral("a HEIF file");
    case Kind::Other: break;
    }
    return QStringLiteral("a picture");
}

} // namespace

QString WhatMetadataWriteLoses(const MediaInput& before, const MediaInput& after, const MetadataWriteAsked& asked) {
    const Kind kind = KindOf(before);
    // The format checks can rely on both files having the same signature. Two files of kind Other
    // pass here and are refused at the end.
    if (KindOf(after) != kind)
        return QStringLiteral("The change was not saved: the new file would no longer have been %1. The file is as "
                              "it was.")
            .arg(NameOf(kind));
    const WriteCheck::Allowed allowed = WriteCheck::AllowedBy(asked);
    switch (kind) {
    case Kind::Jpeg: return WriteCheck::JpegLoss(before, after, allowed);
    case Kind::Png: return WriteCheck::PngLoss(before, after, allowed);
    case Kind::Gif: return WriteCheck::GifLoss(before, after, allowed);
    case Kind::Tiff: return WriteCheck::TiffLoss(before, after, allowed);
    case Kind::Heif: return WriteCheck::HeifLoss(before, after, allowed);
    case Kind::Other: break;
    }
    // A format that the program writes no metadata into cannot have been written.
    return QStringLiteral("The change was not saved: the program does not write metadata into this kind of file. The "
                          "file is as it was.");
}

QString WhatMetadataWriteLoses(const QByteArray& before, const QByteArray& after, const MetadataWriteAsked& asked) {
    return WhatMetadataWriteLoses(MediaInput::FromBytes(before), MediaInput::FromBytes(after), asked);
}

} // namespace Vistaloom
