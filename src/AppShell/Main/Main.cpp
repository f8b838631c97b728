#include "AppShell/App.h"
#include "AppShell/GuardedApplication.h"
#include "CoreComponents/ViewModels/UICoreViewModel.h"
#include "Foundation/CustomColorConverter.h"
#include "Launch/AppLaunchOptions.h"
#include "MediaSources/EarlyImageDecode.h"
#include "Platform/Desktop/SingleInstance.h"
#include "Platform/Desktop/TerminationSignals.h"
#include "Platform/File.h"
#include "Platform/PathText.h"
#include "Platform/Pool.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Settings/Tables/SettingsJson.h"
#include "Theme/Theme.h"

#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

using namespace Vistaloom;

namespace {

/// Starting Qt and making a window take about as long as decoding a photo, so the two go side by side.
void BeginDecoding(const AppLaunchOptions& options) {
    // Only what a file manager or the user named outright: a link's inputs may have to be asked about first.
    const auto* activation = std::get_if<AppUnifiedLaunchOptions>(&options);
    if (!activation || activation->Inputs.empty())
        return;
    constexpr QSize likelyView(1920, 1080);
    EarlyImageDecode::Begin(std::get<std::filesystem::path>(activation->Inputs.front()), likelyView);
}

int Run(const AppLaunchOptions& options, SingleInstance& instance) {
    App app;
    const TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::Received, &app, &App::EndOnSignal);
    QObject::connect(&instance, &SingleInstance::Invoked, &app, [&app](const Invocation& invocation) {
        app.DoLaunch(CreateLaunchOptions(invocation.Arguments, invocation.CurrentFolder));
    });
    QObject::connect(&app, &App::Exiting, &instance, &SingleInstance::Close);
    QObject::connect(&app, &App::Exited, [] { QCoreApplication::exit(); });

    app.DoLaunch(options);
    instance.Listen();
    return QApplication::exec();
}

/// Whether a new window of the running program would be dark, by the settings that it saved. The file is only read:
/// it is that program's. One that cannot be read gives the defaults' theme, as it would to that program.
bool NewWindowsAreDark() {
    AppSettings stored;
    try {
        stored = FromJson<AppSettings>(ParseJson(ReadFile(AppSettingsManager::AppManager().FilePath())));
    } catch (const std::exception&) {
    }
    const SessionSettings& settings = stored.SavedSessionSettings;
    UICoreViewModel theme;
    theme.UpdateTheme(settings.Theme == CustomTheme::Auto ? std::nullopt
                                                          : std::optional(settings.Theme == CustomTheme::Dark),
                      CustomColorConverter::ColorFromString(settings.BackgroundColor));
    return theme.IsDarkTheme();
}

/// Why this start is not made: `text`, on the terminal and in a window of its own.
int TellWhyNotStarted(const QString& text) {
    std::fputs((text + '\n').toLocal8Bit().constData(), stderr);
    const GuardedApplication application;
    Theme::Install();
    QMessageBox message(QMessageBox::NoIcon, "Vistaloom", text, QMessageBox::Close);
    // The style gives a dialog the program's palette as it is polished: the window's own comes after.
    message.ensurePolished();
    Theme::Apply(message, NewWindowsAreDark());
    // The application ends its windows itself, so it ends with this one.
    QObject::connect(&message, &QMessageBox::finished, &application, &QCoreApplication::quit);
    message.show();
    QApplication::exec();
    return EXIT_FAILURE;
}

/// A process that holds the data folder and does not take the start, as one that was stopped does not. A second beside
/// it would save over the settings and lists that it saves, so none is started, and the user is told why.
int TellOfUnansweredInstance(std::optional<pid_t> process) {
    const QString which = process ? QString(", as process %1,").arg(*process) : QString();
    return TellWhyNotStarted(
        QString("Vistaloom is running already%1 but does not answer, so this start could not be handed "
                "to it. A second Vistaloom beside it would save over its settings and lists.\n\n"
                "If it was stopped, let it go on, or end it, and start Vistaloom again.")
            .arg(which));
}

/// A process that holds the data folder while it closes: it takes no more starts, and one beside it would save over
/// what it is saving.
int TellOfClosingInstance() {
    return TellWhyNotStarted(
        "Vistaloom is closing: it is finishing what it had begun, such as copying files, and saving your settings "
        "and lists. This start could not be handed to it, and a second Vistaloom beside it would save over them."
        "\n\nStart Vistaloom again once it has closed.");
}

/// A process that holds the data folder and runs, but has no socket through which a start reaches it, as happens where
/// it may not write the folder of sockets.
int TellOfUnreachableInstance() {
    return TellWhyNotStarted(
        QString("Vistaloom is running already, but this start could not be handed to it: it has no socket in %1 "
                "to take starts through, as happens when that folder may not be written. A second Vistaloom beside it "
                "would save over its settings and lists.\n\nOpen the file from its window; or close it, make that "
                "folder writable, and start Vistaloom again.")
            .arg(ToDisplayText(SingleInstance::SocketFolder())));
}

} // namespace

int main(int argc, char** argv) {
    std::error_code folderIsGone;
    const Invocation invocation{std::filesystem::current_path(folderIsGone), {argv + std::min(argc, 1), argv + argc}};
    // Answered here, as the usage and the version are on Linux: no window, no display and no running instance.
    if (const auto answer = TerminalAnswer(invocation.Arguments)) {
        std::fputs(answer->toLocal8Bit().constData(), stdout);
        return std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    SingleInstance instance;
    switch (instance.HandOver(invocation)) {
    case HandOverOutcome::HandedOver: return EXIT_SUCCESS;
    case HandOverOutcome::Unanswered: return TellOfUnansweredInstance(instance.UnansweringInstance());
    case HandOverOutcome::Closing: return TellOfClosingInstance();
    case HandOverOutcome::Unreachable: return TellOfUnreachableInstance();
    case HandOverOutcome::Instance: break;
    }

    const AppLaunchOptions options = CreateLaunchOptions(invocation.Arguments, invocation.CurrentFolder);
    BeginDecoding(options);

    const GuardedApplication application;
    const int status = Run(options, instance);
    instance.End();
    // Everything that matters has been saved. Work that is stuck, on a dead share say, must not see statics destroyed.
    if (!WaitForPool(std::chrono::seconds(2)))
        std::_Exit(status);
    return status;
}
