#pragma once

#include <string>
#include <utility>
#include <vector>

// One request as the simulator received it.
struct RecordedRequest {
    std::string path;      // as sent, before any decoding
    std::string rawQuery;  // the text after "?", as sent
    // The query's key=value pairs in order, both percent-decoded into raw bytes ("+" stays
    // "+").
    std::vector<std::pair<std::string, std::string>> params;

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
};
