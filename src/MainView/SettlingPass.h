// Runs a pass, such as a layout, that may call for itself through the signals it raises. Such a call does not nest: the
// pass runs again when it has finished, a few times at most.
#pragma once

#include <QScopedValueRollback>

namespace Vistaloom {

class SettlingPass {
public:
    template <class Pass>
    void Run(Pass pass) {
        isDue = true;
        if (isRunning)
            return;
        const QScopedValueRollback running(isRunning, true);
        for (int round = 0; round < maxRounds && isDue; ++round) {
            isDue = false;
            pass();
        }
    }

private:
    static constexpr int maxRounds = 4;

    bool isRunning = false;
    bool isDue = false;
};

} // namespace Vistaloom
