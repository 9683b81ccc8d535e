#include "platform/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

bool ReadAll(int fd, uint8_t* out, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t got = read(fd, out + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

bool WriteAll(int fd, const uint8_t* in, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t put = write(fd, in + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

}  // namespace

int64_t RegularFileSize(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<int64_t>(info.st_size);
}

bool FileExists(const std::string& path) { return RegularFileSize(path) >= 0; }

bool IsReadOnlyFile(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& data) {
  int error = 0;
  return ReadWholeFile(path, maxBytes, data, error);
}

bool ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& data, int& error) {
  data.clear();
  error = 0;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return false;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    error = errno;
  } else if (!S_ISREG(info.st_mode) || info.st_size < 0) {
    error = EISDIR;
  } else if (static_cast<uint64_t>(info.st_size) > maxBytes) {
    error = EFBIG;
  } else {
    data.resize(static_cast<size_t>(info.st_size));
    errno = 0;
    if (!ReadAll(fd, data.data(), data.size())) error = errno != 0 ? errno : ENODATA;
  }
  close(fd);
  if (error != 0) data.clear();
  return error == 0;
}

bool WriteWholeFile(const std::string& path, const void* bytes, size_t size) {
  int error = 0;
  return WriteWholeFile(path, bytes, size, error);
}

bool WriteWholeFile(const std::string& path, const void* bytes, size_t size, int& error) {
  error = 0;
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    error = errno;
    return false;
  }
  errno = 0;
  bool ok = WriteAll(fd, static_cast<const uint8_t*>(bytes), size) && fsync(fd) == 0;
  // mkstemp creates the file private; a user file is an ordinary file.
  ok = ok && fchmod(fd, 0644) == 0;
  if (!ok) error = errno != 0 ? errno : EIO;
  if (close(fd) != 0 && ok) {
    error = errno;
    ok = false;
  }
  if (ok && rename(temp.c_str(), path.c_str()) != 0) {
    error = errno;
    ok = false;
  }
  if (!ok) unlink(temp.c_str());
  return ok;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || (!name.empty() && name[0] == '/')) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}
