// Turns SIGTERM, SIGINT and SIGHUP into a signal on the interface thread, so that the program can save and end in
// its own time, and say what it could not save. Each one is handed on, so that a later one can hurry the end; those
// that come before the interface thread has taken the first are handed on with it, as one. One that finds the first
// still untaken after a second ends the process at once, as that thread is then stuck. One object at a time.
//
// The three are blocked in every thread, from the first line of main, and one thread takes them in turn, from then
// on: two that come at once, as a logout's SIGTERM and SIGHUP do, are never taken side by side. While no object takes
// them, as before the program has begun anything that an end could lose, each ends the process at once, as it would
// unblocked: a start that waits for its data folder or for the program that holds it ends so.
#pragma once

#include "Platform/File.h"

#include <QObject>

namespace Vistaloom {

class TerminationSignals : public QObject {
    Q_OBJECT

public:
    /// The first thing that main does: blocks the three in this thread, and so in every thread that it starts, and
    /// starts the thread that takes them, which ends the process by each that no object takes. A program that this
    /// one starts gets them unblocked.
    static void TakeFromTheStart();
    /// Only blocks them, as a test's process does: one that no object takes waits for the next.
    static void BlockInEveryThread();
    /// Ends the process as `number` would have, had it not been blocked: for an end that a signal began, once it has
    /// saved what it was to save.
    [[noreturn]] static void EndAsBy(int number);

    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    /// `number` is the last of those handed on together.
    void Received(int number);

private:
    FileDescriptor event;
};

} // namespace Vistaloom
