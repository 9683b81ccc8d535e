#pragma once
#include <cstdint>
#include <cstring>

// Base of every record block in working form: one byte per field, built from
// the block kind's default image. Copying copies the whole block.
// Every field has a plain getter and setter by its working byte index; a
// setter stores the low 8 bits unchecked. An index outside the block reads 0
// and writes nothing.
template <int N>
class CFieldBlock {
 public:
  static constexpr int kSize = N;

  uint32_t GetField(int index) const { return InBlock(index) ? m_data[index] : 0u; }
  void SetField(int index, uint32_t value) {
    if (InBlock(index)) m_data[index] = static_cast<uint8_t>(value);
  }

  const uint8_t* Data() const { return m_data; }
  uint8_t* Data() { return m_data; }

  // The working image, which is also a stored format (part images).
  void SaveImage(uint8_t* out) const { std::memcpy(out, m_data, N); }
  void LoadImage(const uint8_t* in) { std::memcpy(m_data, in, N); }

  bool operator==(const CFieldBlock& other) const { return std::memcmp(m_data, other.m_data, N) == 0; }

 protected:
  explicit CFieldBlock(const uint8_t* image) { std::memcpy(m_data, image, N); }

  static bool InBlock(int index) { return index >= 0 && index < N; }

  // An 8-bit value held as two nibbles, high first.
  uint32_t GetNibblePair(int index) const { return (m_data[index] & 15u) * 16u + (m_data[index + 1] & 15u); }
  void SetNibblePair(int index, uint32_t value) {
    m_data[index] = static_cast<uint8_t>((value >> 4) & 15u);
    m_data[index + 1] = static_cast<uint8_t>(value & 15u);
  }
  // A 16-bit value held as four nibbles, most significant first.
  uint32_t GetWord(int index) const {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value * 16u + (m_data[index + i] & 15u);
    return value;
  }
  void SetWord(int index, uint32_t value) {
    for (int i = 3; i >= 0; --i) {
      m_data[index + i] = static_cast<uint8_t>(value & 15u);
      value >>= 4;
    }
  }
  // A signed 16-bit value stored with its zero at 32768.
  int GetSignedWord(int index) const { return static_cast<int>(GetWord(index)) - 32768; }
  void SetSignedWord(int index, int value) { SetWord(index, static_cast<uint32_t>(value + 32768)); }

  // A 12-character name; GetName writes 13 bytes (terminated), SetName pads with blanks.
  int GetName12(int index, char* out) const {
    std::memcpy(out, m_data + index, 12);
    out[12] = 0;
    return 1;
  }
  void SetName12(int index, const char* text) {
    if (text == nullptr) text = "";
    int i = 0;
    for (; i < 12 && text[i] != 0; ++i) m_data[index + i] = static_cast<uint8_t>(text[i]);
    for (; i < 12; ++i) m_data[index + i] = 32;
  }

  // Repeated-field indices from callers are kept inside their group.
  static int Limit(int index, int count) { return index < 0 ? 0 : (index >= count ? count - 1 : index); }

  uint8_t m_data[N];
};

// Plain named accessors over one working byte.
#define BELV_FIELD(Name, index)                        \
  uint32_t Get##Name() const { return m_data[index]; } \
  void Set##Name(uint32_t value) { m_data[index] = static_cast<uint8_t>(value); }
#define BELV_GETTER(Name, index) \
  uint32_t Get##Name() const { return m_data[index]; }
