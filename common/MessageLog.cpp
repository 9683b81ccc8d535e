#include "common/MessageLog.h"

#include <atomic>

namespace {

// Set at module load and cleared at unload; read on any thread.
std::atomic<IMessageLog*> g_messageLog{nullptr};

}  // namespace

void SetMessageLog(IMessageLog* log) { g_messageLog.store(log, std::memory_order_release); }

void ClearMessageLog(IMessageLog* log) {
  IMessageLog* expected = log;
  g_messageLog.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

void LogHexDump(const uint8_t* bytes, uint32_t count) {
  IMessageLog* log = g_messageLog.load(std::memory_order_acquire);
  if (log != nullptr) log->HexDump(bytes, count);
}
