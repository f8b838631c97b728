// The versions of the program with their dates and changes, the newest first. Interface thread.
#pragma once

#include <QWidget>

namespace Vistaloom {

class ChangelogItemsControl : public QWidget {
    Q_OBJECT

public:
    ChangelogItemsControl();

    /// The most versions to show, and the most changes of each; 0 is all.
    void SetLimits(int maxItems, int maxChanges);

private:
    struct Version {
        QWidget* Block;
        QWidget* Changes;
    };

    std::vector<Version> versions;
};

} // namespace Vistaloom
