// The worker's metadata editors, on whatever a file holds: each either rewrites it whole or refuses it.
#include "CodecWorker/MetadataWrite.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Vistaloom;
    static const WorkerMetadataWriteRequest request = [] {
        WorkerMetadataWriteRequest edits;
        edits.Set.emplace("System.Title", QString("Quay"));
        edits.Set.emplace("System.Photo.Orientation", std::uint16_t{6});
        edits.Set.emplace("System.GPS.LatitudeDecimal", 47.5);
        edits.Remove << QStringLiteral("System.Keywords") << QStringLiteral("/ifd/gps");
        return edits;
    }();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const std::uint32_t frame : {0U, 1U}) {
        try {
            WriteMetadataInWorker(request, frame, MediaInput::FromBytes(bytes));
        } catch (const std::exception&) {
            // Refused, as damaged input should be; the worker answers it as damage.
        }
    }
    return 0;
}
