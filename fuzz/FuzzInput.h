#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

// Reads a fuzzer's bytes as a small program: choices and lengths first, the rest as data.
// Past the end every read gives 0 or the empty text, so any input is a valid program.
class FuzzInput
{
public:
    FuzzInput(const uint8_t* data, std::size_t size)
        : m_data(data)
        , m_size(size)
    { }

    bool Empty() const { return m_position >= m_size; }

    uint8_t Byte() { return Empty() ? 0 : m_data[m_position++]; }

    // A value from 0 to limit - 1 taken from one byte; 0 for a limit of 0.
    std::size_t Below(std::size_t limit) { return limit == 0 ? 0 : Byte() % limit; }

    // Up to length bytes, fewer at the end of the input.
    std::string Bytes(std::size_t length)
    {
        const std::size_t count = std::min(length, m_size - std::min(m_position, m_size));
        std::string text(reinterpret_cast<const char*>(m_data + m_position), count);
        m_position += count;
        return text;
    }

    std::string Rest() { return Bytes(m_size); }

private:
    const uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};
