// Answers a window's requests for the folder picker, the file picker and the registered dialogs. Interface thread.
#pragma once

#include "Commands/FeatureRegistry.h"

#include <QObject>

namespace Vistaloom {

class MainViewDialogManager : public QObject {
public:
    MainViewDialogManager(const WindowContext& context, QObject& page);

private:
    void Open(ViewDialogType type, const ViewDialogOpenOptions& options);
    Task<> ShowRegisteredDialog(ViewDialogType type);
    Task<> PromptSelectFolder();
    Task<> PromptSelectFiles();

    WindowContext context;
};

} // namespace Vistaloom
