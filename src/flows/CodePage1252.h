#pragma once

#include <optional>

// Windows-1252, the program's own text encoding, one byte to one character and back. The
// five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the
// control characters of the same number, so that such bytes survive a round trip.
char16_t CharacterOf1252(unsigned char byte);

// The byte of a character; nothing when Windows-1252 has no such character.
std::optional<char> ByteOf1252(char32_t character);
