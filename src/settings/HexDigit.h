#pragma once

// The uppercase hexadecimal figures, and the value of one figure in either case (-1 when
// the character is not one).
inline constexpr char kHexDigits[] = "0123456789ABCDEF";

constexpr int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}
