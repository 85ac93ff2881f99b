// The line a list choice shows for an entry, in each display mode; a label longer than a
// row could ever show is cut.
#include "flows/ListDisplayLine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ListDisplayLine, eachModeShowsItsPartOfTheEntryCutToWhatARowHolds_StricterThanProtocol)
{
    const std::string longLabel(5000, 'x');
    const struct
    {
        std::string entry;
        DisplayMode mode;
        std::string shown;
    } cases[] = {
        {"Gala;Salle B;42", ModeEvent, "Gala;Salle B"},
        {"Gala", ModeEvent, ""},
        {"Op\xE9ra;2", ModeEvent, "Op\xE9ra"},
        {"251220062030;981", ModePerformance, "25/12/2006   20:30"},
        {"2512;981", ModePerformance, "25/12/   :"},
        {"Gala;42", ModeRaw, "Gala;42"},
        {longLabel + ";7", ModeEvent, longLabel.substr(0, kMaxShownBytes)},
        {longLabel, ModeRaw, longLabel.substr(0, kMaxShownBytes)},
        {std::string(kMaxShownBytes, 'y') + ";7", ModeEvent, std::string(kMaxShownBytes, 'y')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListDisplayLine(c.entry, c.mode), c.shown)
            << c.entry.substr(0, 40) << " in mode " << c.mode;
    }
}

}  // namespace
