// Turns SIGTERM, SIGINT and SIGHUP into a signal on the interface thread, so that the program can save and end in
// its own time, and say what it could not save. Each one is handed on, so that a later one can hurry the end; those
// that come before the interface thread has taken the first are handed on with it, as one. One that finds the first
// still untaken after a second ends the process at once, as that thread is then stuck. One object at a time.
#pragma once

#include "Platform/File.h"

#include <QObject>

namespace Vistaloom {

class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void Received();

private:
    FileDescriptor event;
};

} // namespace Vistaloom
