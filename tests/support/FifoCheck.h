#pragma once
// Whether a reader refuses a FIFO at its path without waiting for a writer.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

namespace fifotest {

// Makes a FIFO at `path` and runs `reader` on it. True when the reader
// returned false within a few seconds; a reader stuck in its open is let go
// by opening and closing the FIFO's other end, and counts as a failure.
inline bool RefusedWithoutBlocking(const std::string& path, const std::function<bool(const std::string&)>& reader) {
  if (mkfifo(path.c_str(), 0600) != 0) return false;
  auto result = std::async(std::launch::async, [&] { return reader(path); });
  if (result.wait_for(std::chrono::seconds(3)) == std::future_status::ready) return !result.get();
  for (;;) {
    const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
    if (result.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready) break;
  }
  result.get();
  return false;
}

}  // namespace fifotest
