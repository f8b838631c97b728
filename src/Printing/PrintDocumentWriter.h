// Writes the pages of a print as one PDF, a page at a time, so that only the page in hand holds pixels. Its units are
// DIPs (a resolution of 96); the page decides how each image is compressed. A PDF file goes through the one commit,
// so that a cancel or a failure leaves the old file; a PDF for the spooler lies in the private temporary folder and
// is removed with the writer, whatever happened. A failed write fails the document. Blocks: it belongs on the pool,
// where one step runs at a time.
#pragma once

#include "Platform/File.h"
#include "Printing/PrintPage.h"

#include <filesystem>
#include <memory>

class QPainter;
class QPdfWriter;

namespace Vistaloom {

class FileCommit;
class FileOutputDevice;

class PrintDocumentWriter {
public:
    /// A PDF file at `file`, or, when that is empty, a temporary one for the spooler. Throws FileError.
    PrintDocumentWriter(const std::filesystem::path& file, const QString& title, bool grey);
    ~PrintDocumentWriter();

    void AddPage(const CustomPrintPage& page);
    /// Ends the document; a PDF file takes its place.
    void Finish();
    /// Where the PDF lies until the writer goes.
    const std::filesystem::path& Path() const { return path; }
    int PageCount() const { return pageCount; }

private:
    std::filesystem::path path;
    bool isTemporary;
    bool grey;
    std::unique_ptr<FileCommit> commit;
    FileDescriptor scratch;
    std::unique_ptr<FileOutputDevice> output;
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<QPainter> painter;
    int pageCount = 0;
};

} // namespace Vistaloom
