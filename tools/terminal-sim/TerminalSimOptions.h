#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How a TerminalSim behaves. Line numbers k count the lines the terminal sends, from 1
// (its "<SYNOK>" is usually line 1); 0 switches a fault off.
struct TerminalSimOptions
{
    int version = 1;
    // The answer to "<VERIFSYN>" in place of the version's own tag.
    std::optional<std::string> versionAnswer;
    // The check lines the terminal uploads; the last character "0" marks a forwarded one.
    std::vector<std::string> checks;
    // Sent as the count line in place of the number of checks.
    std::optional<std::string> countLine;
    // With no checks, announce a count of 0 rather than answer "<NOUPLOAD>".
    bool countZeroWhenEmpty = false;
    // The speed the cradle runs at when the simulator starts.
    uint32_t cradleSpeed = 115200;
    // Bits per second to pace the line at (10 bits a byte), 0 for as fast as possible.
    uint32_t lineRate = 0;
    // Line k and every line after it are not sent.
    int silenceFrom = 0;
    // Line k goes out only in part, without its carriage return, and nothing after it.
    int cutAt = 0;
    // Line k is "<ERR>" instead, and the terminal goes back to waiting for a command.
    int errAt = 0;
    // Line k, normally an acknowledgement, is a wrong one.
    int wrongAckAt = 0;
    // Line k and every line after it end with a space.
    int trailingSpaceFrom = 0;
    // Instead of line k the terminal hangs up: the pseudo-terminal's master side closes.
    int hangUpAt = 0;
    // A file that every completely received ticket base is written to.
    std::string baseOut;
    // Prints every line on standard error as it passes.
    bool verbose = false;
};
