#include "Platform/Desktop/SessionBus.h"

#include "Platform/File.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>

#include <mutex>

namespace Vistaloom::SessionBus {

Interface Portal(const QString& name) {
    return {"org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal." + name};
}

QString WithoutGuid(const QString& address) {
    QStringList entries = address.split(';');
    for (QString& entry : entries) {
        const qsizetype colon = entry.indexOf(':');
        if (colon < 0)
            continue;
        QStringList keys = entry.mid(colon + 1).split(',');
        keys.removeIf([](const QString& key) { return key.startsWith(QLatin1String("guid=")); });
        entry = entry.left(colon + 1) + keys.join(',');
    }
    return entries.join(';');
}

QDBusConnection Connection() {
    static std::mutex mutex;
    const std::scoped_lock lock(mutex);
    const QString name = QStringLiteral("vistaloom-session");
    if (QDBusConnection connection(name); connection.isConnected())
        return connection;
    QDBusConnection::disconnectFromBus(name);
    // By its address, which the bus library would read only once for the session's bus.
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty())
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    if (QDBusConnection connection = QDBusConnection::connectToBus(address, name); connection.isConnected())
        return connection;
    // An address may name the bus that was there when the session began, by its guid, which a bus started again at the
    // same place does not have: the place alone reaches the new one.
    const QString anyBus = WithoutGuid(address);
    if (anyBus == address)
        return QDBusConnection(name);
    QDBusConnection::disconnectFromBus(name);
    return QDBusConnection::connectToBus(anyBus, name);
}

std::optional<QVariantList> Call(const Interface& target, const QString& method, const QVariantList& arguments) {
    constexpr int timeoutMs = 10'000; // The bus may have to start the service first.
    QDBusConnection connection = Connection();
    if (!connection.isConnected())
        return std::nullopt;
    auto message = QDBusMessage::createMethodCall(target.Service, target.Path, target.Name, method);
    message.setArguments(arguments);
    const auto reply = connection.call(message, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    return reply.arguments();
}

std::optional<QString> CallPortalWithFile(const QString& portal, const QString& method,
                                          const std::filesystem::path& file, const QVariantMap& options) {
    try {
        const InputFile opened(file);
        const auto descriptor = QVariant::fromValue(QDBusUnixFileDescriptor(opened.Descriptor()));
        const auto reply = Call(Portal(portal), method, {QString(), descriptor, options});
        return reply ? std::optional(reply->value(0).value<QDBusObjectPath>().path()) : std::nullopt;
    } catch (const FileError&) {
        return std::nullopt;
    }
}

} // namespace Vistaloom::SessionBus
