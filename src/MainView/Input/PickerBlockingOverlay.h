// While a colour or a point is being picked, this invisible sheet covers all of the page but the image, and takes the
// focus from whatever control has it. A click on it gives the pick up. Interface thread.
#pragma once

#include <QWidget>

namespace Vistaloom {

class CombinedWorkspace;

class PickerBlockingOverlay : public QWidget {
public:
    PickerBlockingOverlay(CombinedWorkspace& workspace, QWidget& page);

    void CoverAllBut(const QRegion& hole);
    void Dismiss();

protected:
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    CombinedWorkspace& workspace;
    bool isCovering = false;
};

} // namespace Vistaloom
