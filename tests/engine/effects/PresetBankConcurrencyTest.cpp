// The audio thread applies presets while the editor's thread loads preset
// files into the shared banks: every slot read is one file's slot, whole.
// Run under ThreadSanitizer by CI.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/effects/EffectPresetBank.h"

namespace {

// A chorus bank file whose every field of every slot holds `fill`.
std::vector<uint8_t> UniformChorusImage(uint8_t fill) {
  uint8_t* image = nullptr;
  const uint32_t size = CEffectPresetBank::SerializeChorusBank(image);
  std::vector<uint8_t> bytes(image, image + size);
  delete[] image;
  std::fill(bytes.begin() + CEffectPresetBank::kIdentifierSize, bytes.end(), fill);
  return bytes;
}

bool IsUniform(const ChorusPreset& preset) {
  const uint8_t fill = preset.name[0];
  const uint16_t word = static_cast<uint16_t>(fill | (fill << 8));
  for (uint8_t byte : preset.name) {
    if (byte != fill) return false;
  }
  for (uint16_t param : preset.params) {
    if (param != word) return false;
  }
  return preset.type == word && preset.level == word && preset.send == word;
}

TEST(PresetBankConcurrencyTest, PresetsReadDuringAFileLoadAreNeverTorn) {
  CEffectPresetBank::ResetProcessStateForTest();
  const std::vector<uint8_t> images[2] = {UniformChorusImage('A'), UniformChorusImage('B')};
  ASSERT_EQ(CEffectPresetBank::DeserializeChorusBank(images[0].data(), images[0].size()), 1);
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::atomic<int> reads{0};
  std::thread audio([&] {
    for (int slot = 0; !stop.load(); slot = (slot + 1) % CEffectPresetBank::kSlots) {
      if (!IsUniform(CEffectPresetBank::ChorusSlot(slot))) torn.fetch_add(1);
      reads.fetch_add(1);
    }
  });
  for (int i = 0; i < 2000 || reads.load() < 20000; ++i) {
    const std::vector<uint8_t>& image = images[i % 2];
    ASSERT_EQ(CEffectPresetBank::DeserializeChorusBank(image.data(), image.size()), 1);
  }
  stop.store(true);
  audio.join();
  EXPECT_EQ(torn.load(), 0);
  CEffectPresetBank::ResetProcessStateForTest();
}

}  // namespace
