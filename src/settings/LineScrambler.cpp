#include "settings/LineScrambler.h"

#include "settings/HexDigit.h"

#include <array>
#include <cstddef>

namespace {

// Any ten values from 1 to 254 work; changing them makes older files unreadable
// (they still pass their checksum, but decode to other text).
constexpr std::array<int, 10> Key = {59, 145, 23, 196, 98, 233, 45, 133, 176, 79};

// Reads like strtoul with base 16 on the two characters alone: it stops at the first
// character that is not a hexadecimal digit.
int PairValue(char high, char low)
{
    const int h = HexValue(high);
    if (h < 0) {
        return 0;
    }
    const int l = HexValue(low);
    return l < 0 ? h : h * 16 + l;
}

}  // namespace

std::string ScrambleLine(const std::string& line)
{
    const std::size_t n = line.size();
    std::string stored(2 * n, '0');
    for (std::size_t i = 0; i < n; ++i) {
        const int b = static_cast<unsigned char>(line[i]);
        const int v = (b + Key[i % Key.size()]) % 255;
        stored[i] = kHexDigits[v >> 4];
        stored[n + i] = kHexDigits[v & 0x0F];
    }
    return stored;
}

std::string UnscrambleLine(const std::string& stored)
{
    const std::size_t h = stored.size() / 2;
    std::string line(h, '\0');
    for (std::size_t i = 0; i < h; ++i) {
        int b = PairValue(stored[i], stored[h + i]) - Key[i % Key.size()];
        if (b <= 0) {
            b += 255;
        }
        line[i] = static_cast<char>(b);
    }
    return line;
}
