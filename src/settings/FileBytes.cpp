#include "settings/FileBytes.h"

#include <filesystem>
#include <string>

std::string TemporaryPathFor(const std::string& path, unsigned long processId)
{
    // The platform's own idea of the last path element: "\" separates too on Windows.
    const std::string name = std::filesystem::path(path).filename().string();
    return path.substr(0, path.size() - name.size()) + "~" + name + "." + std::to_string(processId);
}
