/*
 * Checks two folder lookups: the program's folder ends in a slash and holds the running
 * executable, and the settings folder is the given program folder when that folder exists,
 * otherwise a folder under XDG_CONFIG_HOME.
 */
#include "ui/ExecutableFolder.h"
#include "ui/SettingsFolder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace {

TEST(ExecutableFolder, isTheRunningProgramsFolderEndingWithASlash)
{
    const std::string folder = ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // This check assumes the executable's file name equals the application name, so the folder
    // plus that name must exist on disk.
    EXPECT_TRUE(std::filesystem::exists(folder + QCoreApplication::applicationName().toStdString()));
}

TEST(SettingsFolder, besideTheProgramWhenWritableElseInTheUsersConfigFolder)
{
    char pattern[] = "/tmp/dadudez-settings-XXXXXX";
    const std::string temp = mkdtemp(pattern);
    const std::string programFolder = temp + "/bin/";
    std::filesystem::create_directories(programFolder);
    // Points the fallback at the temporary tree so the real user configuration is never touched;
    // the final 1 overwrites any value already set.
    setenv("XDG_CONFIG_HOME", (temp + "/config").c_str(), 1);

    EXPECT_EQ(SettingsFolder(programFolder), programFolder);

    const std::string fallback = SettingsFolder(temp + "/missing/");
    EXPECT_EQ(fallback, temp + "/config/dadudez/");
    struct stat info {};
    ASSERT_EQ(stat(fallback.c_str(), &info), 0);
    // Only the permission bits are compared: 0700 means the fallback folder was created so that
    // only its owner can read, write or enter it.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(temp);
}

}  // namespace
