// Turns SIGTERM, SIGINT and SIGHUP into a signal on the interface thread, so that the program can save and end in
// its own time, and say what it could not save. Each one is handed on, so that a later one can hurry the end; those
// that come before the interface thread has taken the first are handed on with it, as one. One that finds the first
// still untaken after a second ends the process at once, as that thread is then stuck. One object at a time.
//
// The three are blocked in every thread, from the start of main, and one thread of this object takes them in turn:
// two that come at once, as a logout's SIGTERM and SIGHUP do, are never taken side by side.
#pragma once

#include "Platform/File.h"

#include <QObject>

#include <thread>

namespace Vistaloom {

class TerminationSignals : public QObject {
    Q_OBJECT

public:
    /// Blocks the three in this thread and so in every thread that it starts; the first thing that main does. Until a
    /// `TerminationSignals` takes them they wait, and a program that this one starts gets them unblocked.
    static void BlockInEveryThread();

    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void Received();

private:
    void Take();

    FileDescriptor signals;
    FileDescriptor event;
    FileDescriptor stop;
    std::thread taker;
};

} // namespace Vistaloom
