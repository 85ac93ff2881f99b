#include "QueryParser.h"

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

}  // namespace

std::string PercentDecode(const std::string& text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0
            && HexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

std::vector<std::pair<std::string, std::string>> ParseQuery(const std::string& rawQuery)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t start = 0;
    while (start < rawQuery.size()) {
        size_t end = rawQuery.find('&', start);
        if (end == std::string::npos) {
            end = rawQuery.size();
        }
        const std::string piece = rawQuery.substr(start, end - start);
        const size_t equals = piece.find('=');
        if (equals == std::string::npos) {
            pairs.emplace_back(PercentDecode(piece), std::string());
        } else {
            pairs.emplace_back(PercentDecode(piece.substr(0, equals)),
                               PercentDecode(piece.substr(equals + 1)));
        }
        start = end + 1;
    }
    return pairs;
}
