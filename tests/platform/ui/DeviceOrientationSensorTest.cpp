/*
 * Checks that DeviceOrientationSensor posts its change notification only while begin calls
 * outnumber end calls, and only when the orientation really changes, while orientation() follows
 * every set.
 */
#include "platform/ui/DeviceOrientationSensor.h"

#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "support/TestEnvironment.h"

using namespace platform;

TEST_F(FreshInstallation, DeviceOrientationIsPostedOnlyWhileSomeoneAsksForIt) {
    int posts = 0;
    auto observation = NotificationCenter::defaultCenter().addObserver(
        DeviceOrientationSensor::kDidChangeNotification, [&posts](const Notification&) { ++posts; });
    DeviceOrientationSensor::setOrientation(DeviceOrientation::LandscapeLeft);
    EXPECT_EQ(posts, 0);
    DeviceOrientationSensor::beginGeneratingNotifications();
    DeviceOrientationSensor::beginGeneratingNotifications();
    // Setting the orientation it already has posts nothing.
    DeviceOrientationSensor::setOrientation(DeviceOrientation::LandscapeLeft);
    EXPECT_EQ(posts, 0) << "no change, no notice";
    DeviceOrientationSensor::setOrientation(DeviceOrientation::FaceUp);
    DeviceOrientationSensor::endGeneratingNotifications();
    // One end still leaves one begin in force, so Portrait posts too; FaceUp and Portrait make the
    // two posts.
    DeviceOrientationSensor::setOrientation(DeviceOrientation::Portrait);
    DeviceOrientationSensor::endGeneratingNotifications();
    // The second end balances both begins, so this change posts nothing.
    DeviceOrientationSensor::setOrientation(DeviceOrientation::LandscapeRight);
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(DeviceOrientationSensor::orientation(), DeviceOrientation::LandscapeRight);
}
