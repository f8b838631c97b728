/*
 * Checks when a display's settings announce a change, by counting signals with a spy while profile
 * and option are set and cleared.
 */
#include "Imaging/Color/CustomDisplayInfo.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

TEST(CustomDisplayInfo, ChangesAreAnnouncedOnceAfterADeferral) {
    CustomDisplayInfo display;
    const QSignalSpy changed(&display, &CustomDisplayInfo::InfoChanged);
    {
        // Holds the signal back until the end of this scope; the getters already show the new
        // state inside it.
        const auto deferral = display.DeferInfoChanged();
        display.SetColorProfile(ColorProfile::Srgb());
        EXPECT_TRUE(display.CorrectedColorProfile());
        display.SetColorProfileOption({DisplayColorProfileOption::BuiltIn});
        EXPECT_FALSE(display.CorrectedColorProfile());
        EXPECT_EQ(changed.size(), 0);
    }
    EXPECT_EQ(changed.size(), 1);

    display.Clear();
    // The second call changes nothing, so two calls add one signal.
    display.Clear();
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(display.ColorProfileOption().Option, DisplayColorProfileOption::BuiltIn);
}

} // namespace
} // namespace Vistaloom
