#include "Printing/PrintDocumentWriter.h"

#include "Platform/AppFolders.h"
#include "Platform/FileCommit.h"
#include "Platform/FileError.h"
#include "Platform/FileOutputDevice.h"
#include "Platform/Guid.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <fcntl.h>
#include <unistd.h>

namespace Vistaloom {

namespace {

QPageLayout LayoutFor(const CustomPrintPage& page) {
    // Exactly the page, in the orientation laid out; the spooler turns a landscape page onto its paper.
    const QSizeF inches(page.PageSize.Width / 96.0, page.PageSize.Height / 96.0);
    return {QPageSize(inches, QPageSize::Inch, QString(), QPageSize::ExactMatch), QPageLayout::Portrait, QMarginsF(),
            QPageLayout::Point};
}

} // namespace

PrintDocumentWriter::PrintDocumentWriter(const std::filesystem::path& file, const QString& title, bool grey)
    : isTemporary(file.empty()), grey(grey) {
    int descriptor = -1;
    if (isTemporary) {
        // A PDF for the spooler is no user's file, store or export: a scratch file of ours, under a new name in the
        // program's private temporary folder, created and never opened over anything, handed to the spooler and
        // removed when this writer goes. Committing it would only add syncs and a rename to a file that lives for
        // the length of one print; a kill leaves a stray file in that folder, whose files may go at the next start.
        CreatePrivateFolder(AppFolders::Temporary());
        path = AppFolders::Temporary() / ("print-" + Guid::NewGuid().ToString().toStdString() + ".pdf");
        // Not through the commit, for the reasons above: a private scratch file that no one else's file stands for.
        scratch = FileDescriptor(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!scratch)
            throw FileError(errno, path);
        descriptor = scratch.Get();
    } else {
        path = file;
        // The user's PDF goes through the one commit: this writes into the commit's own file beside the target, which
        // the commit puts in place only once the document is finished, so a failure or a kill leaves any old one whole.
        commit = std::make_unique<FileCommit>(file, NameCollisionOption::ReplaceExisting);
        descriptor = commit->Descriptor();
    }
    output = std::make_unique<FileOutputDevice>(descriptor, path);
    writer = std::make_unique<QPdfWriter>(output.get());
    writer->setResolution(96);
    writer->setTitle(title);
    writer->setCreator(QStringLiteral("Vistaloom"));
}

PrintDocumentWriter::~PrintDocumentWriter() {
    if (painter && painter->isActive())
        painter->end();
    painter.reset();
    writer.reset();
    output.reset();
    commit.reset();
    if (isTemporary) {
        scratch = {};
        // Only the scratch PDF made above; a user's file is never removed here.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
}

void PrintDocumentWriter::AddPage(const CustomPrintPage& page) {
    writer->setPageLayout(LayoutFor(page));
    if (!painter) {
        painter = std::make_unique<QPainter>();
        if (!painter->begin(writer.get()))
            throw FileError(EIO, path);
    } else if (!writer->newPage()) {
        throw FileError(EIO, path);
    }
    PaintPrintPage(*painter, page, grey);
    // A full disk ends the print here rather than after every page has been rendered for nothing.
    output->ThrowIfFailed();
    ++pageCount;
}

void PrintDocumentWriter::Finish() {
    if (painter)
        painter->end();
    painter.reset();
    writer.reset();
    // The PDF writer looks at no write's result: the device has kept the first failure.
    output->ThrowIfFailed();
    output->close();
    if (commit)
        commit->Commit();
    // A network file system may report a failed write as late as the close; the spooler reads the file by its name.
    if (scratch && close(scratch.Release()) != 0 && errno != EINTR)
        throw FileError(errno, path);
}

} // namespace Vistaloom
