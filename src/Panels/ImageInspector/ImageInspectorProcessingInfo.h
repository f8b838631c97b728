// The colour processing of the shown image, as the renderer itself plans it: the spaces of the way from the file to
// the screen, the precision, the display and the output. Computed on the pool, one at a time, and again at most
// every 100 ms. Interface thread.
#pragma once

#include "CoreComponents/Card.h"
#include "Platform/CoalescingLoop.h"

class QGridLayout;

namespace Vistaloom {

class CombinedWorkspace;
class Label;

class ImageInspectorProcessingInfo : public Card {
    Q_OBJECT

public:
    explicit ImageInspectorProcessingInfo(CombinedWorkspace& workspace, QWidget* parent = nullptr);

    void SetActive(bool active);
    /// Computes again, once, after whatever is under way.
    void Update();

    /// One value, by its label; for tests.
    QString Value(const QString& label) const;

private:
    Task<> Compute();
    Task<> ShowDisplayInfo();
    void SetMessage(const QString& message);
    void SetValue(int row, const QString& value);

    CombinedWorkspace& workspace;
    bool isActive = false;
    CoalescingLoop loop;
    std::optional<std::chrono::steady_clock::time_point> lastEnd;
    Label* message;
    QWidget* values;
    QGridLayout* grid;
    std::vector<std::pair<Label*, Label*>> rows;
};

} // namespace Vistaloom
