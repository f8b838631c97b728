// How far the loading or the ordering of a window's list has come, with a button that cancels it. Interface thread.
#pragma once

#include <QWidget>

class QProgressBar;

namespace Vistaloom {

class CombinedWorkspace;
class Label;

class ListProgress : public QWidget {
    Q_OBJECT

public:
    explicit ListProgress(CombinedWorkspace& workspace);

    static bool IsNeeded(const CombinedWorkspace& workspace);
    void Update();

private:
    CombinedWorkspace& workspace;
    Label* text;
    QProgressBar* bar;
};

} // namespace Vistaloom
