/*
 * Runs a dbus-daemon for the test, points the process at it through the environment and joins it
 * over a connection of its own that owns the names of the services. Calls to them arrive in
 * handleMessage, which records and answers them, and the test reads the records with TakeCall and
 * ClosedRequests. The mutex guards what both sides touch: the calls, the chosen files and the held
 * and closed requests.
 */
#include "Support/Bus/PrivateSessionBus.h"

#include "Platform/PathText.h"
#include "Support/Wait.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>

#include <csignal>

#include <sys/prctl.h>

namespace Vistaloom::Testing {

namespace {
const QString connectionName = "services";
const QString requestPaths = "/org/freedesktop/portal/desktop/request/";
} // namespace

PrivateSessionBus::PrivateSessionBus(const QStringList& services, const std::filesystem::path& socket) {
    // With only a folder given, the daemon picks the name of its socket itself, so the address has
    // to be read from its output below.
    const std::string place = socket.empty() ? "unix:dir=" + folder.Path().native() : "unix:path=" + socket.native();
    // No service folders, so that the machine's real services are never started.
    const auto configuration = folder.Write("bus.conf", "<busconfig><listen>" + place + R"(</listen>
        <policy context="default"><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/></policy>
        </busconfig>)");
    // The tests' process blocks the signals that the program takes, and a child would inherit that.
    daemon.setChildProcessModifier([] {
        // The kernel kills the daemon when its parent dies, so a crashed test, whose destructor
        // never runs, leaves no daemon behind.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        sigset_t none;
        sigemptyset(&none);
        pthread_sigmask(SIG_SETMASK, &none, nullptr);
    });
    daemon.start("dbus-daemon", {"--nofork", "--print-address", QString("--config-file=") + configuration.c_str()});
    if (!daemon.waitForReadyRead())
        throw std::runtime_error("dbus-daemon did not start.");
    const QByteArray address = daemon.readLine().trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    auto connection = QDBusConnection::connectToBus(address, connectionName);
    // SubPath sends the calls for all paths below /org to handleMessage. The object is registered
    // before the names, so whoever sees a service appear also finds it answering.
    connection.registerVirtualObject("/org", this, QDBusConnection::SubPath);
    for (const QString& service : services)
        connection.registerService(service);
}

PrivateSessionBus::~PrivateSessionBus() {
    // The connection holds a pointer to this object, so the object is taken off it before anything
    // is torn down.
    QDBusConnection(connectionName).unregisterObject("/org", QDBusConnection::UnregisterTree);
    QDBusConnection::disconnectFromBus(connectionName);
    daemon.kill();
    daemon.waitForFinished();
    qputenv("DBUS_SESSION_BUS_ADDRESS", previousAddress);
}

QDBusMessage PrivateSessionBus::TakeCall(const QString& method) {
    QDBusMessage taken;
    std::ignore = WaitUntil([&] {
        const std::scoped_lock lock(mutex);
        // Takes the oldest call of that method out of the list, so asking again waits for a
        // further one. Calls of other methods stay and can be taken in any order.
        const auto call = std::ranges::find(calls, method, &QDBusMessage::member);
        if (call == calls.end())
            return false;
        taken = calls.takeAt(call - calls.begin());
        return true;
    });
    return taken;
}

std::filesystem::path PrivateSessionBus::PathOfDescriptor(const QVariant& argument) {
    const auto descriptor = argument.value<QDBusUnixFileDescriptor>();
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(descriptor.fileDescriptor()));
}

void PrivateSessionBus::SetChosenFiles(const std::vector<std::filesystem::path>& files) {
    const std::scoped_lock lock(mutex);
    chosenUris.clear();
    for (const auto& file : files)
        chosenUris << QString::fromUtf8(ToFileUri(file));
}

bool PrivateSessionBus::AnswerHeldChooser() {
    const std::scoped_lock lock(mutex);
    if (held.isEmpty())
        return false;
    const auto [caller, path] = held.takeFirst();
    QVariantMap results{{"uris", chosenUris}};
    // Ends with 0, success, whatever PortalResponse says. The code has to be unsigned, as the
    // Response signal carries a uint.
    return QDBusConnection(connectionName)
        .send(QDBusMessage::createTargetedSignal(caller, path, "org.freedesktop.portal.Request", "Response")
              << 0u << results);
}

QStringList PrivateSessionBus::ClosedRequests() {
    const std::scoped_lock lock(mutex);
    return closed;
}

void PrivateSessionBus::LosePortal() {
    // Only the name goes. The connection stays, so the other services still answer.
    QDBusConnection(connectionName).unregisterService("org.freedesktop.portal.Desktop");
}

bool PrivateSessionBus::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    QVariantList answer;
    const bool isFileChooser = message.interface() == "org.freedesktop.portal.FileChooser";
    if (isFileChooser && !HasFileChooser) {
        const std::scoped_lock lock(mutex);
        // A refused call is recorded too, so a test can see that the chooser was tried.
        calls << message;
        return connection.send(message.createErrorReply(QDBusError::UnknownInterface, "No file chooser here."));
    }
    if (message.interface() == "org.freedesktop.portal.Request") {
        // A request closed ends without a response.
        const std::scoped_lock lock(mutex);
        closed << message.path();
    } else if (message.interface().startsWith("org.freedesktop.portal.")) {
        QVariantMap results;
        // The lock ends with this branch. The mutex is not recursive, so holding it down to the
        // lock at the end would deadlock.
        const std::scoped_lock lock(mutex);
        const QString path = requestPaths + QString::number(++requests);
        answer << QVariant::fromValue(QDBusObjectPath(path));
        // The caller still gets its reply with the path at once; only the Response signal waits
        // for AnswerHeldChooser.
        if (isFileChooser && HoldsChooser) {
            held << std::pair(message.service(), path);
        } else {
            if (isFileChooser)
                results["uris"] = chosenUris;
            // The signal leaves before the reply that names its path, so a caller has to be
            // listening before it knows that path.
            connection.send(QDBusMessage::createTargetedSignal(message.service(), path,
                                                               "org.freedesktop.portal.Request", "Response")
                            << PortalResponse.load() << results);
        }
    } else if (message.member() == "Inhibit") {
        // Only an Inhibit outside the portal's interfaces gets here, such as the screen saver's,
        // whose answer is an unsigned cookie.
        answer << 42u;
    } else if (message.member() == "Get") {
        answer << QVariant::fromValue(QDBusVariant(1u));
    }

    const std::scoped_lock lock(mutex);
    // Recorded before the reply goes out, so a caller that has its answer can count on finding the
    // call here.
    calls << message;
    return connection.send(message.createReply(answer));
}

} // namespace Vistaloom::Testing
