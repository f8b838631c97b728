#include "Support/PrivateDesktop.h"

#include <QApplication>

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    const Vistaloom::Testing::PrivateDesktop desktop;
    const QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
