#include "soundlib/FieldTable.h"

#include <array>

namespace {

// Writes one block's descriptor list and its default working image. Fields
// follow each other bit by bit from the top bit of byte 0; the list ends with
// a padding row that fills the last packed byte.
class BlockWriter {
 public:
  constexpr BlockWriter(FieldDescriptor* rows, uint8_t* image) : m_rows(rows), m_image(image) {}

  // An ordinary field. `fresh` is its working value in a new block; the
  // packing fallback is that value in packed form unless given.
  constexpr void Field(int width, int minimum, int maximum, int fresh, int zero = 0, int fallback = -1) {
    const int centring = (minimum < zero && zero < 64) ? 64 - zero : 0;
    if (fallback < 0) fallback = fresh - centring;
    m_rows[m_count] = Row(m_bit, width, zero, fallback, minimum, maximum);
    m_image[m_count] = static_cast<uint8_t>(fresh);
    ++m_count;
    m_bit += width;
  }
  constexpr void Fields(int count, int width, int minimum, int maximum, int fresh, int zero = 0) {
    for (int i = 0; i < count; ++i) Field(width, minimum, maximum, fresh, zero);
  }
  // A signed 7-bit value centred on 64.
  constexpr void Signed(int fresh) { Field(7, 1, 127, fresh, 64); }
  // A key-follow style value: packed 6..26 with zero point 16.
  constexpr void Keyfollow() { Field(5, 6, 26, 64, 16); }
  constexpr void Values7(std::initializer_list<int> fresh) {
    for (int v : fresh) Field(7, 0, 127, v);
  }
  constexpr void Signed7(std::initializer_list<int> fresh) {
    for (int v : fresh) Signed(v);
  }
  constexpr void Name(const char* fresh) {
    for (int i = 0; i < 12; ++i) Field(7, 32, 127, static_cast<uint8_t>(fresh[i]), 0, 32);
  }

  // A split field of `bits` bits held as 4-bit working bytes, most significant
  // first: pieces of 4 bits and a closing row for the whole field.
  constexpr void Split(int bits, int minimum, int maximum, int fresh, int zero = 0) {
    const int nibbles = bits / 4;
    for (int j = 0; j < nibbles - 1; ++j) {
      m_rows[m_count] = Row(m_bit + 4 * j, -4, 0, 0, 0, 0);
      m_image[m_count] = static_cast<uint8_t>((fresh >> (4 * (nibbles - 1 - j))) & 15);
      ++m_count;
    }
    m_rows[m_count] = Row(m_bit, -bits, zero, fresh, minimum, maximum);
    m_image[m_count] = static_cast<uint8_t>(fresh & 15);
    ++m_count;
    m_bit += bits;
  }
  // A signed 16-bit value of the stored blocks: -20000..+20000 around 32768.
  constexpr void Value16() { Split(16, 12768, 52768, 32768, 32768); }

  // `gap` rows of no block may lie between the last field and the padding row.
  constexpr void Pad(int packedBytes, int gap = 0) {
    m_endBit = m_bit;
    m_rows[m_count + gap] = Row(m_bit, packedBytes * 8 - m_bit, 0, 0, 0, 0);
  }

  constexpr int Count() const { return m_count; }
  constexpr int EndBit() const { return m_endBit; }

 private:
  static constexpr FieldDescriptor Row(int bit, int width, int zero, int fallback, int minimum, int maximum) {
    return FieldDescriptor{static_cast<uint16_t>(bit / 8),  static_cast<int8_t>(width),
                           static_cast<uint8_t>(bit % 8),   static_cast<uint16_t>(zero),
                           static_cast<uint16_t>(fallback), static_cast<uint16_t>(minimum),
                           static_cast<uint16_t>(maximum)};
  }

