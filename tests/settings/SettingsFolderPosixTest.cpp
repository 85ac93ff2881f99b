/*
 * Tests ExecutableFolder against the link /proc/self/exe and checks where SettingsFolder puts
 * settings. A usable program folder is returned unchanged; otherwise the folder named by
 * XDG_CONFIG_HOME, plus "dadudez/", is used and created with mode 0700. A fallback planted as a
 * link or a file is refused with a message on stderr, and the program folder is returned instead.
 * Each test makes its own mkdtemp folder, points XDG_CONFIG_HOME into it, then unsets the variable
 * and removes the folder.
 */
#include "settings/ExecutableFolder.h"
#include "settings/SettingsFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

namespace {

TEST(ExecutableFolder, isTheRunningProgramsFolderEndingWithASlash)
{
    const std::string folder = ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(std::filesystem::path(folder),
              std::filesystem::read_symlink("/proc/self/exe").remove_filename());
}

TEST(SettingsFolder, besideTheProgramWhenWritableElseInTheUsersConfigFolder)
{
    // mkdtemp rewrites the X's in place, so the pattern must be a writable char array.
    char pattern[] = "/tmp/dadudez-settings-XXXXXX";
    const std::string temp = mkdtemp(pattern);
    const std::string programFolder = temp + "/bin/";
    std::filesystem::create_directories(programFolder);
    setenv("XDG_CONFIG_HOME", (temp + "/config").c_str(), 1);

    // The program folder exists here, so it is returned as is.
    EXPECT_EQ(SettingsFolder(programFolder), programFolder);

    // A missing program folder sends the settings to the config folder, which is created.
    const std::string fallback = SettingsFolder(temp + "/missing/");
    EXPECT_EQ(fallback, temp + "/config/dadudez/");
    struct stat info
    { };
    ASSERT_EQ(stat(fallback.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(temp);
}

// A settings folder planted as a link to a shared folder must neither be used nor have
// its mode changed; the link to a file, or a file there, is refused as well.
TEST(SettingsFolder, linkedOrForeignFolderIsRefusedAndLeftAlone_Mended)
{
    char pattern[] = "/tmp/dadudez-settings-XXXXXX";
    const std::string temp = mkdtemp(pattern);
    const std::string programFolder = temp + "/missing/";
    const std::string shared = temp + "/shared";
    std::filesystem::create_directories(shared);
    // World-writable with the sticky bit; the loop checks that this mode is never changed through
    // the link.
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    std::filesystem::create_directories(temp + "/config");
    setenv("XDG_CONFIG_HOME", (temp + "/config").c_str(), 1);
    const std::string folder = temp + "/config/dadudez";

    const struct
    {
        const char* name;
        void (*plant)(const std::string& folder, const std::string& shared);
    } cases[] = {
        {"link to a shared folder",
         [](const std::string& f, const std::string& s) { std::filesystem::create_directory_symlink(s, f); }},
        {"link to a file",
         [](const std::string& f, const std::string& s) { std::filesystem::create_symlink(s + "/file", f); }},
        {"a file", [](const std::string& f, const std::string&) { std::ofstream(f) << "x"; }},
    };
    // Gives the "link to a file" case a real file to point at.
    std::ofstream(shared + "/file") << "x";
    for (const auto& c : cases) {
        // Removes what the previous case planted before planting the next one.
        std::filesystem::remove(folder);
        c.plant(folder, shared);
        testing::internal::CaptureStderr();
        // The refused fallback gives back the program folder, even though it is missing.
        EXPECT_EQ(SettingsFolder(programFolder), programFolder) << c.name;
        // The message on stderr must name the refused folder.
        EXPECT_NE(testing::internal::GetCapturedStderr().find(folder), std::string::npos) << c.name;
        struct stat info
        { };
        ASSERT_EQ(stat(shared.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 01777u) << c.name;
    }

    unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(temp);
}

}  // namespace
