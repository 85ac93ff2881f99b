/*
 * Checks PreferredPortIndex on four names: a remembered name picks the first entry beginning with
 * it, ignoring case; a name that nothing begins with, or an empty list, gives 0.
 */
#include "flows/PortList.h"

#include <gtest/gtest.h>

namespace {

TEST(PreferredPort, theFirstNameThatBeginsWithTheRememberedOneWithoutRegardToCaseElseTheFirst)
{
    const std::vector<std::string> ports = {"COM1", "COM10", "COM2", "COM3"};
    const struct
    {
        const char* remembered;
        std::size_t index;
    } cases[] = {
        {"COM3", 3}, {"com2", 2}, {"COM1", 0},  {"COM10", 1},  {"COM", 0},
        {"COM7", 0}, {"", 0},     {"cOm10", 1}, {"COM100", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PreferredPortIndex(ports, c.remembered), c.index) << c.remembered;
    }
    EXPECT_EQ(PreferredPortIndex({}, "COM3"), 0u);
}

}  // namespace
