// Shows where the current file is in the list. A click turns it into a box for the number of the file to go to.
// Interface thread.
#pragma once

#include "Platform/CustomDeferral.h"

#include <QWidget>

namespace Vistaloom {

class CombinedWorkspace;
class TextBox;
class TextButton;

class PositionButton : public QWidget {
    Q_OBJECT

public:
    explicit PositionButton(CombinedWorkspace& workspace);

    void UpdateText();
    void SetCompact(bool isCompact);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateBox();
    void BeginEntry();
    void EndEntry();

    CombinedWorkspace& workspace;
    TextButton* button;
    TextBox* box = nullptr;
    CustomDeferral keyBlock;
};

} // namespace Vistaloom
