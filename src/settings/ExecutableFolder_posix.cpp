/*
 * Resolves /proc/self/exe to the program's path and keeps its folder with one trailing slash.
 */
#include "settings/ExecutableFolder.h"

#include <filesystem>
#include <system_error>

std::string ExecutableFolder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    std::string folder = exe.parent_path().string();
    // The root folder "/" already ends with it.
    if (folder.empty() || folder.back() != '/') {
        folder.push_back('/');
    }
    return folder;
}
