/*
 * Tests ThrottledProgress with a fake bar that logs each call as text. Begin shows the bar,
 * SetPosition calls are thinned to what the bar can show, and Hide closes it. The expected move
 * counts fit min(maximum, max(steps, 100)): 149 on 149 steps, 100 on 40 or 0 steps, and 7 when
 * only 7 positions exist. The last move is always the maximum itself.
 */
#include "flows/ThrottledProgress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A bar that writes down what it is told.
class RecordingBar final : public ProgressBarView
{
public:
    explicit RecordingBar(int steps)
        : m_steps(steps)
    { }
    int Steps() const override { return m_steps; }
    void Show(int maximum) override { told.push_back("show " + std::to_string(maximum)); }
    void Move(int position) override { told.push_back(std::to_string(position)); }
    void Hide() override { told.push_back("hide"); }

    std::vector<std::string> told;

private:
    int m_steps;
};

// Runs one whole transfer: Begin, then every position from 1 to maximum in order, then Hide, and
// returns what the bar logged.
std::vector<std::string> WhatTheBarIsTold(int steps, int maximum)
{
    RecordingBar bar(steps);
    ThrottledProgress progress(bar);
    progress.Begin(maximum);
    for (int position = 1; position <= maximum; ++position) {
        progress.SetPosition(position);
    }
    progress.Hide();
    return bar.told;
}

TEST(ThrottledProgress, theBarIsToldOnlyWhatItCanShowAndAlwaysTheEnd)
{
    const struct
    {
        const char* name;
        int steps;
        int maximum;
        std::size_t moves;  // between "show" and "hide"
    } cases[] = {
        {"10,000 lines on 149 pixels", 149, 10000, 149},
        {"10,000 lines on a bar narrower than 100 steps", 40, 10000, 100},
        {"fewer lines than pixels", 300, 7, 7},
        {"a bar not yet laid out", 0, 1000, 100},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> told = WhatTheBarIsTold(c.steps, c.maximum);
        ASSERT_GE(told.size(), 2u) << c.name;
        EXPECT_EQ(told.front(), "show " + std::to_string(c.maximum)) << c.name;
        EXPECT_EQ(told.back(), "hide") << c.name;
        EXPECT_EQ(told.size() - 2, c.moves) << c.name;
        EXPECT_EQ(told[told.size() - 2], std::to_string(c.maximum)) << c.name;
    }
}

TEST(ThrottledProgress, anEmptyTransferShowsAnEmptyBarRatherThanABusyOne)
{
    RecordingBar bar(149);
    ThrottledProgress progress(bar);
    progress.Begin(0);
    // Begin(0) must show a maximum of 1, because the test name calls a maximum of 0 a busy bar.
    EXPECT_EQ(bar.told, std::vector<std::string>{"show 1"});
}

}  // namespace
