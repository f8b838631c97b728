// The head of the welcome panel: the program's name and the two ways to open something, over a drawing of hills at
// dusk or by day, as the theme is. Interface thread.
#pragma once

#include <QWidget>

namespace Vistaloom {

class CombinedWorkspace;

class WelcomeBanner : public QWidget {
    Q_OBJECT

public:
    explicit WelcomeBanner(CombinedWorkspace& workspace);

    /// A narrow banner has the hills below its text instead of beside it.
    void SetIsNarrow(bool value);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool isNarrow = false;
    /// The drawing, for as long as the size and the theme stay.
    QPixmap scenery;
    bool isSceneryDark = false;
};

} // namespace Vistaloom
