#pragma once

#include <cstdint>
#include <string>

// The two rotating 16-bit sums that guard a settings file. Lines are fed as stored in
// the file, without their line ends, and the sums carry on from one line to the next.
class SettingsChecksum
{
public:
    void UpdateChecksum(const std::string& storedLine);
    // "%02X%02X" of the two sums: 4 to 8 uppercase hexadecimal characters.
    std::string Text() const;

private:
    std::uint16_t m_a = 0;
    std::uint16_t m_b = 0;
};
