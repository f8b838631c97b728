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
    /// Ends, if it has not.
    ~SingleInstance() override;

    /// True when a running process has taken the invocation. Otherwise this one is the instance from now on, or, if
    /// the other does not answer, works alone. It needs no application object, so a second start ends at once.
    bool HandOver(const Invocation& invocation);

    /// Begins to take later starts, once there is an application object.
    void Listen();
    /// Takes no more starts, as this one is about to end. The next start waits for the end.
    void Close();
    /// Lets the next start become the instance, once everything that it is to read has been saved. Nothing of this
    /// one is left in the folder.
    void End();

Q_SIGNALS:
    void Invoked(const Vistaloom::Invocation& invocation);

private:
    void Accept();

    FileDescriptor folder;
    FileDescriptor lock;
    FileDescriptor listener;
    std::unique_ptr<QObject> notifier;
};

} // namespace Vistaloom
