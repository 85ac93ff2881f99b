#pragma once

#include <cstdint>
#include <string>

// What the dialogue with the terminal met in one run, for the journal: the line, the counts,
// and where and why it stopped. Never a ticket line nor a check. Texts are Windows-1252.
struct LinkReport
{
    std::string port{};       // the port that opened
    std::uint32_t speed = 0;  // the line's speed once it opened
    int version = 0;          // the terminal's protocol version once greeted, 1 or 2
    int checksRead = 0;       // check lines the terminal gave
    int checksAccepted = 0;   // identifiers the service accepted
    int linesWritten = 0;     // ticket base lines sent, its head included
    int linesAcknowledged = 0;
    // Where the dialogue stopped short ("salutation"), at which line of that step (0 when it
    // has none), and what came ("aucune r\xE9ponse en 1 s"); all empty when it went through.
    std::string step{};
    int line = 0;
    std::string cause{};
};