  FieldDescriptor* m_rows;
  uint8_t* m_image;
  int m_count = 0;
  int m_bit = 0;
  int m_endBit = 0;
};

constexpr void ControlRow(BlockWriter& w, std::array<int, 9> fresh) {
  w.Field(7, 0, 109, fresh[0], 0, 0);
  for (int pair = 0; pair < 4; ++pair) {
    w.Field(6, 0, 33, fresh[1 + 2 * pair], 0, 0);
    w.Field(7, 1, 127, fresh[2 + 2 * pair], 64, 64);
  }
}

constexpr void PatchCommon(BlockWriter& w) {
  w.Name("INIT PATCH  ");
  w.Field(7, 0, 127, 0);        // category
  w.Field(1, 0, 1, 0);          // switch 13
  w.Field(7, 0, 127, 127);      // level
  w.Field(7, 0, 127, 64);       // pan
  w.Field(1, 0, 1, 0);          // switch 16
  w.Field(7, 16, 112, 64, 64);  // coarse tune
  w.Field(7, 14, 114, 64, 64);  // fine tune
  w.Field(3, 1, 7, 64, 4);      // octave shift
  w.Field(2, 0, 3, 0);          // stretch tune depth
  w.Field(7, 0, 127, 0);        // value 21
  w.Field(1, 0, 1, 1);          // switch 22
  w.Fields(6, 1, 0, 1, 0);      // switch 23, solo retrigger, portamento switch, mode, type, start
  w.Field(7, 0, 127, 20);       // portamento time
  w.Field(1, 0, 1, 0);          // switch 30
  w.Split(8, 20, 250, 120);     // value 31
  w.Field(1, 0, 1, 0);          // switch 33
  w.Signed7({64, 64, 64, 64, 64});
  w.Field(4, 0, 13, 13);     // value 39
  w.Field(1, 0, 1, 0);       // switch 40
  w.Fields(2, 6, 0, 48, 2);  // values 41, 42
  ControlRow(w, {98, 9, 74, 0, 64, 0, 64, 0, 64});
  ControlRow(w, {99, 4, 64, 2, 64, 0, 64, 0, 64});
  ControlRow(w, {100, 4, 64, 2, 64, 0, 64, 0, 64});
  ControlRow(w, {101, 4, 64, 2, 64, 0, 64, 0, 64});
  w.Pad(kPatchCommonPacked);
}

constexpr void Block145(BlockWriter& w) {
  w.Field(7, 0, 127, 0);    // type
  w.Field(7, 0, 127, 127);  // setting 1
  w.Fields(2, 7, 0, 127, 0);
  w.Field(2, 0, 3, 0);
  for (int pair = 0; pair < 4; ++pair) {
    w.Field(7, 0, 101, 0);
    w.Signed(64);
  }
  w.Fields(4, 5, 0, 16, 0);
  for (int i = 0; i < 32; ++i) w.Value16();
  w.Pad(kBlock145Packed, 2);
}

constexpr void Block52(BlockWriter& w) {
  w.Field(4, 0, 2, 0);
  w.Field(7, 0, 127, 127);
  w.Field(2, 0, 3, 0);
  w.Field(2, 0, 2, 0);
  for (int i = 0; i < 12; ++i) w.Value16();
  w.Pad(kBlock52Packed);
}

constexpr void Block83(BlockWriter& w) {
  w.Field(4, 0, 4, 0);
  w.Field(7, 0, 127, 127);
  w.Field(2, 0, 3, 0);
  for (int i = 0; i < 20; ++i) w.Value16();
  w.Pad(kBlock83Packed);
}

constexpr void PartialRanges(BlockWriter& w) {
  w.Field(4, 0, 9, 0);
  w.Field(2, 0, 3, 0);
  w.Field(4, 0, 9, 0);
  w.Field(2, 0, 3, 0);
  w.Field(2, 0, 2, 1);  // velocity range mode
  for (int p = 0; p < 4; ++p) {
    w.Field(1, 0, 1, p == 0 ? 1 : 0, 0, 0);  // partial on
    w.Values7({0, 127, 0, 0});               // key range low, high, fades
    w.Field(7, 1, 127, 1);                   // velocity range low
    w.Field(7, 1, 127, 127);                 // velocity range high
    w.Values7({0, 0});                       // velocity fades
  }
  w.Pad(kPartialRangesPacked);
}

constexpr void Lfo(BlockWriter& w) {
  w.Field(4, 0, 10, 1);    // waveform
  w.Split(8, 0, 149, 92);  // rate
  w.Field(3, 0, 4, 2);     // offset
  w.Values7({0, 0});       // rate detune, delay time
  w.Keyfollow();           // delay keyfollow
  w.Field(2, 0, 3, 0);     // fade mode
  w.Field(7, 0, 127, 0);   // fade time
  w.Field(1, 0, 1, 0);     // key trigger
  w.Signed7({64, 64, 64, 64});
}

constexpr void PatchPartial(BlockWriter& w) {
  w.Field(7, 0, 127, 127);      // level
  w.Field(7, 16, 112, 64, 64);  // coarse tune
  w.Field(7, 14, 114, 64, 64);  // fine tune
  w.Field(5, 0, 30, 0);         // random pitch depth
  w.Field(7, 0, 127, 64);       // pan
  w.Keyfollow();                // pan keyfollow
  w.Field(6, 0, 63, 0);         // random pan depth
  w.Signed(64);                 // alternate pan depth
  w.Field(1, 0, 1, 1);          // generator flag
  w.Field(2, 0, 3, 0);          // delay mode
  w.Split(8, 0, 149, 0);        // delay time
  w.Values7({127, 0, 0, 127, 127});
  w.Field(4, 0, 12, 0);        // value 17
  w.Fields(3, 1, 0, 1, 1);     // switches 18-20
  w.Fields(2, 1, 0, 1, 0);     // switches 21, 22
  w.Fields(16, 2, 0, 2, 1);    // matrix
  w.Field(2, 0, 3, 0);         // value 39
  w.Split(16, 0, 16384, 1);    // wave group
  w.Split(16, 0, 16384, 1);    // wave number 1
  w.Split(16, 0, 16384, 0);    // wave number 2
  w.Field(2, 0, 3, 1);         // wave mode
  w.Field(1, 0, 1, 0);         // switch 53
  w.Field(2, 0, 3, 0);         // value 54
  w.Field(5, 0, 16, 0);        // value 55
  w.Field(1, 0, 1, 0);         // switch 56
  w.Field(6, 12, 52, 74, 32);  // pitch keyfollow
  w.Field(5, 4, 28, 64, 16);   // pitch envelope depth
  w.Signed7({64, 64, 64});     // velocity sensitivities
  w.Keyfollow();               // pitch envelope time keyfollow
  w.Values7({40, 80, 40, 0});  // pitch envelope times
  w.Signed7({64, 34, 94, 64, 64});
  w.Field(3, 0, 6, 0);         // filter type
  w.Field(7, 0, 127, 127);     // cutoff
  w.Field(6, 12, 52, 64, 32);  // cutoff keyfollow
  w.Field(3, 0, 7, 1);         // cutoff velocity curve
  w.Signed(64);                // cutoff velocity sensitivity
  w.Field(7, 0, 127, 0);       // resonance
  w.Signed7({64, 64});         // resonance velocity sensitivity, filter envelope depth
  w.Field(3, 0, 7, 1);         // filter envelope velocity curve
  w.Signed7({64, 64, 64});
  w.Keyfollow();               // filter envelope time keyfollow
  w.Values7({0, 10, 10, 64});  // filter envelope times
  w.Values7({0, 127, 127, 127, 0});
  w.Keyfollow();           // level keyfollow
  w.Field(7, 0, 127, 60);  // level keyfollow key
  w.Field(2, 0, 3, 3);     // level keyfollow direction
  w.Field(3, 0, 7, 1);     // level velocity curve
  w.Signed(96);            // level velocity sensitivity
  w.Signed7({64, 64});
  w.Keyfollow();               // amplitude envelope time keyfollow
  w.Values7({0, 10, 10, 10});  // amplitude envelope times
  w.Values7({127, 127, 127});  // amplitude envelope levels
  Lfo(w);
  Lfo(w);
  w.Pad(kPatchPartialPacked);
}

constexpr void RhythmCommon(BlockWriter& w) {
  w.Name("INIT RHYTHM ");
  w.Field(7, 0, 127, 127);   // level
  w.Field(1, 0, 1, 0);       // switch 13
  w.Split(8, 20, 250, 120);  // value 14
  w.Field(1, 0, 1, 0);       // switch 16
  w.Field(4, 0, 13, 13);     // value 17
  w.Pad(kRhythmCommonPacked);
}

constexpr void RhythmLayer(BlockWriter& w, int layer) {
  w.Field(1, 0, 1, layer == 0 ? 1 : 0, 0, 0);  // on
  w.Field(2, 0, 3, 0);                         // value 1
  w.Split(16, 0, 16384, 1);                    // wave group
  w.Split(16, 0, 16384, 1);                    // wave number 1
  w.Split(16, 0, 16384, 0);                    // wave number 2
  w.Field(2, 0, 3, 1);                         // wave mode
  w.Field(1, 0, 1, 0);                         // switch 15
  w.Field(2, 0, 3, 0);                         // value 16
  w.Field(5, 0, 16, 0);                        // value 17
  w.Field(1, 0, 1, 0);                         // switch 18
  w.Field(7, 16, 112, 64, 64);                 // coarse tune
  w.Field(7, 14, 114, 64, 64);                 // fine tune
  w.Field(7, 0, 127, 64);                      // pan
  w.Field(1, 0, 1, 1);                         // random pan switch
  w.Field(2, 0, 2, 1);                         // alternate pan switch
  w.Field(7, 0, 127, 127);                     // level
  w.Field(7, 1, 127, 1);                       // velocity range low
  w.Field(7, 1, 127, 127);                     // velocity range high
  w.Values7({0, 0});                           // velocity fades
}

constexpr void RhythmKey(BlockWriter& w) {
  w.Name("            ");
  w.Field(1, 0, 1, 0);           // same-key cut
  w.Field(5, 0, 31, 0);          // mute group
  w.Field(7, 0, 127, 127);       // level
  w.Field(7, 0, 127, 60);        // source note
  w.Field(7, 14, 114, 64, 64);   // fine tune
  w.Field(5, 0, 30, 0);          // random pitch depth
  w.Field(7, 0, 127, 64);        // pan
  w.Field(6, 0, 63, 0);          // random pan depth
  w.Signed(64);                  // alternate pan depth
  w.Field(1, 0, 1, 1);           // generator flag
  w.Values7({127, 0, 0, 0, 0});  // value 22, chorus, reverb, values 25, 26
  w.Field(4, 0, 12, 0);          // value 27
  w.Field(6, 0, 48, 2);          // value 28
  w.Fields(2, 1, 0, 1, 1);       // switches 29, 30
  w.Field(1, 0, 1, 0);           // switch 31
  w.Field(2, 0, 2, 1);           // value 32
  for (int layer = 0; layer < 4; ++layer) RhythmLayer(w, layer);
  w.Field(5, 4, 28, 64, 16);  // pitch envelope depth
  w.Signed7({64, 64, 64});
  w.Values7({0, 40, 80, 40});  // pitch envelope times
  w.Signed7({64, 34, 94, 64, 64});
  w.Field(3, 0, 6, 0);      // filter type
  w.Field(7, 0, 127, 127);  // cutoff
  w.Field(3, 0, 7, 1);      // cutoff velocity curve
  w.Signed(64);
  w.Field(7, 0, 127, 0);  // resonance
  w.Signed7({64, 64});
  w.Field(3, 0, 7, 1);  // filter envelope velocity curve
  w.Signed7({64, 64, 64});
  w.Values7({0, 10, 10, 64});  // filter envelope times
  w.Values7({0, 127, 127, 127, 0});
  w.Field(3, 0, 7, 1);  // level velocity curve
  w.Signed(96);         // level velocity sensitivity
  w.Signed7({64, 64});
  w.Values7({0, 10, 10, 10});  // amplitude envelope times
  w.Values7({127, 127, 127});  // amplitude envelope levels
  w.Pad(kRhythmKeyPacked);
}

struct BuiltTable {
  std::array<FieldDescriptor, kFieldTableRows> rows{};
  std::array<uint8_t, kPatchCommonFields> patchCommon{};
  std::array<uint8_t, kBlock145Fields> block145{};
  std::array<uint8_t, kBlock52Fields> block52{};
  std::array<uint8_t, kBlock83Fields> block83{};
  std::array<uint8_t, kPartialRangesFields> partialRanges{};
  std::array<uint8_t, kPatchPartialFields> partial{};
  std::array<uint8_t, kRhythmCommonFields> rhythmCommon{};
  std::array<uint8_t, kRhythmKeyFields> rhythmKey{};
  // Fields written and packed bits used, per block (checked below).
  std::array<int, 11> counts{};
  std::array<int, 11> bits{};
};

template <typename Fill>
constexpr void Write(BuiltTable& t, int slot, int firstRow, uint8_t* image, Fill fill) {
  BlockWriter w(t.rows.data() + firstRow, image);
  fill(w);
  t.counts[slot] = w.Count();
  t.bits[slot] = w.EndBit();
}

constexpr BuiltTable BuildTable() {
  BuiltTable t;
  // The rhythm set's stored blocks repeat the patch's lists; their images are the patch's.
  std::array<uint8_t, 256> scratch{};
  Write(t, 0, kRowPatchCommon, t.patchCommon.data(), PatchCommon);
  Write(t, 1, kRowPatchBlock145, t.block145.data(), Block145);
  Write(t, 2, kRowPatchBlock52, t.block52.data(), Block52);
  Write(t, 3, kRowPatchBlock83, t.block83.data(), Block83);
  Write(t, 4, kRowPatchPartialRanges, t.partialRanges.data(), PartialRanges);
  Write(t, 5, kRowPatchPartial, t.partial.data(), PatchPartial);
  Write(t, 6, kRowRhythmCommon, t.rhythmCommon.data(), RhythmCommon);
  Write(t, 7, kRowRhythmBlock145, scratch.data(), Block145);
  Write(t, 8, kRowRhythmBlock52, scratch.data(), Block52);
  Write(t, 9, kRowRhythmBlock83, scratch.data(), Block83);
  Write(t, 10, kRowRhythmKey, t.rhythmKey.data(), RhythmKey);
  return t;
}

constexpr BuiltTable kBuilt = BuildTable();

constexpr std::array<int, 11> kExpectedCounts = {
    kPatchCommonFields,  kBlock145Fields, kBlock52Fields, kBlock83Fields, kPartialRangesFields, kPatchPartialFields,
    kRhythmCommonFields, kBlock145Fields, kBlock52Fields, kBlock83Fields, kRhythmKeyFields};
// Packed bits used before each block's padding.
constexpr std::array<int, 11> kExpectedBits = {445, 618, 207, 333, 242, 674, 105, 618, 207, 333, 961};
static_assert(kBuilt.counts == kExpectedCounts, "a descriptor list has the wrong number of fields");
static_assert(kBuilt.bits == kExpectedBits, "a descriptor list has the wrong packed width");

}  // namespace

const FieldDescriptor* FieldTable() { return kBuilt.rows.data(); }

const uint8_t* DefaultImage(FieldBlockKind kind) {
  switch (kind) {
    case FieldBlockKind::PatchCommon: return kBuilt.patchCommon.data();
    case FieldBlockKind::Block145: return kBuilt.block145.data();
    case FieldBlockKind::Block52: return kBuilt.block52.data();
    case FieldBlockKind::Block83: return kBuilt.block83.data();
    case FieldBlockKind::PartialRanges: return kBuilt.partialRanges.data();
    case FieldBlockKind::PatchPartial: return kBuilt.partial.data();
    case FieldBlockKind::RhythmCommon: return kBuilt.rhythmCommon.data();
    case FieldBlockKind::RhythmKey: return kBuilt.rhythmKey.data();
  }
  return kBuilt.patchCommon.data();
}
