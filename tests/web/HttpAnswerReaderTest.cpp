/*
 * Drives HttpAnswerReader through a table of raw answers. Each answer is fed with Take, its end is
 * reported with End and a clean-close flag, and then Current and TakeBody are checked. A body
 * counts as whole only when the Content-Length is reached, the last chunk arrives, or a body
 * without a length ends with a clean close. Anything else, including a malformed head, gives
 * Failed and no body. A second test reads the status and headers after the body has failed.
 */
#include "web/HttpAnswerReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using State = HttpAnswerReader::State;

// One row of the table: the bytes that arrive, whether the stream then closed cleanly, and the
// final state and body expected.
struct ReadCase
{
    const char* name;
    std::string bytes;
    bool closedCleanly;
    State state;
    std::string body;
};

// Fed whole, then one byte at a time: the outcome must not depend on how the bytes came.
void Expect(const ReadCase& c, std::size_t maxBody = 1000)
{
    // Each case runs twice on a fresh reader, so a head, length or chunk split across Take calls
    // must give the same outcome as one whole buffer.
    for (const bool byteByByte : {false, true}) {
        HttpAnswerReader reader(maxBody);
        if (byteByByte) {
            for (const char byte : c.bytes) {
                reader.Take(std::string(1, byte));
            }
        } else {
            reader.Take(c.bytes);
        }
        reader.End(c.closedCleanly);
        EXPECT_EQ(reader.Current(), c.state) << c.name << (byteByByte ? ", byte by byte" : "");
        // TakeBody must give nothing unless the state is Done, so part of a body is never handed
        // out as if it were whole.
        EXPECT_EQ(reader.TakeBody(), c.state == State::Done ? c.body : "") << c.name;
    }
}

TEST(HttpAnswerReader, aBodyIsWholeOnlyWhenItsEndIsProved)
{
    const std::string head = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n";
    // The limit rows use the default maxBody of 1000: a declared length of 1001, 1001 bytes with
    // no length, and a chunk size of hex 3e9, which is 1001, all fail. Bytes past a declared
    // length are dropped, and a 100 Continue answer before the real one is skipped.
    const ReadCase cases[] = {
        {"length reached", head + "Content-Length: 5\r\n\r\nhello", false, State::Done, "hello"},
        {"bytes past the length dropped", head + "Content-Length: 2\r\n\r\nhello", false, State::Done, "he"},
        {"length not reached", head + "Content-Length: 6\r\n\r\nhello", true, State::Failed, ""},
        {"no length, close_notify", head + "\r\nhello", true, State::Done, "hello"},
        {"no length, connection broken", head + "\r\nhello", false, State::Failed, ""},
        {"chunks to the last",
         head + "Transfer-Encoding: chunked\r\n\r\n3;x=y\r\nhel\r\n2\r\nlo\r\n0\r\nT: 1\r\n\r\n", false,
         State::Done, "hello"},
        {"chunks cut", head + "Transfer-Encoding: chunked\r\n\r\n3\r\nhel\r\n2\r\nlo\r\n", true,
         State::Failed, ""},
        {"chunk size that is no number", head + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", true,
         State::Failed, ""},
        {"chunk not ended by CR LF", head + "Transfer-Encoding: chunked\r\n\r\n3\r\nhelXX0\r\n\r\n", true,
         State::Failed, ""},
        {"bare line feeds", "HTTP/1.0 200 OK\nContent-Length: 2\n\nok", false, State::Done, "ok"},
        {"no body by status", "HTTP/1.0 204 No Content\r\n\r\n", false, State::Done, ""},
        {"interim answer first",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok", false, State::Done,
         "ok"},
        {"header block cut", head, true, State::Failed, ""},
        {"no status line", "Content-Type: text/plain\r\n\r\nhello", true, State::Failed, ""},
        {"HTTP/0.9 style", "hello", true, State::Failed, ""},
        {"version that is no figure", "HTTP/1.- 200 OK\r\n\r\nhello", true, State::Failed, ""},
        {"length that is no number", head + "Content-Length: 5x\r\n\r\nhello", true, State::Failed, ""},
        {"two lengths that disagree", head + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nhello", true,
         State::Failed, ""},
        {"length past the limit", head + "Content-Length: 1001\r\n\r\n", true, State::Failed, ""},
        {"no length, past the limit", head + "\r\n" + std::string(1001, 'x'), true, State::Failed, ""},
        {"chunks past the limit", head + "Transfer-Encoding: chunked\r\n\r\n3e9\r\n", true, State::Failed,
         ""},
    };
    for (const ReadCase& c : cases) {
        Expect(c);
    }
}

TEST(HttpAnswerReader, headersAreFoundWhateverTheirCaseAndStandWhenTheBodyFails)
{
    HttpAnswerReader reader(100);
    // Only 2 of the 9 declared body bytes arrive and the close is not clean, so the body fails
    // while the head stays readable.
    reader.Take("HTTP/1.0 302 Found\r\nlocation:  /elsewhere \r\nCONTENT-TYPE: text/ok\r\nContent-Length: "
                "9\r\n\r\nab");
    reader.End(false);
    EXPECT_EQ(reader.Current(), State::Failed);
    EXPECT_TRUE(reader.HeadComplete());
    EXPECT_EQ(reader.Status(), 302);
    // Header names match whatever their case. Values lose their surrounding blanks, so "
    // /elsewhere " comes back as "/elsewhere".
    EXPECT_EQ(reader.Header("Location"), "/elsewhere");
    EXPECT_EQ(reader.Header("Content-Type"), "text/ok");
    // A header that is absent gives nullopt, not an empty string.
    EXPECT_EQ(reader.Header("X-Missing"), std::nullopt);
}

}  // namespace
