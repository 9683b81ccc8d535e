#include "platform/ShellOpen.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

int ShellOpenDocument(const std::string& path) {
  if (path.empty()) return SHELL_PATH_NOT_FOUND;
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return SHELL_FILE_NOT_FOUND;
  if (access(path.c_str(), R_OK) != 0) return SHELL_ACCESS_DENIED;
  char program[] = "xdg-open";
  // A path that starts like an option is passed so that it cannot be read as one.
  std::string argument = path[0] == '-' ? "./" + path : path;
  char* argv[] = {program, argument.data(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) return SHELL_NO_ASSOCIATION;
  // Reaped aside, so opening never waits for the viewer.
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
  return SHELL_OPENED;
}
