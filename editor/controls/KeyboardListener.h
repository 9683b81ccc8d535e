#pragma once
#include <cstdint>

// Told of the keys the user plays on the on-screen keyboard.
class IKeyboardListener {
 public:
  // on: 1 pressed, 0 released; key: the MIDI key.
  virtual void OnKey(int32_t /*on*/, int32_t /*key*/) {}

 protected:
  ~IKeyboardListener() = default;
};
