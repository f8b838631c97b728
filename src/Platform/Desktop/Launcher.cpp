/*
 * Passes files, folders and links to other programs, with the bus calls made on the pool while the
 * coroutines wait. The chooser takes two steps, a call that yields a request and then the user's
 * response to it; showing a folder falls back to starting a program when the file manager call
 * fails.
 */
#include "Platform/Desktop/Launcher.h"

#include "Platform/Desktop/DesktopApplications.h"
#include "Platform/Desktop/PortalResponses.h"
#include "Platform/Desktop/SessionBus.h"
#include "Platform/PathText.h"
#include "Platform/Pool.h"

#include <QDesktopServices>
#include <QUrl>

namespace Vistaloom::Launcher {

Task<ChooserOutcome> OpenWithChooser(std::filesystem::path file) {
    const auto responses = PortalResponses::Make();
    const auto request = co_await RunOnPool([file, responses] {
        // Subscribed before the call, so that a response sent right after it is not missed.
        responses->Subscribe();
        return SessionBus::CallPortalWithFile("OpenURI", "OpenFile", file, {{"ask", true}});
    });
    if (!request)
        co_return ChooserOutcome::Unavailable;
    // The user may take a while over the choice, which ends the request either way.
    switch (co_await responses->ResponseTo(*request)) {
    case 0: co_return ChooserOutcome::Opened;
    case 1: co_return ChooserOutcome::Declined;
    default: co_return ChooserOutcome::Unavailable;
    }
}

Task<bool> ShowInFolder(std::filesystem::path folder, std::vector<std::filesystem::path> selected) {
    const bool isShown = co_await RunOnPool([folder, selected] {
        QStringList uris;
        // With nothing selected, the folder's own URI is sent to ShowFolders; otherwise the items'
        // URIs go to ShowItems, which opens the folder around them.
        for (const auto& item : selected.empty() ? std::vector{folder} : selected)
            uris << QString::fromLatin1(ToFileUri(item));
        const SessionBus::Interface fileManager{"org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                "org.freedesktop.FileManager1"};
        return SessionBus::Call(fileManager, selected.empty() ? "ShowFolders" : "ShowItems", {uris, QString()})
            .has_value();
    });
    if (isShown)
        co_return true;
    co_return co_await RunOnPool([folder] {
        // Only the first program listed for the folder is tried.
        const std::vector<DesktopApplications::Application> programs = DesktopApplications::For(folder);
        return !programs.empty() && DesktopApplications::Start(programs.front(), folder).has_value();
    });
}

bool OpenLink(const QUrl& link) {
    return QDesktopServices::openUrl(link);
}

} // namespace Vistaloom::Launcher
