#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads one HTTP/1.x answer from the bytes of a connection as they come, and says whether
// its body is whole: by its Content-Length, by its last chunk, or, with neither, by an end
// of the connection the peer meant (TLS close_notify). A body that cannot be proved whole
// is never handed over: half a ticket base must not pass for a whole one.
class HttpAnswerReader
{
public:
    enum class State
    {
        Head,    // the header block is not complete yet
        Body,    // the header block is in; the body is not whole yet
        Done,    // the body is whole
        Failed,  // malformed, larger than allowed, or cut
    };

    explicit HttpAnswerReader(std::size_t maxBodyBytes);

    // Takes the next bytes received on the connection.
    State Take(std::string_view bytes);
    // The connection has ended; closedCleanly when the peer said so (close_notify).
    State End(bool closedCleanly);

    State Current() const { return m_state; }
    // Whether the final header block came whole, even when the body then failed.
    bool HeadComplete() const { return m_headComplete; }
    int Status() const { return m_status; }
    // The body's Content-Length, once the header block is in and when it gives one.
    std::optional<unsigned long long> AnnouncedLength() const { return m_announced; }
    // The first header of that name (case-insensitive), its value without surrounding blanks.
    std::optional<std::string> Header(std::string_view name) const;
    // The body bytes taken so far, kept when the body failed and was let go.
    std::size_t BodyBytesTaken() const { return m_bodyBytesTaken; }
    // The body once Done; empty before.
    std::string TakeBody();

private:
    State TakeHead();
    State TakeBodyBytes();
    State TakeChunks();
    State StartBody();
    State Fail();
    bool ParseHeadLine(std::string_view line);

    std::size_t m_maxBodyBytes;
    State m_state = State::Head;
    bool m_headComplete = false;
    std::string m_pending;  // bytes received and not yet parsed
    int m_status = 0;
    std::vector<std::pair<std::string, std::string>> m_headers;
    std::size_t m_headBytes = 0;

    enum class Framing
    {
        Length,
        Chunked,
        UntilClose
    };
    Framing m_framing = Framing::UntilClose;
    unsigned long long m_remaining = 0;  // of the length, or of the current chunk's data
    enum class ChunkStep
    {
        SizeLine,
        Data,
        DataEnd,
        Trailers
    };
    ChunkStep m_chunkStep = ChunkStep::SizeLine;
    std::string m_body;
    std::size_t m_bodyBytesTaken = 0;
    std::optional<unsigned long long> m_announced;
};
