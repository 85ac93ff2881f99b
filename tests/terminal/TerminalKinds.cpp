/*
 * Maps each terminal kind name to the simulator options that produce it, and lists the names in a
 * fixed order.
 */
#include "TerminalKinds.h"

#include <stdexcept>

TerminalSimOptions TerminalOfKind(const std::string& kind)
{
    TerminalSimOptions options;
    // Both versions hold the same three checks, so the two kinds differ only in protocol version.
    if (kind == "v1" || kind == "v2") {
        options.version = kind == "v1" ? 1 : 2;
        options.checks = {"4711002;0", "4711003;1", "4711004;0"};
    } else if (kind == "rate") {
        options.lineRate = 115200;
    } else if (kind == "hangup") {
        options.hangUpAt = 1;
    } else if (kind == "err") {
        options.errAt = 1;
    } else if (kind == "cradle9600") {
        options.cradleSpeed = 9600;
    } else if (kind == "cradle38400") {
        options.cradleSpeed = 38400;
    } else if (kind == "deafcradle") {
        options.cradleSpeed = 4800;
    } else if (kind == "silent") {
        options.silenceFrom = 1;
    } else if (kind == "midline") {
        options.cutAt = 1;
    } else {
        // An unknown kind throws rather than yielding a default terminal, so a misspelled table
        // row fails at once.
        throw std::invalid_argument("no terminal of kind " + kind);
    }
    return options;
}

const std::vector<std::string>& TerminalKinds()
{
    // Built once on the first call; the returned reference stays valid for the whole program.
    static const std::vector<std::string> kinds = {
        "v1", "v2", "hangup", "rate", "err", "deafcradle", "silent", "midline", "cradle9600", "cradle38400"};
    return kinds;
}
