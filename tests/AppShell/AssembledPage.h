// The page of the program's window as it is assembled: every panel, overlay and command that the program has.
#pragma once

#include "AppShell/Features.h"
#include "Support/Page/TestMainPage.h"

namespace Vistaloom::Testing {

class AssembledPage : public TestMainPage {
public:
    explicit AssembledPage(QSize windowSize = {1100, 800}) : TestMainPage(windowSize) {
        Features = CreateFeatureRegistry();
    }
};

} // namespace Vistaloom::Testing
