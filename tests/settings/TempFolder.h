/*
 * Creates a uniquely named folder under the system's temporary folder for one test and deletes it,
 * with all it holds, when the object goes out of scope; names are joined to its path, which ends
 * in "/", by plain string concatenation. The free helpers write and read files byte for byte, with
 * no newline translation, so tests can compare exact "\r\n" line endings, and check for a name
 * without following links.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder
{
public:
    TempFolder()
    {
        std::random_device random;
        // Up to 100 random names are tried; create_directory returns false when the name already
        // exists, so a folder left by another run is never reused, and after 100 misses the
        // constructor throws.
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
            const std::filesystem::path folder =
                std::filesystem::temp_directory_path() / ("dadudez-settings-" + std::to_string(random()));
            if (std::filesystem::create_directory(folder)) {
                m_path = folder.string() + "/";
            }
        }
        if (m_path.empty()) {
            throw std::runtime_error("no fresh temporary folder");
        }
    }
    ~TempFolder()
    {
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing when the folder is already
        // gone or partly undeletable.
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, ending with "/".
    const std::string& Path() const { return m_path; }
    // No separator is added or checked: folder / "a.dat" gives Path() + "a.dat", which is why
    // Path() keeps its trailing "/".
    std::string operator/(const std::string& name) const { return m_path + name; }

private:
    std::string m_path;
};

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    // trunc replaces any earlier content, and binary keeps "\r\n" as the two bytes given.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether anything, a dangling link included, has this name.
inline bool Exists(const std::string& path)
{
    std::error_code ignored;
    // symlink_status does not follow the link, so a link to a missing file still counts; on an
    // error the status is none and the answer is false.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}
