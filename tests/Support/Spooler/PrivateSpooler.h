// A real print spooler of the test's own: `cupsd -f` with its configuration, socket and spool in a temporary folder,
// and queues on cups-filters' "Generic PDF Printer" that write what they print to files there. While it lives,
// CUPS_SERVER names it, so the test sees these queues and none of the machine's. Make it before anything asks the
// spooler; needs cups-daemon, cups-client and cups-filters.
#pragma once

#include "Support/TemporaryFolder.h"

#include <QProcess>
#include <QString>

namespace Vistaloom::Testing {

class PrivateSpooler {
public:
    /// "Pdf" offers the PPD's own choices; "Photo" also media types (plain and glossy) and three qualities.
    PrivateSpooler();
    ~PrivateSpooler();

    /// The file that a queue prints to.
    std::filesystem::path OutputOf(const QString& queue) const { return folder / ("out-" + queue.toStdString()); }
    /// Waits until the queue has finished every job, and tells whether it did in time.
    [[nodiscard]] bool WaitUntilIdle(const QString& queue) const;
    /// The titles of the queue's jobs, finished ones too, sorted.
    QStringList JobTitles(const QString& queue) const;
    /// A job attribute of the queue's last job, as text: "print-scaling" gives "none". Empty where the spooler does
    /// not report it.
    QString LastJobAttribute(const QString& queue, const char* attribute) const;
    /// The queue refuses new jobs from now on, as `cupsreject` makes it.
    void Reject(const QString& queue) const;

private:
    void AddQueue(const QString& queue, const std::filesystem::path& ppd) const;
    void Administer(const QString& program, const QStringList& arguments) const;
    QString ReadLastJobAttribute(const QString& queue, const char* attribute) const;

    TemporaryFolder folder;
    std::filesystem::path socket;
    QByteArray previousServer;
    QProcess daemon;
};

} // namespace Vistaloom::Testing
