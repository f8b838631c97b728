// The programs that open a file, of which the user picks one, when the desktop has no chooser of its own. The default
// comes first and is picked at first.
#pragma once

#include "CoreDialogs/DialogBase.h"
#include "Platform/Desktop/DesktopApplications.h"

class QButtonGroup;

namespace Vistaloom {

class OpenWithDialog : public DialogBase {
    Q_OBJECT

public:
    /// `programs` is not empty.
    OpenWithDialog(IUIManager* uiManager, const QString& fileName,
                   std::vector<DesktopApplications::Application> programs);

    /// The one picked with Open; none when the dialog was closed otherwise.
    const DesktopApplications::Application* Result() const;

private:
    std::vector<DesktopApplications::Application> programs;
    QButtonGroup* choices;
    bool isAccepted = false;
};

} // namespace Vistaloom
