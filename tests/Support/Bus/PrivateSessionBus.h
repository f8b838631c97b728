// A real message bus of the test's own, with stand-ins for the desktop's services that answer and record every
// call. Make it before anything connects to the session bus. When it goes, the process is left without a bus, as it
// was before.
#pragma once

#include "Support/TemporaryFolder.h"

#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>

namespace Vistaloom::Testing {

class PrivateSessionBus : public QDBusVirtualObject {
public:
    static QStringList DesktopServices() {
        return {"org.freedesktop.portal.Desktop", "org.freedesktop.FileManager1", "org.freedesktop.ScreenSaver"};
    }
    /// Listens at `socket`, where that is given, as a session's bus started again at its place does.
    explicit PrivateSessionBus(const QStringList& services = DesktopServices(),
                               const std::filesystem::path& socket = {});
    ~PrivateSessionBus() override;

    /// Waits for the next call of that method. The message is invalid if none comes.
    QDBusMessage TakeCall(const QString& method);

    /// The file that an argument of a call has open.
    static std::filesystem::path PathOfDescriptor(const QVariant& argument);

    /// How the portal's requests end: 0 is success, and 1 is the user saying no.
    std::atomic<uint> PortalResponse = 0;
    /// Whether the portal offers its file chooser, and the files that the chooser gives.
    std::atomic<bool> HasFileChooser = true;
    void SetChosenFiles(const std::vector<std::filesystem::path>& files);
    /// Whether the chooser's requests wait for AnswerHeldChooser(), as a user who takes a while over the choice makes
    /// them, rather than end at once.
    std::atomic<bool> HoldsChooser = false;
    /// Ends the oldest request that waits with the files chosen now, as a chooser does whose answer comes late, also
    /// where the request was closed meanwhile. False when none waits.
    bool AnswerHeldChooser();
    /// The requests that were closed (Request.Close), by their object paths.
    QStringList ClosedRequests();
    /// The portal leaves the bus, as one that crashed does.
    void LosePortal();

private:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString&) const override { return {}; }

    TemporaryFolder folder;
    const QByteArray previousAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    QProcess daemon;
    std::mutex mutex;
    QList<QDBusMessage> calls;
    QStringList chosenUris;
    int requests = 0;
    /// Of each request that waits: whom to answer, and its path.
    QList<std::pair<QString, QString>> held;
    QStringList closed;
};

} // namespace Vistaloom::Testing
