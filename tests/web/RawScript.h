#pragma once

#include <cstddef>
#include <optional>
#include <string>

// What a raw TLS server on loopback does with each connection, as data, so that a test
// runs the same row against a server in its own process (Linux) or in wine_web_driver's
// beside Wine (Windows): what the HTTP library of service-sim cannot be made to do (close
// without close_notify, send without end, trickle, speak an old protocol, never speak).
struct RawScript
{
    // The test certificate the server shows, by its name (see TestCertificateNames.h).
    std::string certificate = "trusted";
    // Protocol versions offered, as TLS numbers (0x0301 is TLS 1.0); 0 leaves the default.
    int minVersion = 0;
    int maxVersion = 0;
    // False: the connection is taken and nothing is ever said on it, not even TLS.
    bool handshake = true;
    // Whether the end of the answer is marked by close_notify before the connection closes.
    bool closeNotify = true;
    std::string head{};
    std::string body{};
    // Then streamTotal bytes of 'x', streamPiece at a time, pauseMilliseconds apart.
    std::size_t streamTotal = 0;
    std::size_t streamPiece = 1;
    int pauseMilliseconds = 0;
};

// One line of text (no line feed inside) that carries a script, and back.
std::string RawScriptLine(const RawScript& script);
std::optional<RawScript> ParseRawScriptLine(const std::string& line);

// A header block for an answer with the given Content-Type and extra header lines.
std::string AnswerHead(const std::string& contentType, const std::string& extraHeaders = "");
