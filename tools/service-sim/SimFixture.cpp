/*
 * Answers the service's three routes from files under the fixture folder, reading each file afresh
 * on every request. Exchange checks login and password against accounts.txt, then dispatches on
 * the "p" parameter. Probe returns OK unconditionally, and TicketList wraps a base file in an HTML
 * page. Identifiers that name files pass IsSafeFileName before being joined into a path. A missing
 * list file gives an empty body in Exchange but a 404 in TicketList.
 */
#include "SimFixture.h"

#include <fstream>
#include <iterator>
#include <optional>

namespace {

// ParamOrEmpty returns this by reference, so it must outlive every caller, which a namespace-scope
// constant does.
const std::string kEmpty;

// An unopenable file gives nothing, which callers can tell apart from an existing empty file.
std::optional<std::string> ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// An id names a file of the fixture, so it must not climb out of its folder.
bool IsSafeFileName(const std::string& id)
{
    // The separator set is built with an explicit length of 3 because a plain literal would end at
    // the NUL. An id holding a NUL, a slash or a backslash is refused.
    return !id.empty() && id != "." && id != ".."
           && id.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

const std::string& ParamOrEmpty(const RecordedRequest& request, const char* key)
{
    const std::string* value = request.Param(key);
    return value != nullptr ? *value : kEmpty;
}

// Splits on every underscore and keeps empty pieces. For example, "a__b" gives "a", "", "b", and
// an empty text gives one empty identifier.
std::vector<std::string> SplitIds(const std::string& text)
{
    std::vector<std::string> ids;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('_', start);
        ids.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return ids;
        }
        start = end + 1;
    }
}

// Replaces <, >, & and the double quote with entities and passes every other byte through,
// including single quotes.
std::string HtmlEscape(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '&':
            escaped += "&amp;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

SimAnswer Answer(int status, const char* contentType, std::string body = {})
{
    SimAnswer answer;
    answer.status = status;
    answer.contentType = contentType;
    answer.body = std::move(body);
    return answer;
}

}  // namespace

SimFixture::SimFixture(std::string dataDir)
    : m_dataDir(std::move(dataDir))
{ }

// Each line of accounts.txt is login;password, split at the first semicolon, so a password may
// itself contain one. A trailing carriage return is stripped, so CRLF files match too. A missing
// file, or a request without either parameter, never matches.
bool SimFixture::IsAccount(const RecordedRequest& request) const
{
    const std::string* login = request.Param("login");
    const std::string* password = request.Param("password");
    const std::optional<std::string> accounts = ReadFile(m_dataDir + "/accounts.txt");
    if (login == nullptr || password == nullptr || !accounts) {
        return false;
    }
    size_t start = 0;
    while (start < accounts->size()) {
        size_t end = accounts->find('\n', start);
        if (end == std::string::npos) {
            end = accounts->size();
        }
        std::string line = accounts->substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const size_t separator = line.find(';');
        if (separator != std::string::npos && line.substr(0, separator) == *login
            && line.substr(separator + 1) == *password) {
            return true;
        }
        // For the last line end equals size(), so start moves past size() and the loop ends. A
        // final newline therefore adds no empty line to test.
        start = end + 1;
    }
    return false;
}

std::string SimFixture::ReadListFile(const std::string& folder, const std::string* id) const
{
    if (id == nullptr || !IsSafeFileName(*id)) {
        return {};
    }
    return ReadFile(m_dataDir + "/" + folder + "/" + *id + ".txt").value_or(std::string());
}

SimAnswer SimFixture::Exchange(const RecordedRequest& request) const
{
    const std::string& operation = ParamOrEmpty(request, "p");
    // An unknown operation is answered before the account check, so it gets text/ko even with bad
    // credentials. Every answer here has status 200 and carries its outcome in the content type.
    const bool known =
        operation == "21" || operation == "31" || operation == "41" || operation == "51" || operation == "61";
    if (!known) {
        return Answer(200, "text/ko");
    }
    if (!IsAccount(request)) {
        return Answer(200, "text/bad_pw");
    }
    if (operation == "21") {
        return Answer(200, "text/good_pw");
    }
    if (operation == "31") {
        // A missing events file gives an empty text/plain body, not an error.
        return Answer(200, "text/plain", ReadFile(m_dataDir + "/events.txt").value_or(std::string()));
    }
    if (operation == "41") {
        return Answer(200, "text/plain", ReadListFile("performances", request.Param("id")));
    }
    if (operation == "51") {
        return Answer(200, "text/plain", ReadListFile("bases", request.Param("id")));
    }
    // Only operation 61 reaches here. Without an id parameter, the answer lists one empty
    // identifier.
    SimAnswer answer = Answer(200, "text/ok");
    answer.uploadedIds = SplitIds(ParamOrEmpty(request, "id"));
    return answer;
}

SimAnswer SimFixture::Probe(const RecordedRequest&) const
{
    return Answer(200, "text/plain", "OK");
}

SimAnswer SimFixture::TicketList(const RecordedRequest& request) const
{
    // Unlike Exchange, this route reports failure through the HTTP status: 403 for bad
    // credentials, 404 for an unsafe or absent representation id.
    if (!IsAccount(request)) {
        return Answer(403, "text/html; charset=windows-1252",
                      "<html><body><p>Acc\xE8s refus\xE9.</p></body></html>\n");
    }
    const std::string* id = request.Param("idRep");
    if (id == nullptr || !IsSafeFileName(*id)) {
        return Answer(404, "text/html; charset=windows-1252",
                      "<html><body><p>Repr\xE9sentation inconnue.</p></body></html>\n");
    }
    const std::optional<std::string> base = ReadFile(m_dataDir + "/bases/" + *id + ".txt");
    if (!base) {
        return Answer(404, "text/html; charset=windows-1252",
                      "<html><body><p>Repr\xE9sentation inconnue.</p></body></html>\n");
    }
    std::string page = "<html><head><title>Liste des billets " + HtmlEscape(*id)
                       + "</title></head><body><h1>Liste des billets</h1><pre>\n";
    page += HtmlEscape(*base);
    page += "</pre></body></html>\n";
    return Answer(200, "text/html; charset=windows-1252", std::move(page));
}
