#include "settings/SettingsFolder.h"

#include <windows.h>

namespace {

// Only a try tells whether the operator may create files in a folder: its access list
// decides, and Windows ignores a folder's read-only attribute. A 64-bit program is never
// redirected to the VirtualStore, so a refusal under Program Files is a real one.
bool CanCreateFilesIn(const std::string& folder)
{
    const std::string probe = folder + "~dadudez-" + std::to_string(GetCurrentProcessId()) + ".tmp";
    const HANDLE file = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(file);
    return true;
}

std::string ApplicationDataFolder()
{
    char buffer[MAX_PATH + 1];
    const DWORD length = GetEnvironmentVariableA("APPDATA", buffer, sizeof buffer);
    return length == 0 || length >= sizeof buffer ? std::string() : std::string(buffer, length);
}

}  // namespace

std::string SettingsFolder(const std::string& programFolder)
{
    if (!programFolder.empty() && CanCreateFilesIn(programFolder)) {
        return programFolder;
    }
    const std::string base = ApplicationDataFolder();
    if (base.empty()) {
        return programFolder;
    }
    // %APPDATA% is the operator's own profile: the folder inherits its access rights, so
    // the scrambled password is not readable by other users.
    const std::string folder = base + "\\Dadudez\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}
