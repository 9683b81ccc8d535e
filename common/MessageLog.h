#pragma once
#include <cstdint>

// The process's diagnostic log as the layers below the editor see it. The
// editor's log object plugs itself in for as long as it lives; without it a
// dump goes nowhere, as it does without the log's window.
class IMessageLog {
 public:
  virtual ~IMessageLog() = default;
  // Any thread, the audio thread included: formats and hands over, no waiting.
  virtual void HexDump(const uint8_t* bytes, uint32_t count) = 0;
};

void SetMessageLog(IMessageLog* log);
// Leaves the log only if it is still the one plugged in.
void ClearMessageLog(IMessageLog* log);
// Dumps to the log plugged in, if any.
void LogHexDump(const uint8_t* bytes, uint32_t count);
