#include "settings/FileBytes.h"

#include <filesystem>

std::string TemporaryPathFor(const std::string& path)
{
    // The platform's own idea of the last path element: "\" separates too on Windows.
    const std::string name = std::filesystem::path(path).filename().string();
    return path.substr(0, path.size() - name.size()) + "~" + name;
}
