/*
 * Tests the start-up helpers. ParseTestMode reads a command line, and JoinArguments builds that
 * line from argv. ProgramLoginSetup takes the joined line and the endpoints and must pass both
 * through unchanged. It must also set a one-minute probe period and a folder that ends in a slash.
 */
#include "flows/ProgramStart.h"
#include "flows/TestMode.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

struct Case
{
    const char* commandLine;
    bool testMode;
};

class TestModeCases : public testing::TestWithParam<Case>
{ };

TEST_P(TestModeCases, onlyTheFirstWordCounts)
{
    EXPECT_EQ(ParseTestMode(GetParam().commandLine), GetParam().testMode)
        << '"' << GetParam().commandLine << '"';
}

// Spaces around the line are skipped, and only an exact lowercase "test" as the first
// space-separated word turns test mode on. A tab does not end a word, so "test\tmore" counts as
// one word.
INSTANTIATE_TEST_SUITE_P(CommandLines, TestModeCases,
                         testing::Values(Case{"test", true}, Case{"test more words", true},
                                         Case{"   test", true}, Case{"test  ", true}, Case{"", false},
                                         Case{"   ", false}, Case{"TEST", false}, Case{"Test", false},
                                         Case{"tests", false}, Case{"tes", false}, Case{"other test", false},
                                         Case{"test\tmore", false}));

TEST(JoinArguments, joinsTheArgumentsAfterTheProgramNameWithSpaces)
{
    const char* argv[] = {"/opt/dadudez", "test", "two words", "x"};
    EXPECT_EQ(JoinArguments(4, argv), "test two words x");
    // With argc of 1 only the program name is present, so the joined line is empty.
    EXPECT_EQ(JoinArguments(1, argv), "");
}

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
