#include "settings/SettingsChecksum.h"

#include <cstdio>

void SettingsChecksum::UpdateChecksum(const std::string& storedLine)
{
    for (const char c : storedLine) {
        // The sums were defined on a signed char: bytes 0x80..0xFF count as 0xFF80..0xFFFF.
        const auto s = static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<signed char>(c)));
        m_a = static_cast<std::uint16_t>(((m_a >> 1) | (m_a << 15)) ^ s);
        m_b = static_cast<std::uint16_t>(((m_b << 1) | (m_b >> 15)) ^ s);
    }
}

std::string SettingsChecksum::Text() const
{
    char text[12];
    std::snprintf(text, sizeof text, "%02X%02X", static_cast<unsigned>(m_a), static_cast<unsigned>(m_b));
    return text;
}
