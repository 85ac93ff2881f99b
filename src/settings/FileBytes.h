#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Whole-file byte I/O for the settings files: no locale, no line-end translation.

enum class FileRead
{
    Read,
    Failed,    // not a regular file that opens and reads to its end
    TooLarge,  // more than maxBytes: not read beyond them
};

FileRead ReadFileBytes(const std::string& path, std::string& bytes, std::size_t maxBytes);

// The running program's process id.
unsigned long CurrentProcessId();

// The temporary file a rewrite of path goes through: "~" in front of the file name and the
// writing process's id after it. Two copies of the program saving at once each write their
// own, so neither renames the other's half-written file into place.
std::string TemporaryPathFor(const std::string& path, unsigned long processId = CurrentProcessId());

// Writes bytes to the temporary file (created with the POSIX mode, before any byte is
// written; on Windows the file takes its folder's access rights),
// flushes it to the disk and renames it over path, so that path always holds either its
// old content or the new one. On failure the temporary file is removed and path is left
// as it was.
bool ReplaceFileBytes(const std::string& path, const std::string& bytes, unsigned mode);

// Appends bytes to the end of path, created with the POSIX mode when missing, in one write:
// two copies of the program appending at once never mix their bytes. False when they could not
// all be written.
bool AppendFileBytes(const std::string& path, const std::string& bytes, unsigned mode);

// The size of the regular file at path; nothing when there is none.
std::optional<std::uint64_t> FileSizeOf(const std::string& path);

// Renames from to to, replacing to; false when it could not.
bool RenameReplacing(const std::string& from, const std::string& to);
