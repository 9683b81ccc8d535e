#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Opens a regular file for reading, never blocking on a FIFO or a device put
// at the path: the path is checked before it is opened, opened without
// blocking, and checked again on the descriptor. -1 with the errno in `error`
// otherwise (EISDIR for anything but a regular file).
int OpenRegularFile(const std::string& path, int& error);
// The same as a stdio stream ("rb"); nullptr on failure.
std::FILE* OpenRegularFileStream(const std::string& path);

// Reads a whole regular file of at most maxBytes bytes. False, with `data`
// emptied, when the file is missing, not a regular file, larger than the bound
// or unreadable.
bool ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& data);
// The same, with the errno of the failure in `error` (0 on success): EISDIR
// for anything but a regular file, EFBIG over the bound, ENODATA when the
// file ended early.
bool ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& data, int& error);

// Size of a regular file, or -1 when it is missing or not a regular file.
int64_t RegularFileSize(const std::string& path);

bool FileExists(const std::string& path);

// A regular file that nobody may write (no write permission bit), the
// read-only attribute of this platform.
bool IsReadOnlyFile(const std::string& path);

// Writes a whole file safely: the bytes go to a temporary file in the same
// folder, which is flushed and renamed over the target only when all of it was
// written. A failure leaves the old file as it was and returns false.
// Temporaries of this target that a killed save left behind are removed first.
// A symbolic link is followed: the file it names is replaced and the link
// stays. A replaced file keeps its owner and mode (a new one gets 0644); one
// that is read-only or that this user may not write is refused (EACCES), as
// is anything but a regular file (EISDIR).
bool WriteWholeFile(const std::string& path, const void* data, size_t size);
// The same, with the errno of the failure in `error` (0 on success).
bool WriteWholeFile(const std::string& path, const void* data, size_t size, int& error);
inline bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& data) {
  return WriteWholeFile(path, data.data(), data.size());
}

// The temporary a save of `path` writes first, without its six random characters.
std::string SaveTemporaryPrefix(const std::string& path);

// The folder part of a path ("" for a bare name), and a path joined onto a folder.
std::string FolderOf(const std::string& path);
std::string JoinPath(const std::string& folder, const std::string& name);
