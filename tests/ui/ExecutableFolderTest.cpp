#include "ui/ExecutableFolder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ExecutableFolder, isTheRunningProgramsFolderEndingWithASlash)
{
    const std::string folder = ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(folder + QCoreApplication::applicationName().toStdString()));
}

}  // namespace
