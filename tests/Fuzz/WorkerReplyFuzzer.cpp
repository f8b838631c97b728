// A worker that a file has corrupted may answer anything.
#include "Imaging/Codecs/Worker/Protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Vistaloom::WorkerReply reply;
    Vistaloom::Deserialize(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), reply);
    return 0;
}
