/*
 * Reads the log into a text box whenever the panel opens, and again after a clear. OnOpened and
 * the clear handlers only ask the loop to read; ReadLog waits for the text and hands it to
 * ShowText, which updates the box, the buttons and the stored copy together. Copy uses that stored
 * text rather than reading again.
 */
#include "Panels/Information/LogViewerPanel.h"

#include "Commands/FeatureRegistry.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreDialogs/CustomConfirmDialog.h"
#include "CoreDialogs/CustomMessageDialog.h"
#include "Foundation/AppErrorLogger.h"
#include "PanelCommonComponents/PanelActionsBar.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>

namespace Vistaloom {
namespace {

class LogTextView : public QPlainTextEdit {
public:
    LogTextView() {
        setReadOnly(true);
        // Set after setReadOnly, which puts flags of its own in place; these add selection by
        // keyboard.
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setFrameShape(QFrame::NoFrame);
        setFont(Theme::Font(TextRole::Code));
        setAccessibleName("Log");
        document()->setDocumentMargin(Theme::Spacing);
    }

    QSize sizeHint() const override { return {Theme::Scaled(1100), Theme::Scaled(480)}; }
};

} // namespace

// The loop is the last member, so it is built after the pointers that its callback uses, and
// destroyed before them.
LogViewerPanel::LogViewerPanel(const WindowContext& context)
    : PanelBase(PanelType::LogViewerPanel, "Error log", context.Workspace, context.Workspace.SettingsManager()),
      workspace(context.Workspace),
      textView(new LogTextView),
      emptyLogText(new Label("The log is empty.", TextRole::Quiet)),
      copyButton(new QPushButton("Copy")),
      clearButton(new QPushButton("Clear")),
      reading(workspace.GetDispatcher(), std::nullopt, [this] { return ReadLog(); }) {
    QWidget* body = Group(Column({Stretch{textView}, emptyLogText}));
    body->setContentsMargins(Theme::PanelMargin, 4, Theme::PanelMargin, Theme::PanelMargin);
    ReplaceBody(body);
    auto* closeButton = new QPushButton("Close");
    QWidget* buttons = Group(Row({copyButton, clearButton, Stretch{}, closeButton}));
    buttons->setContentsMargins(0, Theme::Spacing, 0, 0);
    AddFooter(buttons);

    connect(copyButton, &QPushButton::clicked, this, &LogViewerPanel::Copy);
    connect(clearButton, &QPushButton::clicked, this, [this] { ConfirmClear(); });
    connect(closeButton, &QPushButton::clicked, this, &LogViewerPanel::Close);
    // A closed panel ignores this, since OnOpened reads the log anew.
    connect(&AppErrorLogger::AppManager(), &AppErrorLogger::LogCleared, this, [this] {
        if (IsOpen())
            reading.Request();
    });
}

void LogViewerPanel::OnOpened() {
    // Clears out the text of the last opening, so that it is not taken for the present log.
    ShowText(std::nullopt);
    ActionsBar().FocusOnCloseButton();
    reading.Request();
}

Task<> LogViewerPanel::ReadLog() {
    ShowText(co_await AppErrorLogger::ReadErrorLogToString());
}

void LogViewerPanel::ShowText(const std::optional<QString>& text) {
    // No value means not read yet, and an empty one means read and found empty. Both hide Copy and
    // Clear, but only the second says that the log is empty.
    logText = text.value_or(QString());
    textView->setPlainText(logText);
    textView->moveCursor(QTextCursor::End);
    for (QWidget* widget : std::initializer_list<QWidget*>{copyButton, clearButton})
        widget->setVisible(!logText.isEmpty());
    // The box and the line under it keep their room while the log is read and when it is empty, so that the panel
    // keeps its size, and Close its place, as the log comes.
    emptyLogText->setText(text && logText.isEmpty() ? "The log is empty." : "");
}

void LogViewerPanel::Copy() {
    QClipboard& clipboard = *QGuiApplication::clipboard();
    clipboard.setText(logText);
    // setText reports no failure, so the clipboard is read back. Copy is offered only for a log
    // that is not empty, so empty text here means that it failed.
    if (clipboard.text().isEmpty())
        ShowError(&workspace, "An error occurred while copying the data.");
}

Task<> LogViewerPanel::ConfirmClear() {
    if (!co_await ConfirmLoss(&workspace, "Warning", "Are you sure you want to clear the log?"))
        co_return;
    co_await AppErrorLogger::AppManager().ClearLog();
    reading.Request(); // Somebody else may have deleted the files first, and then nothing is announced.
}

} // namespace Vistaloom
