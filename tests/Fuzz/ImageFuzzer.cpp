// Everything that reads a file in the program's own process: telling the format, the headers of JPEG, PNG, GIF and
// WebP, EXIF and XMP dates, frame composition, and the whole of BMP, ICO, CUR and DDS.
#include "Imaging/Codecs/Formats/Formats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Vistaloom;
    const auto input =
        MediaInput::FromBytes(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    try {
        const auto decoder = OpenInProcess(input, GetImageContainerFormat(input), {});
        if (!decoder)
            return 0;
        const std::uint32_t last = std::min(decoder->Info({}).FrameCount - 1, 3U);
        // Large pictures are slow and find nothing new.
        for (std::uint32_t index = 0; index <= last; ++index) {
            for (const bool composed : {true, false}) {
                const QSize frame = decoder->Header(index, composed, {}).Size;
                if (std::int64_t{frame.width()} * frame.height() > 1 << 16)
                    return 0;
            }
        }
        decoder->BasicProperties(0, {});
        decoder->Decode({.FrameIndex = last, .WantedSize = {4, 4}, .AllowHighPrecision = false}, {});
        decoder->Decode({}, {});
    } catch (const MediaLoadError&) {
        return 0;
    }
    return 0;
}
