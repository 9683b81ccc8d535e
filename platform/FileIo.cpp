#include "platform/FileIo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>

namespace {

// A save's temporary is the target's name with this mark and mkstemp's six
// random characters; nothing else of ours or the user's is named so.
constexpr const char* kTemporaryMark = ".bvtmp-";
constexpr size_t kTemporaryRandom = 6;
constexpr int kTemporaryAttempts = 3;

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

std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsTemporaryName(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + kTemporaryRandom || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    if (std::isalnum(static_cast<unsigned char>(name[i])) == 0) return false;
  }
  return true;
}

// The descriptor is still the file that `path` names.
bool NamesFile(const std::string& path, int fd) {
  struct stat named {};
  struct stat opened {};
  if (lstat(path.c_str(), &named) != 0 || fstat(fd, &opened) != 0) return false;
  return named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

bool LockExclusive(int fd, bool wait) {
  for (;;) {
    if (flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// A live save holds its temporary locked until the rename, so a temporary
// that can be locked belongs to a save that was killed.
void RemoveStaleTemporaries(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string prefix = NameOf(path) + kTemporaryMark;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    if (!IsTemporaryName(entry->d_name, prefix)) continue;
    const std::string candidate = JoinPath(folder, entry->d_name);
    const int fd = open(candidate.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && LockExclusive(fd, false) && NamesFile(candidate, fd)) {
      unlink(candidate.c_str());
    }
    close(fd);
  }
  closedir(dir);
}

// Locked from the start, so that a concurrent save's clean-up never takes it
// for stale; a clean-up that removed it before the lock was taken makes a new one.
int CreateTemporary(const std::string& path, std::string& temp, int& error) {
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    temp = SaveTemporaryPrefix(path) + "XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
      error = errno;
      return -1;
    }
    // A file system without locks still saves; its clean-up cannot lock either.
    LockExclusive(fd, true);
    if (NamesFile(temp, fd)) return fd;
    close(fd);
  }
  error = EAGAIN;
  return -1;
}

// The file a save of `path` replaces: a symbolic link is followed to what it
// names, also when that is missing yet, so that the link stays a link.
bool ResolveSaveTarget(const std::string& path, std::string& target, int& error) {
  constexpr int kMostLinks = 40;  // as the kernel allows in one lookup
  target = path;
  for (int hop = 0; hop < kMostLinks; ++hop) {
    struct stat info {};
    if (lstat(target.c_str(), &info) != 0) {
      if (errno == ENOENT) return true;  // a new file; a missing folder fails at the create
      error = errno;
      return false;
    }
    if (!S_ISLNK(info.st_mode)) return true;
    std::string text(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t length = readlink(target.c_str(), text.data(), text.size());
    if (length < 0 || static_cast<size_t>(length) >= text.size()) {
      error = length < 0 ? errno : ENAMETOOLONG;
      return false;
    }
    text.resize(static_cast<size_t>(length));
    target = JoinPath(FolderOf(target), text);
  }
  error = ELOOP;
  return false;
}

// A replaced file keeps what the user gave it: a target nobody may write, or
// that this user may not write, is refused, since a rename would pass over
// its permissions.
bool CheckTarget(const std::string& target, struct stat& info, bool& exists, int& error) {
  exists = false;
  if (lstat(target.c_str(), &info) != 0) return true;
  exists = true;
  if (!S_ISREG(info.st_mode)) {
    error = EISDIR;
    return false;
  }
  if (IsReadOnlyFile(target) || access(target.c_str(), W_OK) != 0) {
    error = EACCES;
    return false;
  }
  return true;
}

// The temporary takes the target's owner and mode (the owner first: a change
// of owner clears set-id bits); a new file is an ordinary one. mkstemp makes
// it private otherwise.
bool TakeOverAttributes(int fd, const struct stat* target) {
  if (target == nullptr) return fchmod(fd, 0644) == 0;
  struct stat own {};
  if (fstat(fd, &own) != 0) return false;
  if ((own.st_uid != target->st_uid || own.st_gid != target->st_gid) &&
      fchown(fd, target->st_uid, target->st_gid) != 0) {
    return false;
  }
  return fchmod(fd, target->st_mode & 07777) == 0;
}

}  // namespace

std::string SaveTemporaryPrefix(const std::string& path) { return path + kTemporaryMark; }

int OpenRegularFile(const std::string& path, int& error) {
  error = 0;
  // Checked before the open: opening a FIFO waits for a writer, opening a
  // device may act on it.
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    error = errno;
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    error = EISDIR;
    return -1;
  }
  // The path may name something else by the time it is opened.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    error = EISDIR;
    return -1;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

std::FILE* OpenRegularFileStream(const std::string& path) {
  int error = 0;
  const int fd = OpenRegularFile(path, error);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) close(fd);
  return file;
}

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
  const int fd = OpenRegularFile(path, error);
  if (fd < 0) return false;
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
  std::string target;
  struct stat info {};
  bool exists = false;
  if (!ResolveSaveTarget(path, target, error) || !CheckTarget(target, info, exists, error)) return false;
  RemoveStaleTemporaries(target);
  std::string temp;
  const int fd = CreateTemporary(target, temp, error);
  if (fd < 0) return false;
  errno = 0;
  bool ok = WriteAll(fd, static_cast<const uint8_t*>(bytes), size) &&
            TakeOverAttributes(fd, exists ? &info : nullptr) && fsync(fd) == 0;
  if (!ok) error = errno != 0 ? errno : EIO;
  // Renamed while still open and locked: closing first would let another
  // save's clean-up take the finished temporary for stale.
  if (ok && rename(temp.c_str(), target.c_str()) != 0) {
    error = errno;
    ok = false;
  }
  if (!ok) unlink(temp.c_str());
  close(fd);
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
