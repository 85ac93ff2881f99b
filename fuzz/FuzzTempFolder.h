#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

// A fresh folder for one harness run, removed with everything in it. Under TMPDIR when it
// is set (libFuzzer ends its processes without running destructors, so scripts/fuzz gives
// each run a folder of its own and removes that), otherwise under /dev/shm when there is
// one: the settings saves flush to the disk, and memory keeps that from setting the pace.
class FuzzTempFolder
{
public:
    explicit FuzzTempFolder(const std::string& name)
    {
        std::string pattern = (Base() / ("dadudez-fuzz-" + name + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed for " + pattern);
        }
        m_path = pattern;
    }
    ~FuzzTempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    FuzzTempFolder(const FuzzTempFolder&) = delete;
    FuzzTempFolder& operator=(const FuzzTempFolder&) = delete;

    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    const std::string& Path() const { return m_path; }

private:
    static std::filesystem::path Base()
    {
        if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir != nullptr && *tmpdir != '\0') {
            return tmpdir;
        }
        const std::filesystem::path shm = "/dev/shm";
        return std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    }

    std::string m_path;
};
