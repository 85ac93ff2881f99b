#include "settings/SettingsChecksum.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ChecksumCase
{
    const char* name;
    std::vector<std::string> lines;
    const char* expected;
};

void PrintTo(const ChecksumCase& c, std::ostream* os)
{
    *os << c.name;
}

class SettingsChecksumTest : public testing::TestWithParam<ChecksumCase>
{ };

TEST_P(SettingsChecksumTest, sumsOfStoredLines)
{
    SettingsChecksum sum;
    for (const auto& line : GetParam().lines) {
        sum.UpdateChecksum(line);
    }
    EXPECT_EQ(sum.Text(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsChecksumTest,
    testing::Values(ChecksumCase{"nothing", {}, "0000"},
                    ChecksumCase{"emptyLinesCountNothing", {"", "", ""}, "0000"},
                    // A = 0x404A, B = 0x0123: B prints as three characters.
                    ChecksumCase{"workedExample", {"abc"}, "404A123"},
                    ChecksumCase{"lineEndsAreNotFed", {"a", "bc"}, "404A123"},
                    ChecksumCase{"emptyEntryBetween", {"a", "", "bc"}, "404A123"},
                    // 0x80 is sign-extended to 0xFF80 before it enters both sums.
                    ChecksumCase{"highByteSignExtended", {"\x80"}, "FF80FF80"},
                    // A's bit 0 wraps to bit 15: 0x0001 -> 0x8000 ^ 0x0001; B = 0x0003 prints "03".
                    ChecksumCase{"rightRotationWraps", {"\x01\x01"}, "800103"},
                    // B's bit 15 wraps to bit 0: 0xFF80 -> 0xFF01 ^ 0x0001; A: 0xFF80 -> 0x7FC0 ^ 0x0001.
                    ChecksumCase{"leftRotationWraps", {"\x80\x01"}, "7FC1FF00"}),
    [](const testing::TestParamInfo<ChecksumCase>& info) { return std::string(info.param.name); });

}  // namespace
