// A write-only QIODevice over a file descriptor, for Qt's writers (QPdfWriter among them), which look at the result
// of no write. The first failure is kept and every later write refused, so that a full disk cannot leave a file with
// a piece missing from its middle, and ThrowIfFailed() reports it, with its reason, before the file is committed.
// The descriptor stays its owner's. Used on one thread at a time.
#pragma once

#include "Platform/FileError.h"

#include <QIODevice>

#include <filesystem>
#include <optional>

namespace Vistaloom {

class FileOutputDevice final : public QIODevice {
public:
    /// Opens at once, write-only. `path` names the file in the error.
    FileOutputDevice(int descriptor, std::filesystem::path path);

    bool isSequential() const override { return true; }
    /// Throws the first failed write's FileError, if there was one.
    void ThrowIfFailed() const;

protected:
    qint64 readData(char* data, qint64 size) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    int descriptor;
    std::filesystem::path path;
    std::optional<FileError> failure;
};

} // namespace Vistaloom
