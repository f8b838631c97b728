// Turns SIGTERM, SIGINT and SIGHUP into a signal on the interface thread, so that the program can save and end in
// its own time. A second one of the same kind ends the process at once. One object at a time.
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
