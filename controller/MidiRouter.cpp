#include "controller/MidiRouter.h"

void CMidiRouter::ReceiveShortMessage(uint32_t /*status*/, uint32_t /*data1*/, uint32_t /*data2*/) {}

void CMidiRouter::ReceiveSysEx(uint32_t /*length*/, const uint8_t* /*data*/) {}
