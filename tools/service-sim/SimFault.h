#pragma once

#include <chrono>
#include <optional>
#include <string>

// How a body is broken off: with a Content-Length larger than what is sent, in the middle
// of a chunked body, or with neither (the close was to end the body) and no TLS
// close_notify. Each way the connection closes after half the body.
enum class SimCut
{
    None,
    ContentLength,
    Chunked,
    Close,
};

// A change to the simulator's normal answer. It applies to the requests of one operation
// (the value of "p"; the probe counts as 11, its "pa"), or to every request when operation
// is 0; and to every such request, or to the nth one only (counted from 1 since the
// simulator started or its records were cleared).
struct SimFault
{
    int operation = 0;
    int nth = 0;

    std::optional<std::string> contentType{};  // sent instead of the normal one
    // Send no Content-Type header at all. The body is then dropped and no cut is made: the
    // HTTP library labels any body it sends text/plain.
    bool noContentType = false;
    int status = 0;                      // HTTP status instead of the normal one
    std::chrono::milliseconds delay{0};  // wait before answering
    std::optional<std::string> body{};   // sent instead of the normal body
    SimCut cut = SimCut::None;
    std::string location{};  // answer with a redirect (status 302 unless set)
};
