#include "controller/MidiRouter.h"

#include "common/MessageLog.h"
#include "common/MidiNumbers.h"
#include "controller/SynthController.h"

// The system-exclusive side of the router: a data-set message is decoded
// through a small address map of ranges, each with a row of handlers that
// take consecutive data bytes. This system maps one address, the reset.
namespace {

// The synthesizer's own protocol constants: the non-commercial manufacturer
// ID, a two-byte model ID and the data-set command.
constexpr uint8_t kManufacturerId = 0x7D;
constexpr uint8_t kModelId[2] = {0x00, 0x6A};
constexpr uint8_t kDataSetCommand = 0x12;
constexpr uint32_t kHeaderBytes = 6;

struct SysExHandlerRow {
  uint8_t size;
  uint32_t mask;
  void (CMidiRouter::*handler)(uint32_t address, const uint8_t* data);
};

struct SysExAddressRow {
  uint32_t mask;
  uint32_t first;
  uint32_t end;
  const SysExHandlerRow* handlers;
};

constexpr SysExHandlerRow kResetHandlers[] = {
    {1, 0, &CMidiRouter::OnSysExSystemReset},
    {0, 0, nullptr},
};

constexpr SysExAddressRow kAddressMap[] = {
    {0xFFFFFFFFu, 0x0000007Fu, 0x00000100u, kResetHandlers},
    {0, 0, 0, nullptr},
};

}  // namespace

void CMidiRouter::ReceiveSysEx(uint32_t length, const uint8_t* buffer) {
  if (buffer == nullptr) return;
  // Every message goes to the log, whatever it holds.
  LogHexDump(buffer, length);
  // The header, four address bytes and at least one more byte must be there.
  if (length < kHeaderBytes + 5) return;
  if (buffer[1] != kManufacturerId || buffer[3] != kModelId[0] || buffer[4] != kModelId[1]) return;
  if (buffer[5] != kDataSetCommand) return;
  DispatchSysExData(buffer + kHeaderBytes, buffer + length);
}

void CMidiRouter::DispatchSysExData(const uint8_t* data, const uint8_t* end) {
  if (end - data < 5) return;
  const uint32_t address = (static_cast<uint32_t>(data[0]) << 24) | (static_cast<uint32_t>(data[1]) << 16) |
                           (static_cast<uint32_t>(data[2]) << 8) | data[3];
  const uint8_t* p = data + 4;
  for (const SysExAddressRow* row = kAddressMap; row->handlers != nullptr; ++row) {
    uint32_t a = address & row->mask;
    if (a < row->first || a >= row->end) continue;
    const SysExHandlerRow* h = row->handlers;
    uint32_t o = row->first;
    while (h->handler != nullptr && a >= o + h->size) {
      o += h->size;
      ++h;
    }
    for (; h->handler != nullptr; ++h) {
      // A message cut short of its data ends here; every read stays inside it.
      if (p >= end || *p == MidiStatus::kSysExEnd) return;
      (this->*(h->handler))(address & h->mask, p);
      const uint32_t k = h->size - (a - o);
      o += h->size;
      a = o;
      for (uint32_t i = 0; i < k; ++i) {
        if (p >= end || *p == MidiStatus::kSysExEnd) return;
        ++p;
      }
      if (p >= end || *p == MidiStatus::kSysExEnd || p + 1 >= end || p[1] == MidiStatus::kSysExEnd) return;
    }
  }
}

void CMidiRouter::OnSysExSystemReset(uint32_t /*address*/, const uint8_t* /*data*/) {
  if (m_controller != nullptr) m_controller->ResetAll();
}
