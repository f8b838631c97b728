// Several ordered numbers on one track, from 0 to 100 at first. A thumb stops at its neighbours and never pushes them.
// With the keyboard, Space passes from thumb to thumb.
#pragma once

#include "CoreComponents/Sliders/SliderBase.h"

#include <optional>
#include <vector>

namespace Vistaloom {

class MultivalueSlider : public SliderBase {
    Q_OBJECT

public:
    explicit MultivalueSlider(int valueCount = 1, QWidget* parent = nullptr);

    /// There is always at least one value. New ones start at the minimum; nothing is signalled.
    void SetValueCount(int count);
    const std::vector<double>& Values() const { return values; }
    /// As they are, as far as there are thumbs for them.
    void SetValues(const std::vector<double>& newValues);
    void SetThumbColor(int index, const QColor& color);

    /// Lets one thumb be the selected one, as a gradient's stops need.
    void SetStopSelectionIsEnabled(bool value);
    /// -1 for none.
    int SelectedStop() const { return selectedStop; }
    void SetSelectedStop(int index);

Q_SIGNALS:
    /// `movedIndex` is present when the user made the change.
    void ValuesChanged(const std::vector<double>& oldValues, const std::vector<double>& newValues,
                       std::optional<int> movedIndex);
    void SelectedStopChanged();

protected:
    void BeginDrag(QPointF position) override;
    void ContinueDrag(QPointF position) override;
    void Step(int steps) override;
    void OnStepFrequencyChanged() override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    int Count() const { return static_cast<int>(values.size()); }
    int ClosestIndex(double value) const;
    double BetweenNeighbours(int index, double value) const;
    void MakeCurrent(int index);
    void LeaveStack(bool isUpward);
    void MoveCurrent(double wanted);
    void Replace(std::vector<double> newValues, std::optional<int> movedIndex);
    void CorrectSelectedStop();

    std::vector<double> values;
    std::vector<QColor> thumbColors;
    int valueCount = 0;
    int current = 0; // The thumb that the pointer or the keys move.
    int selectedStop = -1;
    bool isStopSelectionEnabled = false;
    bool hasLeftStack = false;
    double grabOffset = 0;
    double draggedValue = 0;
};

} // namespace Vistaloom
