// The stream through which TagLib edits the program's copy of a video. TagLib's own file stream writes through stdio
// and drops every failed write, so that a full disk saves a cut-off file as if all were well. This one keeps the
// first failure, writes nothing more once it has one, and Failure() gives it to the caller, who fails the write.
// One thread.
#pragma once

#include "Platform/File.h"

#include <string>

#include <taglib/tiostream.h>

namespace Vistaloom {

class DescriptorTagStream final : public TagLib::IOStream {
public:
    /// Reads and writes the file behind `descriptor`, as far as it was opened for each; see isOpen() and Failure().
    explicit DescriptorTagStream(int descriptor);

    /// The errno value of the first failure to open, read or write; 0 while there is none.
    int Failure() const { return failure; }

    TagLib::FileName name() const override { return link.c_str(); }
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector& data) override;
    void insert(const TagLib::ByteVector& data, unsigned long start = 0, unsigned long replace = 0) override;
    void removeBlock(unsigned long start = 0, unsigned long length = 0) override;
    bool readOnly() const override { return false; }
    bool isOpen() const override { return static_cast<bool>(file); }
    void seek(long offset, Position from = Beginning) override;
    long tell() const override { return position; }
    long length() override;
    void truncate(long length) override;

private:
    std::size_t ReadAt(long offset, char* data, std::size_t size);
    void WriteAt(long offset, const char* data, std::size_t size);
    /// Moves the bytes from `from` to the end of the file so that they start at `to`.
    void MoveTail(long from, long to);

    std::string link;
    FileDescriptor file;
    long position = 0;
    int failure = 0;
};

} // namespace Vistaloom
