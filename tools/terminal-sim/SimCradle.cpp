/*
 * Models the cradle as a small state machine. 0x07 starts a speed change, the next byte names the
 * speed, and a 'Q' after it commits the change; 0x0F is echoed.
 */
#include "SimCradle.h"

namespace {

uint32_t SpeedOfCode(char code)
{
    switch (code) {
    case '2':
        return 9600;
    case '3':
        return 19200;
    case '4':
        return 38400;
    case '5':
        return 57600;
    case '6':
        return 115200;
    default:
        return 0;
    }
}

}  // namespace

SimCradle::SimCradle(uint32_t speed)
    : m_speed(speed)
{ }

bool SimCradle::Hear(char byte, char& reply)
{
    reply = 0;
    switch (m_state) {
    case State::AwaitCode:
        m_pending = SpeedOfCode(byte);
        // An unknown code drops straight back to data mode, and a commit byte other than 'Q' does
        // the same without changing the speed. Either way the byte is the cradle's. Example: 0x07,
        // '4', 'Q' sets 38400.
        m_state = m_pending != 0 ? State::AwaitCommit : State::Data;
        return true;
    case State::AwaitCommit:
        if (byte == 'Q') {
            m_speed = m_pending;
        }
        m_state = State::Data;
        return true;
    case State::Data:
        break;
    }
    if (byte == 0x0F) {
        reply = 0x0F;
        return true;
    }
    if (byte == 0x07) {
        m_state = State::AwaitCode;
        return true;
    }
    return false;
}
