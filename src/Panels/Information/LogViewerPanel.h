// Shows the error log as it is each time the panel opens, to be copied or cleared. Interface thread.
#pragma once

#include "PanelCommonComponents/PanelBase.h"
#include "Platform/CoalescingLoop.h"

class QPlainTextEdit;
class QPushButton;

namespace Vistaloom {

class CombinedWorkspace;
struct WindowContext;

class LogViewerPanel : public PanelBase {
    Q_OBJECT

public:
    explicit LogViewerPanel(const WindowContext& context);

protected:
    void OnOpened() override;

private:
    Task<> ReadLog();
    /// Nothing while the log is being read.
    void ShowText(const std::optional<QString>& text);
    void Copy();
    Task<> ConfirmClear();

    CombinedWorkspace& workspace;
    QString logText;
    QPlainTextEdit* textView;
    Label* emptyLogText;
    QPushButton* copyButton;
    QPushButton* clearButton;
    CoalescingLoop reading;
};

} // namespace Vistaloom
