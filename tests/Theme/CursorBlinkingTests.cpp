#include "Support/Wait.h"
#include "Theme/Theme.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>
#include <QTest>

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

using namespace std::chrono_literals;

int FlashTime() {
    return QGuiApplication::styleHints()->cursorFlashTime();
}

// A window left with a text box in focus must not wake to blink its cursor for ever; the next key brings it back.
TEST(CursorBlinking, StopsAWhileAfterTheLastKeyAndComesBackWithTheNext) {
    Theme::Install();
    QLineEdit box;
    box.show();
    box.activateWindow();
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_A);
    const int flashTime = FlashTime();
    ASSERT_GT(flashTime, 0);

    EXPECT_TRUE(WaitUntil([] { return FlashTime() == 0; }, 30s)) << "the cursor blinks on";
    QTest::keyClick(&box, Qt::Key_B);
    EXPECT_EQ(FlashTime(), flashTime);
    EXPECT_EQ(box.text(), "ab");
}

} // namespace
} // namespace Vistaloom::Testing
