#include "Platform/FileOutputDevice.h"

#include "Platform/File.h"

namespace Vistaloom {

FileOutputDevice::FileOutputDevice(int descriptor, std::filesystem::path path)
    : descriptor(descriptor), path(std::move(path)) {
    // Opens only the device, over a descriptor that its owner made: for a user's file, the one commit's own file,
    // which the owner commits once ThrowIfFailed() has passed. No file is created or opened here.
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

void FileOutputDevice::ThrowIfFailed() const {
    if (failure)
        throw *failure;
}

qint64 FileOutputDevice::readData(char*, qint64) {
    return -1;
}

qint64 FileOutputDevice::writeData(const char* data, qint64 size) {
    if (failure)
        return -1;
    try {
        WriteAll(descriptor, QByteArrayView(data, size), path);
        return size;
    } catch (const FileError& error) {
        failure = error;
        setErrorString(error.Reason());
        return -1;
    }
}

} // namespace Vistaloom
