/*
 * Checks FromWin1252 and ToWin1252 as a pair. A table of named cases is checked both ways, all 256
 * byte values must round-trip, and characters with no single-byte form become "?".
 */
#include "qt/Win1252.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case
{
    // Used as the generated test name, so it may hold only letters, digits and underscores.
    const char* name;
    std::string bytes;
    QString text;
};

class Win1252Cases : public testing::TestWithParam<Case>
{ };

TEST_P(Win1252Cases, decodesAndEncodesBackToTheSameBytes)
{
    const Case& c = GetParam();
    EXPECT_EQ(FromWin1252(c.bytes), c.text);
    EXPECT_EQ(ToWin1252(c.text), c.bytes);
}

// Literals are split where a hex escape is followed by a character that would be read as another
// hex digit, as with "\x80" "5".
INSTANTIATE_TEST_SUITE_P(
    Texts, Win1252Cases,
    testing::Values(Case{"ascii", "Login", QStringLiteral("Login")},
                    Case{"latin1",
                         "Op\xE9ra \xE0 l'\xEE"
                         "le",
                         QStringLiteral("Opéra à l'île")},
                    Case{"euro",
                         "\x80"
                         "5",
                         QStringLiteral("€5")},
                    Case{"oe_ligature_and_dagger", "\x8C\x9C\x86", QStringLiteral("Œœ†")},
                    Case{"quotes_and_dashes",
                         "\x93"
                         "a\x94\x96\x97",
                         QStringLiteral("“a”–—")},
                    Case{"y_diaeresis", "\x9F\xFF", QStringLiteral("Ÿÿ")}, Case{"empty", "", QString()}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(Win1252, everyByteSurvivesARoundTrip)
{
    std::string all;
    // The 256 bytes include ones no case above covers; whatever they decode to must encode back to
    // the same byte.
    for (int byte = 0; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    EXPECT_EQ(ToWin1252(FromWin1252(all)), all);
}

TEST(Win1252, unmappableCharactersBecomeOneQuestionMarkEach)
{
    // A character outside the basic plane is two UTF-16 units and still one "?".
    EXPECT_EQ(ToWin1252(QStringLiteral("a中b😀c")), "a?b?c");
    // A character in the basic plane that has no single-byte form also gives one "?".
    EXPECT_EQ(ToWin1252(QStringLiteral("Ā")), "?");
}

}  // namespace
