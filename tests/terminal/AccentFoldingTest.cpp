#include "terminal/AccentFolding.h"

#include <gtest/gtest.h>

namespace {

TEST(FoldAccents, foldsTheTableAndNothingElse)
{
    const struct
    {
        std::string in;
        std::string out;
    } cases[] = {
        {"\xC0\xC1\xC2\xC3\xC4\xC5\xE0\xE1\xE2\xE3\xE4\xE5", "AAAAAAaaaaaa"},
        {"\xD2\xD3\xD4\xD5\xD6\xD8\xF2\xF3\xF4\xF5\xF6\xF8", "OOOOOOoooooo"},
        {"\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB\xC7\xE7", "EEEEeeeeCc"},
        {"\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF", "IIIIiiii"},
        {"\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC\xFF\xD1\xF1", "UUUUuuuuyNn"},
        // é, Ü and Ç in a record; the rest of it untouched.
        {"12;Andr\xE9 M\xDCLLER;Fran\xC7ois;0", "12;Andre MULLER;FranCois;0"},
        // Æ, Œ, œ, Ý, ß, ×, ÷, € and the bytes around the table pass as they are.
        {"\xC6\x8C\x9C\xDD\xDF\xD7\xF7\x80\xBF\xC6\xD0\xDE\xF0\xFD\xFE",
         "\xC6\x8C\x9C\xDD\xDF\xD7\xF7\x80\xBF\xC6\xD0\xDE\xF0\xFD\xFE"},
        {"plain ASCII; 0-9\r\n", "plain ASCII; 0-9\r\n"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FoldAccents(c.in), c.out) << c.in;
    }
}

}  // namespace
