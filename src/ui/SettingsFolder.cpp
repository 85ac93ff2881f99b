/*
 * Chooses the folder for the settings files. It is the program's own folder when the process may
 * write there. Otherwise it is a "dadudez" folder under the user's configuration base, made
 * owner-only, or the program's folder again when there is no base.
 */
#include "ui/SettingsFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace {

// Only absolute paths are taken: XDG_CONFIG_HOME first, then HOME plus "/.config"; the result is
// empty when neither is set to one.
std::string UserConfigBase()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        return config;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.config";
    }
    return {};
}

}  // namespace

std::string SettingsFolder(const std::string& programFolder)
{
    if (!programFolder.empty() && access(programFolder.c_str(), W_OK) == 0) {
        return programFolder;
    }
    const std::string base = UserConfigBase();
    if (base.empty()) {
        return programFolder;
    }
    const std::filesystem::path folder = std::filesystem::path(base) / "dadudez";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The settings hold the scrambled password: the folder is the operator's alone.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
    return folder.string() + "/";
}
