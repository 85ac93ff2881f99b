#include "settings/LineScrambler.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

std::string AllBytesFrom1To255()
{
    std::string line;
    for (int b = 1; b <= 255; ++b) {
        line += static_cast<char>(b);
    }
    return line;
}

TEST(LineScramblerTest, everyByteRoundTripsAloneAndAtEveryKeyPosition)
{
    for (int b = 1; b <= 255; ++b) {
        const std::string single(1, static_cast<char>(b));
        EXPECT_EQ(UnscrambleLine(ScrambleLine(single)), single) << "byte " << b;
        const std::string run(10, static_cast<char>(b));
        EXPECT_EQ(UnscrambleLine(ScrambleLine(run)), run) << "byte " << b;
    }
    const std::string all = AllBytesFrom1To255();
    EXPECT_EQ(UnscrambleLine(ScrambleLine(all)), all);
}

TEST(LineScramblerTest, scrambledLineIsUppercaseHexTwiceAsLong)
{
    EXPECT_EQ(ScrambleLine(""), "");
    EXPECT_EQ(ScrambleLine("KEEP").size(), 8u);
    EXPECT_EQ(ScrambleLine("NOKEEP").size(), 12u);
    for (const char c : ScrambleLine(AllBytesFrom1To255())) {
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')) << c;
    }
}

TEST(LineScramblerTest, highDigitsComeFirstThenLowDigits)
{
    // Each byte's key depends only on its position, so the pair of a one-byte line shows
    // where the digits of the first byte of a longer line must go.
    const std::string first = ScrambleLine("x");
    const std::string pair = ScrambleLine("xy");
    EXPECT_EQ(pair[0], first[0]);
    EXPECT_EQ(pair[2], first[1]);
}

TEST(LineScramblerTest, unscrambleNeverFailsOnForeignText)
{
    const std::string odd = ScrambleLine("KEEP") + "F";
    EXPECT_EQ(UnscrambleLine(odd), "KEEP") << "an odd last character takes no part";
    EXPECT_EQ(UnscrambleLine("F"), "");

    const std::string upper = ScrambleLine("Zorazo");
    std::string lower = upper;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(UnscrambleLine(lower), "Zorazo");

    for (const std::string& garbage :
         {std::string("not hex at all!"), std::string("\0\xFF\x80zz--  ", 10), std::string(1001, 'G')}) {
        const std::string decoded = UnscrambleLine(garbage);
        EXPECT_EQ(decoded.size(), garbage.size() / 2);
        EXPECT_EQ(decoded.find('\0'), std::string::npos) << "entries never hold a NUL byte";
    }
}

TEST(LineScramblerTest, nonHexPairReadsUpToItsFirstNonHexCharacter)
{
    // A one-pair line is stored high digit, low digit: "3G" reads as 3 (stored "03") and
    // "G3" as 0 (stored "00"), as strtoul would.
    EXPECT_EQ(UnscrambleLine("3G"), UnscrambleLine("03"));
    EXPECT_EQ(UnscrambleLine("G3"), UnscrambleLine("00"));
}

}  // namespace
