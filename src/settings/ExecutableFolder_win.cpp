#include "settings/ExecutableFolder.h"

#include <windows.h>

std::string ExecutableFolder()
{
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        // A full buffer means the name was cut: a longer path (up to the 32767 characters of
        // an extended path) needs a larger one.
        if (path.size() > 32768) {
            return {};
        }
        path.resize(path.size() * 2);
    }
    const auto separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}
