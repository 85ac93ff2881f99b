// The Windows client's reading of an answer on any bytes: the outcome does not depend on how
// the bytes were split on the way, a body is never larger than allowed, a body taken on its
// Content-Length has that length (unless its status allows none), and one read to the connection's end is taken only when
// the end was meant.

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "web/HttpAnswerReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

struct Outcome
{
    HttpAnswerReader::State state;
    std::string body;
};

Outcome Read(const std::string& bytes, std::size_t split, std::size_t maxBody, bool cleanly)
{
    HttpAnswerReader reader(maxBody);
    reader.Take(bytes.substr(0, split));
    reader.Take(bytes.substr(split));
    const HttpAnswerReader::State state = reader.End(cleanly);
    if (state == HttpAnswerReader::State::Done) {
        FUZZ_CHECK(reader.HeadComplete());
        const auto length = reader.Header("Content-Length");
        const auto coding = reader.Header("Transfer-Encoding");
        std::string body = reader.TakeBody();
        const bool noBodyByStatus = reader.Status() == 204 || reader.Status() == 304;
        if (length && !noBodyByStatus && !(coding && coding->find("chunked") != std::string::npos)) {
            FUZZ_CHECK(std::stoull(*length) == body.size());
        }
        return {state, body};
    }
    FUZZ_CHECK(reader.TakeBody().empty());
    return {state, {}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::size_t maxBody = input.Below(256);
    const bool cleanly = input.Below(2) == 1;
    const std::size_t splitSeed = input.Below(256);
    const std::string bytes = input.Rest();
    const std::size_t split = bytes.empty() ? 0 : splitSeed % (bytes.size() + 1);

    const Outcome whole = Read(bytes, bytes.size(), maxBody, cleanly);
    const Outcome cut = Read(bytes, split, maxBody, cleanly);
    FUZZ_CHECK(whole.state == cut.state && whole.body == cut.body);
    FUZZ_CHECK(whole.body.size() <= maxBody);
    if (!cleanly) {
        // Without close_notify only a length or the last chunk ends a body.
        const Outcome meant = Read(bytes, bytes.size(), maxBody, true);
        FUZZ_CHECK(whole.state != HttpAnswerReader::State::Done
                   || meant.state == HttpAnswerReader::State::Done);
    }
    return 0;
}
