// One process serves all windows: a later start hands its arguments to the running one and ends. There is one
// socket for each user and data folder. Interface thread.
#pragma once

#include "Platform/File.h"

#include <QObject>

#include <vector>

namespace Vistaloom {

/// How the program was started.
struct Invocation {
    std::filesystem::path CurrentFolder;
    /// Without the program's name.
    std::vector<std::string> Arguments;

    bool operator==(const Invocation&) const = default;
};

class SingleInstance : public QObject {
    Q_OBJECT

public:
    /// True when a running process has taken the invocation. Otherwise this one is the instance from now on, or, if
    /// the other does not answer, works alone. It needs no application object, so a second start ends at once.
    bool HandOver(const Invocation& invocation);

    /// Begins to take later starts, once there is an application object.
    void Listen();
    /// Lets the next start become the instance, as this one is about to end.
    void Close();

Q_SIGNALS:
    void Invoked(const Vistaloom::Invocation& invocation);

private:
    void Accept();

    FileDescriptor lock;
    FileDescriptor listener;
    std::unique_ptr<QObject> notifier;
};

} // namespace Vistaloom
