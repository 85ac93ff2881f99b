/*
 * Converts between the simulator's values and the text that carries them between processes through
 * the control routes: a fault travels as a URL query string, and recorded requests and uploaded
 * identifiers travel as line-based text. Each writer has a reader that undoes it: FaultQuery with
 * FaultFromQuery, RequestsText with RequestsFromText, IdsText with IdsFromText. Each text line
 * starts with a one-letter tag, and every field on it is percent-encoded. A field may therefore
 * hold spaces, newlines or nothing at all without shifting the fields after it.
 */
#include "SimControl.h"

#include "web/UrlEncoding.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// SimCut::None has no entry. FaultQuery therefore writes no cut parameter for it, and
// FaultFromQuery keeps the default when no cut is given.
const std::pair<SimCut, const char*> kCutNames[] = {
    {SimCut::ContentLength, "length"},
    {SimCut::Chunked, "chunked"},
    {SimCut::Close, "close"},
};

// Accepts only 1 to 9 decimal digits, so std::stoi never throws and never overflows an int
// (999,999,999 is the largest value). A sign, a space or an empty value fails.
bool ReadNumber(const std::string& text, int& value)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    value = std::stoi(text);
    return true;
}

// One line: a tag, then each field as "=" and its percent-encoding (which holds no space
// and no "="), so that an empty field keeps its place.
std::string Line(char tag, std::initializer_list<std::string> fields)
{
    std::string line(1, tag);
    for (const std::string& field : fields) {
        line += " =" + PercentEncode(field);
    }
    return line + "\n";
}

// Each line's tag and fields, decoded.
std::vector<std::pair<char, std::vector<std::string>>> Lines(const std::string& text)
{
    std::vector<std::pair<char, std::vector<std::string>>> lines;
    std::istringstream in(text);
    std::string line;
    // Lines are split on newline alone. A blank line is skipped, and a line that holds only its
    // tag yields no fields.
    while (std::getline(in, line)) {
        if (line.empty()) {
            continue;
        }
        std::vector<std::string> fields;
        std::istringstream words(line.substr(1));
        std::string word;
        // Each word is "=" followed by its encoded field, and substr(1) drops the "=". An empty
        // field, written as a bare "=", still counts and decodes to an empty string.
        while (words >> word) {
            fields.push_back(PercentDecode(word.substr(1)));
        }
        lines.emplace_back(line[0], std::move(fields));
    }
    return lines;
}

}  // namespace

// op and nth are always written; every other key appears only when it differs from a default
// SimFault. For example, operation 41, nth 2 and status 500 give "op=41&nth=2&status=500".
std::string FaultQuery(const SimFault& fault)
{
    std::string query = "op=" + std::to_string(fault.operation) + "&nth=" + std::to_string(fault.nth);
    if (fault.contentType) {
        query += "&ct=" + PercentEncode(*fault.contentType);
    }
    if (fault.noContentType) {
        query += "&noct=1";
    }
    if (fault.status != 0) {
        query += "&status=" + std::to_string(fault.status);
    }
    if (fault.delay.count() != 0) {
        query += "&delay=" + std::to_string(fault.delay.count());
    }
    if (fault.body) {
        query += "&body=" + PercentEncode(*fault.body);
    }
    for (const auto& [cut, name] : kCutNames) {
        if (fault.cut == cut) {
            query += std::string("&cut=") + name;
        }
    }
    if (!fault.location.empty()) {
        query += "&location=" + PercentEncode(fault.location);
    }
    return query;
}

// Rebuilds the fault key by key, and a later duplicate key overwrites an earlier one. An unknown
// key, an unknown cut name, an unopenable bodyfile or a malformed number returns nothing rather
// than a partial fault.
std::optional<SimFault> FaultFromQuery(const std::vector<std::pair<std::string, std::string>>& params)
{
    SimFault fault;
    for (const auto& [key, value] : params) {
        int number = 0;
        // When ReadNumber fails, the key matches no later branch and reaches the final else. So
        // "op=abc" rejects the whole fault.
        if (key == "op" && ReadNumber(value, number)) {
            fault.operation = number;
        } else if (key == "nth" && ReadNumber(value, number)) {
            fault.nth = number;
        } else if (key == "ct") {
            fault.contentType = value;
        } else if (key == "noct") {
            // Any value, even an empty one, sets the flag.
            fault.noContentType = true;
        } else if (key == "status" && ReadNumber(value, number)) {
            fault.status = number;
        } else if (key == "delay" && ReadNumber(value, number)) {
            fault.delay = std::chrono::milliseconds(number);
        } else if (key == "body") {
            fault.body = value;
        } else if (key == "bodyfile") {
            // The file is read whole in binary mode, so its bytes reach the body unchanged.
            std::ifstream file(value, std::ios::binary);
            if (!file) {
                return std::nullopt;
            }
            fault.body = std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        } else if (key == "location") {
            fault.location = value;
        } else if (key == "cut") {
            bool known = false;
            for (const auto& [cut, name] : kCutNames) {
                if (value == name) {
                    fault.cut = cut;
                    known = true;
                }
            }
            if (!known) {
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    return fault;
}

// Each request becomes one R line (path, raw query, version), then one H line per header and one P
// line per parameter, in recorded order.
std::string RequestsText(const std::vector<RecordedRequest>& requests)
{
    std::string text;
    for (const RecordedRequest& request : requests) {
        text += Line('R', {request.path, request.rawQuery, request.version});
        for (const auto& [name, value] : request.headers) {
            text += Line('H', {name, value});
        }
        for (const auto& [key, value] : request.params) {
            text += Line('P', {key, value});
        }
    }
    return text;
}

std::vector<RecordedRequest> RequestsFromText(const std::string& text)
{
    std::vector<RecordedRequest> requests;
    for (const auto& [tag, fields] : Lines(text)) {
        // An R line starts a new request, and H and P lines attach to the latest one. A line
        // before the first R, or a line with the wrong field count, is dropped.
        if (tag == 'R' && fields.size() == 3) {
            requests.push_back({.path = fields[0],
                                .rawQuery = fields[1],
                                .params = {},
                                .version = fields[2],
                                .headers = {}});
        } else if (!requests.empty() && fields.size() == 2 && (tag == 'H' || tag == 'P')) {
            (tag == 'H' ? requests.back().headers : requests.back().params)
                .emplace_back(fields[0], fields[1]);
        }
    }
    return requests;
}

std::string IdsText(const std::vector<std::string>& ids)
{
    std::string text;
    for (const std::string& id : ids) {
        text += Line('I', {id});
    }
    return text;
}

// Lines with another tag or a field count other than one are skipped. An empty identifier still
// round-trips, as an "I =" line.
std::vector<std::string> IdsFromText(const std::string& text)
{
    std::vector<std::string> ids;
    for (const auto& [tag, fields] : Lines(text)) {
        if (tag == 'I' && fields.size() == 1) {
            ids.push_back(fields[0]);
        }
    }
    return ids;
}
