#pragma once

#include <cstdint>

// The terminal's support as the line sees it: it hears bytes only at its own speed,
// answers the probe byte 0x0F with 0x0F, and takes a new speed on 0x07, a code byte and
// "Q". Every other byte is passed on to the terminal.
class SimCradle
{
public:
    explicit SimCradle(uint32_t speed);

    // Whether the byte was the cradle's; reply is set to the byte to answer, or 0.
    bool Hear(char byte, char& reply);
    uint32_t Speed() const { return m_speed; }

private:
    enum class State
    {
        Data,
        AwaitCode,
        AwaitCommit
    };

    uint32_t m_speed;
    uint32_t m_pending = 0;
    State m_state = State::Data;
};
