#include "Platform/Desktop/Launcher.h"

#include "Platform/Desktop/SessionBus.h"
#include "Platform/PathText.h"
#include "Platform/Pool.h"

#include <QDesktopServices>
#include <QUrl>

namespace Vistaloom::Launcher {

Task<bool> OpenWith(std::filesystem::path file) {
    return RunOnPool(
        [file] { return SessionBus::CallPortalWithFile("OpenURI", "OpenFile", file, {{"ask", true}}).has_value(); });
}

Task<bool> ShowInFolder(std::filesystem::path folder, std::vector<std::filesystem::path> selected) {
    const bool isShown = co_await RunOnPool([folder, selected] {
        QStringList uris;
        for (const auto& item : selected.empty() ? std::vector{folder} : selected)
            uris << QString::fromLatin1(ToFileUri(item));
        const SessionBus::Interface fileManager{"org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                "org.freedesktop.FileManager1"};
        return SessionBus::Call(fileManager, selected.empty() ? "ShowFolders" : "ShowItems", {uris, QString()})
            .has_value();
    });
    co_return isShown || OpenLink(QUrl::fromEncoded(ToFileUri(folder)));
}

bool OpenLink(const QUrl& link) {
    return QDesktopServices::openUrl(link);
}

} // namespace Vistaloom::Launcher
