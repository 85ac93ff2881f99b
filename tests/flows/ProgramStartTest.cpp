#include "flows/ProgramStart.h"
#include "flows/TestMode.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(ProgramStart, bothProgramsStartTheLoginFromTheirCommandLineWithAProbeEveryMinute)
{
    Endpoints endpoints;
    endpoints.production = "https://billetterie.example";
    const char* const argv[] = {"dadudez", "test", "extra"};
    const LoginSetup setup = ProgramLoginSetup(JoinArguments(3, argv), endpoints);
    EXPECT_EQ(setup.commandLine, "test extra");
    EXPECT_TRUE(ParseTestMode(setup.commandLine));
    EXPECT_EQ(setup.endpoints.production, endpoints.production);
    EXPECT_EQ(setup.probePeriod, std::chrono::minutes(1));
    ASSERT_FALSE(setup.folder.empty());
    EXPECT_EQ(setup.folder.back(), '/');
}

}  // namespace
