// A TIFF's write, page by page: every tag of every directory but the asked keys' own on the page that they went to,
// the pictures' strips and tiles by their bytes; the page's XMP, IPTC and Photoshop resources compared as readers
// take them. Read a piece at a time, so that a large file costs what its pages' data does.
#include "Imaging/Encoders/WriteCheck/WriteCheckParts.h"

namespace Vistaloom::WriteCheck {
namespace {

constexpr std::uint16_t xmpTag = 700;
constexpr std::uint16_t iptcTag = 33723;
constexpr std::uint16_t photoshopTag = 34377;

std::optional<QByteArray> ValueOf(const TiffStructureTags& tags, const QString& page, std::uint16_t tag) {
    const auto found = tags.Tags().find({page, tag});
    return found == tags.Tags().end() ? std::nullopt : std::optional(found->second.Bytes);
}

} // namespace

QString TiffLoss(const MediaInput& before, const MediaInput& after, const Allowed& allowed) {
    OldCopies copies;
    if (const QString loss =
            TiffStructureLoss(before, after, allowed, TiffHome::File, copies, {xmpTag, iptcTag, photoshopTag});
        !loss.isEmpty())
        return Refusal(loss);
    const TiffStructureTags old(before), now(after);
    std::set<QString> pages;
    for (const auto& [name, directory] : old.Directories())
        if (!name.contains(u'.'))
            pages.insert(name);
    const Allowed none;
    for (const QString& page : pages) {
        const Allowed& own = !allowed.Page || page == QStringLiteral("IFD%1").arg(*allowed.Page) ? allowed : none;
        if (const QString loss = XmpLoss(ValueOf(old, page, xmpTag), ValueOf(now, page, xmpTag), own); !loss.isEmpty())
            return Refusal(loss);
        if (const QString loss = IptcLoss(ValueOf(old, page, iptcTag).value_or(QByteArray()),
                                          ValueOf(now, page, iptcTag).value_or(QByteArray()), own, copies);
            !loss.isEmpty())
            return Refusal(loss);
        if (const QString loss = PhotoshopLoss(ValueOf(old, page, photoshopTag).value_or(QByteArray()),
                                               ValueOf(now, page, photoshopTag).value_or(QByteArray()), own, copies);
            !loss.isEmpty())
            return Refusal(loss);
    }
    return OldCopiesLoss(before, after, copies);
}

} // namespace Vistaloom::WriteCheck
