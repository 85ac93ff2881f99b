/*
 * Splits the raw query on "&", then each piece on its first "=", and percent-decodes name and
 * value separately, so an encoded "&" or "=" never splits anything. "a&&b" yields an empty pair
 * between "a" and "b"; a trailing "&" adds no pair, because start then equals the size.
 */
#include "QueryParser.h"

#include "web/UrlEncoding.h"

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
