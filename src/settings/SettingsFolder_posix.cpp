#include "settings/SettingsFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

// Makes the folder the operator's alone, or says why it cannot be. The folder itself is
// never reached through a symbolic link: the settings hold the scrambled password, and a
// link could point at a shared folder whose mode would be changed under its other users.
bool MakePrivateFolder(const std::string& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "dadudez: %s cannot be created; the settings are not kept.\n", folder.c_str());
        return false;
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "dadudez: %s is %s; the settings are not kept there.\n", folder.c_str(),
                     errno == ELOOP || errno == ENOTDIR ? "a symbolic link or not a folder" : "not usable");
        return false;
    }
    struct stat info
    { };
    const bool ours = ::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() && ::fchmod(fd, 0700) == 0;
    ::close(fd);
    if (!ours) {
        std::fprintf(stderr,
                     "dadudez: %s is not the operator's own folder; the settings are not kept there.\n",
                     folder.c_str());
    }
    return ours;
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
    std::error_code error;
    std::filesystem::create_directories(base, error);
    const std::string folder = base + "/dadudez";
    if (!MakePrivateFolder(folder)) {
        return programFolder;
    }
    return folder + "/";
}
