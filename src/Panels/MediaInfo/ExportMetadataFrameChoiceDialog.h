// Asks where a metadata edit of a file with several frames goes: into the frame on screen, or into the first frame
// (or the file as a whole, where the format keeps the key there). Kept by the edit manager and shown again for each
// such edit, so that it remembers the last choice. Interface thread.
#pragma once

#include "CoreDialogs/DialogBase.h"

class QRadioButton;

namespace Vistaloom {

class ExportMetadataFrameChoiceDialog : public DialogBase {
    Q_OBJECT

public:
    explicit ExportMetadataFrameChoiceDialog(IUIManager* uiManager);

    void SetCurrentFrameIndex(std::uint32_t value);
    /// Zero for unknown.
    void SetFrameCount(std::uint32_t value);
    void SetCanWriteContainerMetadata(bool value);

    /// True unless OK closed the dialog the last time it was shown.
    bool IsCanceled() const { return isCanceled; }
    bool IsFirstFrameOrContainerSelected() const;
    QString CurrentFrameText() const;
    QString FirstFrameOrContainerText() const;

    Task<> ShowChoice();
    /// As the OK button.
    void Accept();
    void SelectFirstFrameOrContainer(bool value);

private:
    void UpdateControls();

    QRadioButton* currentFrameRadioButton;
    QRadioButton* firstFrameOrContainerRadioButton;
    QPushButton* okButton;
    std::uint32_t currentFrameIndex = 0;
    std::uint32_t frameCount = 0;
    bool canWriteContainerMetadata = true;
    bool isCanceled = true;
};

} // namespace Vistaloom
