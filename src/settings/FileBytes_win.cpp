#include "settings/FileBytes.h"

#include <windows.h>

#include <algorithm>

namespace {

// Closes the handle on every path out.
class FileHandle
{
public:
    explicit FileHandle(HANDLE handle)
        : m_handle(handle)
    { }
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool Valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_handle; }
    bool Close()
    {
        const bool closed = !Valid() || CloseHandle(m_handle) != 0;
        m_handle = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE m_handle;
};

bool WriteAll(HANDLE file, const std::string& bytes)
{
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, data, chunk, &written, nullptr) || written == 0) {
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

}  // namespace

unsigned long CurrentProcessId()
{
    return GetCurrentProcessId();
}

FileRead ReadFileBytes(const std::string& path, std::string& bytes, std::size_t maxBytes)
{
    bytes.clear();
    // Sharing everything: reading must never stand in the way of a save's delete and rename.
    // A folder does not open without FILE_FLAG_BACKUP_SEMANTICS, which is not asked for.
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        return FileRead::Failed;
    }
    // A named pipe, a console or a COM port would hold the caller or never end.
    if (GetFileType(file.Get()) != FILE_TYPE_DISK) {
        return FileRead::Failed;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size)) {
        return FileRead::Failed;
    }
    if (static_cast<unsigned long long>(size.QuadPart) > maxBytes) {
        return FileRead::TooLarge;
    }
    bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr)) {
            bytes.clear();
            return FileRead::Failed;
        }
        if (got == 0) {
            return FileRead::Read;
        }
        // The file may grow while it is read.
        if (got > maxBytes - bytes.size()) {
            bytes.clear();
            return FileRead::TooLarge;
        }
        bytes.append(buffer, got);
    }
}

// A new file takes the access rights of its folder: beside the program, or the operator's own
// %APPDATA%\Dadudez\ (see SettingsFolder), which other users cannot read. The POSIX mode has no
// meaning here.
bool ReplaceFileBytes(const std::string& path, const std::string& bytes, unsigned)
{
    const std::string temporary = TemporaryPathFor(path);
    // A leftover temporary file is never reused: CREATE_NEW below makes a fresh one.
    if (!DeleteFileA(temporary.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
        return false;
    }
    FileHandle file(CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        return false;
    }
    const bool written = WriteAll(file.Get(), bytes) && FlushFileBuffers(file.Get());
    const bool closed = file.Close();
    // One call replaces the target, so it is never missing; write-through makes the rename
    // itself reach the disk before the call returns.
    if (!written || !closed
        || !MoveFileExA(temporary.c_str(), path.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(temporary.c_str());
        return false;
    }
    return true;
}

// Appending is the file system's own: FILE_APPEND_DATA puts each write at the end as one piece.
bool AppendFileBytes(const std::string& path, const std::string& bytes, unsigned)
{
    FileHandle file(CreateFileA(path.c_str(), FILE_APPEND_DATA,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        return false;
    }
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD));
    DWORD written = 0;
    const bool whole = size == bytes.size() && WriteFile(file.Get(), bytes.data(), size, &written, nullptr)
                       && written == size;
    return file.Close() && whole;
}

std::optional<std::uint64_t> FileSizeOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)
        || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool RenameReplacing(const std::string& from, const std::string& to)
{
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}
