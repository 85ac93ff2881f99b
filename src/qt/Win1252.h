#pragma once

#include <QString>

#include <string>

// The core speaks Windows-1252 bytes and Qt speaks Unicode; these two are the only place
// where one becomes the other. Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in
// Windows-1252: they decode to the control characters of the same number and encode back,
// so such bytes survive a round trip. A character with no Windows-1252 code becomes "?".
QString FromWin1252(const std::string& bytes);
std::string ToWin1252(const QString& text);
