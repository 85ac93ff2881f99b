/*
 * Turns a RawScript into one line of "&"-separated key=value fields and back. The text fields go
 * through PercentEncode and PercentDecode, and the numbers are written as decimals. AnswerHead
 * builds a 200 answer head for the scripts to use.
 */
#include "RawScript.h"

#include "web/UrlEncoding.h"

#include <map>
#include <sstream>

std::string RawScriptLine(const RawScript& script)
{
    std::ostringstream line;
    // The booleans print as 1 or 0 because boolalpha is not set, and that is what the parser
    // compares against.
    line << "certificate=" << PercentEncode(script.certificate) << "&min=" << script.minVersion
         << "&max=" << script.maxVersion << "&handshake=" << script.handshake
         << "&closeNotify=" << script.closeNotify << "&head=" << PercentEncode(script.head)
         << "&body=" << PercentEncode(script.body) << "&total=" << script.streamTotal
         << "&piece=" << script.streamPiece << "&pause=" << script.pauseMilliseconds;
    return line.str();
}

std::optional<RawScript> ParseRawScriptLine(const std::string& line)
{
    std::map<std::string, std::string> fields;
    std::istringstream words(line);
    std::string word;
    while (std::getline(words, word, '&')) {
        // A word without "=" makes the whole line unreadable. A repeated key keeps its last value.
        const std::size_t equals = word.find('=');
        if (equals == std::string::npos) {
            return std::nullopt;
        }
        fields[word.substr(0, equals)] = PercentDecode(word.substr(equals + 1));
    }
    // at throws for a missing key, and stoi or stoull throws for text that does not start with a
    // number. Both are caught below, so any absent or bad field gives nullopt.
    try {
        RawScript script;
        script.certificate = fields.at("certificate");
        script.minVersion = std::stoi(fields.at("min"));
        script.maxVersion = std::stoi(fields.at("max"));
        script.handshake = fields.at("handshake") == "1";
        script.closeNotify = fields.at("closeNotify") == "1";
        script.head = fields.at("head");
        script.body = fields.at("body");
        script.streamTotal = std::stoull(fields.at("total"));
        script.streamPiece = std::stoull(fields.at("piece"));
        script.pauseMilliseconds = std::stoi(fields.at("pause"));
        return script;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string AnswerHead(const std::string& contentType, const std::string& extraHeaders)
{
    // The empty line at the end closes the head, so extraHeaders must be whole lines, each ending
    // in CR LF, or the block breaks.
    return "HTTP/1.0 200 OK\r\nContent-Type: " + contentType + "\r\n" + extraHeaders + "\r\n";
}
