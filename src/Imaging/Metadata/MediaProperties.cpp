/*
 * Copies property records through a base reference without slicing them, and spells a
 * four-character code as text.
 */
#include "Imaging/Metadata/MediaProperties.h"

namespace Vistaloom {

std::unique_ptr<ExtraMediaProperties> ExtraMediaProperties::Clone() const {
    return std::make_unique<ExtraMediaProperties>(*this);
}

std::unique_ptr<ExtraMediaProperties> ExtraPhotoProperties::Clone() const {
    return std::make_unique<ExtraPhotoProperties>(*this);
}

std::unique_ptr<ExtraMediaProperties> ExtraVideoProperties::Clone() const {
    return std::make_unique<ExtraVideoProperties>(*this);
}

QString ExtraVideoProperties::GetFourCCString(std::optional<std::uint32_t> code) {
    QString text;
    if (code.value_or(0) != 0) {
        // The lowest byte comes first, so 0x34363248 gives "H264". Bytes of 0x80 and above become
        // question marks; a missing or zero code gives empty text.
        for (int shift = 0; shift < 32; shift += 8) {
            const auto byte = static_cast<char16_t>(*code >> shift & 0xFF);
            text += byte < 0x80 ? byte : u'?';
        }
    }
    return text;
}

} // namespace Vistaloom
