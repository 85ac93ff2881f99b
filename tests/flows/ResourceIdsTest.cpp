// The numbers both front-ends read from the generated ids header and the clocks' periods:
// those the dialogs were given, and a busy animation that opens on its third picture and
// cycles through eight.
#include "flows/UiClocks.h"
#include "res/ResourceIds.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

TEST(ResourceIds, timersAndBusyFramesAreThoseOfTheDialogs)
{
    EXPECT_EQ(ResourceIds::Timer::kStatusBlink, 40002u);
    EXPECT_EQ(UiClocks::kStatusBlinkPeriodMs, 450);
    EXPECT_EQ(ResourceIds::Timer::kBusyAnimation, 40003u);
    EXPECT_EQ(UiClocks::kBusyAnimationPeriodMs, 100);
    EXPECT_EQ(ResourceIds::Busy::kOpeningPicture, 187);
    EXPECT_EQ(ResourceIds::Busy::kOpeningPicture, ResourceIds::Busy::kFrames[2]);
    EXPECT_EQ(std::size(ResourceIds::Busy::kFrames), 8u);
}

}  // namespace
