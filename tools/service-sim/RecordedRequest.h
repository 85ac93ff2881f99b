#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

// One request as the simulator received it.
struct RecordedRequest
{
    std::string path;      // as sent, before any decoding
    std::string rawQuery;  // the text after "?", as sent
    // The query's key=value pairs in order, both percent-decoded into raw bytes ("+" stays
    // "+").
    std::vector<std::pair<std::string, std::string>> params;
    std::string version;                                       // "HTTP/1.0" or "HTTP/1.1"
    std::vector<std::pair<std::string, std::string>> headers;  // sorted by name

    // The decoded value of the first parameter named key, or nothing.
    const std::string* Param(const std::string& key) const
    {
        for (const auto& [name, value] : params) {
            if (name == key) {
                return &value;
            }
        }
        return nullptr;
    }

    // The value of the first header named name (any case), or nothing.
    const std::string* Header(const std::string& name) const
    {
        for (const auto& [key, value] : headers) {
            if (std::equal(key.begin(), key.end(), name.begin(), name.end(), [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a))
                           == std::tolower(static_cast<unsigned char>(b));
                })) {
                return &value;
            }
        }
        return nullptr;
    }
};
