#pragma once
#include <cstdint>

// A linear gain ramp over one engine block. The owner's loop uses `current`
// for a sample and then adds `step`; a rendered block ends with Finish, so the
// gain equals the target at the block's end. A ramp whose block is not
// rendered keeps current and step as they are.
struct BlockRamp {
  float current = 0.0f;
  float step = 0.0f;
  float target = 0.0f;

  void Start(float newTarget, uint32_t framesPerBlock) {
    target = newTarget;
    step = (newTarget - current) / static_cast<float>(framesPerBlock);
  }
  void Finish() {
    current = target;
    step = 0.0f;
  }
  void Reset() {
    current = 0.0f;
    step = 0.0f;
    target = 0.0f;
  }
};
