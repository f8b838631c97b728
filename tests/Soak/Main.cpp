// These tests run under the program's own application object, so they have a main function of their own.
#include "AppShell/GuardedApplication.h"
#include "Platform/Pool.h"
#include "Soak/Soak.h"
#include "Soak/StoreWriter.h"
#include "Support/Main/ProcessAsFound.h"
#include "Support/PrivateDesktop.h"

#include <gmock/gmock.h>

using namespace Vistaloom;

int main(int argc, char** argv) {
    if (argc == 3 && argv[1] == std::string_view(Testing::StoreWriterOption)) {
        const GuardedApplication application;
        Testing::RewriteStoresUntilKilled(argv[2]);
    }

    testing::InitGoogleMock(&argc, argv);
    const Testing::PrivateDesktop desktop;
    const GuardedApplication application;
    Testing::FailOnUnhandledExceptions();
    testing::UnitTest::GetInstance()->listeners().Append(
        new Testing::ProcessAsFound(Testing::FailTestOnUnhandledException));

    const int result = RUN_ALL_TESTS();
    WaitForPool(std::chrono::seconds(30));
    return result;
}
