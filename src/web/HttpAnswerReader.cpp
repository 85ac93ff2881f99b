/*
 * Parses one HTTP/1.x answer as its bytes arrive. Take appends them to m_pending and drives a
 * state machine: TakeHead and ParseHeadLine handle Head, then StartBody picks the framing and
 * TakeBodyBytes or TakeChunks consume the body. End is called once the connection closes and
 * settles a body framed by that close. Every failure goes through Fail, and Failed and Done are
 * both final, so later bytes are ignored. Limits on the head, chunk lines and body bound memory
 * whatever the peer sends.
 */
#include "web/HttpAnswerReader.h"

#include "web/IgnoringCase.h"

#include <algorithm>
#include <cctype>

namespace {

// A header block larger than this is no answer of the service's.
constexpr std::size_t kMaxHeadBytes = 256 * 1024;

// Strips only spaces and tabs, the blanks allowed around header values and chunk sizes.
std::string_view Trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Takes one line ending in LF (a CR before it dropped) off the front of pending.
std::optional<std::string> NextLine(std::string& pending)
{
    const std::size_t end = pending.find('\n');
    if (end == std::string::npos) {
        return std::nullopt;
    }
    std::string line = pending.substr(0, end);
    pending.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

// Accepts only unsigned digits, with no sign or blanks. The digit cap (19 decimal, 15 hexadecimal)
// keeps every accepted value below 2^64, so the loop cannot overflow. For example, "1a" in base 16
// gives 26, while in base 10 'a' is no digit and gives nothing.
std::optional<unsigned long long> Number(std::string_view text, int base)
{
    const std::size_t maxDigits = base == 10 ? 19 : 15;
    if (text.empty() || text.size() > maxDigits) {
        return std::nullopt;
    }
    unsigned long long value = 0;
    for (const char c : text) {
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : base == 16 && std::isxdigit(static_cast<unsigned char>(c))
                              ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                              : -1;
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    }
    return value;
}

}  // namespace

HttpAnswerReader::HttpAnswerReader(std::size_t maxBodyBytes)
    : m_maxBodyBytes(maxBodyBytes)
{ }

std::optional<std::string> HttpAnswerReader::Header(std::string_view name) const
{
    for (const auto& [key, value] : m_headers) {
        if (EqualIgnoringCase(key, name)) {
            return value;
        }
    }
    return std::nullopt;
}

std::string HttpAnswerReader::TakeBody()
{
    // A Failed or unfinished answer hands out an empty string, never a partial body.
    return m_state == State::Done ? std::move(m_body) : std::string();
}

HttpAnswerReader::State HttpAnswerReader::Fail()
{
    m_body.clear();
    // Also releases the room reserved for a large announced length, not just the bytes held.
    m_body.shrink_to_fit();
    m_pending.clear();
    return m_state = State::Failed;
}

HttpAnswerReader::State HttpAnswerReader::Take(std::string_view bytes)
{
    if (m_state == State::Failed || m_state == State::Done) {
        return m_state;
    }
    m_pending.append(bytes);
    // Bytes left in m_pending after the head's blank line are the start of the body, so they go
    // straight to TakeBodyBytes in the same call.
    if (m_state == State::Head && TakeHead() != State::Body) {
        return m_state;
    }
    return TakeBodyBytes();
}

HttpAnswerReader::State HttpAnswerReader::End(bool closedCleanly)
{
    // Only a body with neither length nor chunking may end with the connection, and only after
    // close_notify. A close during Head, or during a Length or Chunked body, means the answer was
    // cut.
    if (m_state == State::Body && m_framing == Framing::UntilClose && closedCleanly) {
        return m_state = State::Done;
    }
    return m_state == State::Done ? m_state : Fail();
}

bool HttpAnswerReader::ParseHeadLine(std::string_view line)
{
    // The first line of each head is the status line. Twelve characters hold "HTTP/1.x NNN", and a
    // thirteenth, when present, must be the space before the reason. For example, "HTTP/1.1 200
    // OK" gives 200, while "HTTP/1.1 2000" and "HTTP/1.1 099" fail.
    if (m_status == 0) {
        // "HTTP/1.x NNN reason"
        if (line.size() < 12 || !line.starts_with("HTTP/1.")
            || !std::isdigit(static_cast<unsigned char>(line[7])) || line[8] != ' '
            || (line.size() > 12 && line[12] != ' ')) {
            return false;
        }
        const auto status = Number(line.substr(9, 3), 10);
        if (!status || *status < 100) {
            return false;
        }
        m_status = static_cast<int>(*status);
        return true;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        // A folded continuation line or a stray one says nothing the program reads.
        return !line.empty() && (line.front() == ' ' || line.front() == '\t');
    }
    // Repeated names are all kept in arrival order. Header returns the first one, while StartBody
    // checks every Content-Length.
    m_headers.emplace_back(std::string(line.substr(0, colon)), std::string(Trimmed(line.substr(colon + 1))));
    return true;
}

HttpAnswerReader::State HttpAnswerReader::TakeHead()
{
    for (;;) {
        const std::size_t before = m_pending.size();
        std::optional<std::string> line = NextLine(m_pending);
        if (!line) {
            // Without a whole line, the unparsed bytes still count toward the limit, so a peer
            // that never sends LF is stopped once head bytes plus pending bytes pass 256 KiB.
            return m_headBytes + m_pending.size() > kMaxHeadBytes ? Fail() : m_state;
        }
        // Counts each line with its terminator, including the lines of interim heads.
        m_headBytes += before - m_pending.size();
        if (m_headBytes > kMaxHeadBytes) {
            return Fail();
        }
        if (!line->empty()) {
            if (!ParseHeadLine(*line)) {
                return Fail();
            }
            continue;
        }
        // A blank line before any status line is malformed.
        if (m_status == 0) {
            return Fail();
        }
        // An interim answer (100 Continue and the like) is followed by the real one.
        if (m_status < 200) {
            m_status = 0;
            m_headers.clear();
            continue;
        }
        m_headComplete = true;
        return StartBody();
    }
}

HttpAnswerReader::State HttpAnswerReader::StartBody()
{
    // 204 and 304 answers have no body, whatever their headers say.
    if (m_status == 204 || m_status == 304) {
        return m_state = State::Done;
    }
    const std::optional<std::string> coding = Header("Transfer-Encoding");
    // Any value containing "chunked" makes the body chunked, ahead of any Content-Length that is
    // also present.
    if (coding && coding->find("chunked") != std::string::npos) {
        m_framing = Framing::Chunked;
        return m_state = State::Body;
    }
    std::optional<unsigned long long> length;
    for (const auto& [key, value] : m_headers) {
        if (!EqualIgnoringCase(key, "Content-Length")) {
            continue;
        }
        const auto number = Number(value, 10);
        // A length that is no number, or two that disagree, leave the end unknowable.
        if (!number || (length && *length != *number)) {
            return Fail();
        }
        length = number;
    }
    m_announced = length;
    if (!length) {
        m_framing = Framing::UntilClose;
        return m_state = State::Body;
    }
    // A larger announced length is refused before a byte of it is read.
    if (*length > m_maxBodyBytes) {
        return Fail();
    }
    m_framing = Framing::Length;
    m_remaining = *length;
    // The reservation is bounded by the limit checked just above.
    m_body.reserve(static_cast<std::size_t>(*length));
    m_state = State::Body;
    // An announced length of 0 is Done at once.
    return m_remaining == 0 ? m_state = State::Done : m_state;
}

HttpAnswerReader::State HttpAnswerReader::TakeBodyBytes()
{
    if (m_framing == Framing::Chunked) {
        return TakeChunks();
    }
    // With UntilClose every pending byte is body. With Length only m_remaining bytes are, and the
    // clear below drops any surplus. For example, with 10 remaining and 25 pending, 10 are taken,
    // 15 are dropped, and the answer is Done.
    std::string_view bytes = m_pending;
    if (m_framing == Framing::Length) {
        // Bytes past the announced length are not the body's.
        bytes = bytes.substr(
            0, static_cast<std::size_t>(std::min<unsigned long long>(m_remaining, bytes.size())));
        m_remaining -= bytes.size();
    }
    // Written as room left, so the sum cannot overflow; m_body.size() never exceeds the limit at
    // this point.
    if (bytes.size() > m_maxBodyBytes - m_body.size()) {
        return Fail();
    }
    m_body.append(bytes);
    m_bodyBytesTaken += bytes.size();
    m_pending.clear();
    if (m_framing == Framing::Length && m_remaining == 0) {
        return m_state = State::Done;
    }
    return m_state;
}

HttpAnswerReader::State HttpAnswerReader::TakeChunks()
{
    for (;;) {
        switch (m_chunkStep) {
        case ChunkStep::SizeLine: {
            std::optional<std::string> line = NextLine(m_pending);
            if (!line) {
                // A size line may carry extensions, but 1024 bytes without an LF end the answer.
                return m_pending.size() > 1024 ? Fail() : m_state;
            }
            // Extensions after ';' are dropped, so "1F;x=y" gives 31 bytes. A size of 0 moves on
            // to the trailers.
            const std::string_view size = Trimmed(std::string_view(*line).substr(0, line->find(';')));
            const auto bytes = Number(size, 16);
            // The whole chunk is measured against the room left before any of its data is taken.
            if (!bytes || *bytes > m_maxBodyBytes - m_body.size()) {
                return Fail();
            }
            m_remaining = *bytes;
            m_chunkStep = *bytes == 0 ? ChunkStep::Trailers : ChunkStep::Data;
            break;
        }
        case ChunkStep::Data: {
            const std::size_t take =
                static_cast<std::size_t>(std::min<unsigned long long>(m_remaining, m_pending.size()));
            m_body.append(m_pending, 0, take);
            m_bodyBytesTaken += take;
            m_pending.erase(0, take);
            m_remaining -= take;
            if (m_remaining > 0) {
                return m_state;
            }
            m_chunkStep = ChunkStep::DataEnd;
            break;
        }
        case ChunkStep::DataEnd: {
            std::optional<std::string> line = NextLine(m_pending);
            if (!line) {
                // Only CRLF may follow chunk data; more than two bytes with no LF cannot be that.
                return m_pending.size() > 2 ? Fail() : m_state;
            }
            if (!line->empty()) {
                return Fail();
            }
            m_chunkStep = ChunkStep::SizeLine;
            break;
        }
        case ChunkStep::Trailers: {
            std::optional<std::string> line = NextLine(m_pending);
            if (!line) {
                return m_pending.size() > kMaxHeadBytes ? Fail() : m_state;
            }
            // Trailer lines are skipped unread. The blank line ends the answer, and anything after
            // it is dropped.
            if (line->empty()) {
                m_pending.clear();
                return m_state = State::Done;
            }
            break;
        }
        }
    }
}
