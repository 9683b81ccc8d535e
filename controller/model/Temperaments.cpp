/*
 * Turns a table row, laid out from the key, into offsets for the notes C to B and stores them in a
 * part's scale tune. SetTemperament lets ComputeTemperament fill a local array first, so a
 * rejected temperament or key leaves the part unchanged. The part is marked dirty and the change
 * broadcast after all offsets are stored.
 */
#include "controller/model/Temperaments.h"

#include <algorithm>

#include "controller/Part.h"
#include "controller/SynthController.h"
#include "controller/model/SynthModel.h"

// Rows share their index with kTemperamentNames, so both must keep the same order.
const int16_t kTemperamentTable[kTemperamentCount][kScaleDegrees] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {11, 2, 3, 5, 2, 9, 0, 7, 3, 0, 7, 3},
    {10, 0, 3, 4, -4, 8, 0, 6, 2, 0, 6, -2},
    {5, 0, 2, 3, -2, 7, -2, 3, 2, 0, 5, -4},
    {10, -14, 3, 20, -4, 13, -11, 6, -18, 0, 17, -7},
    {-6, 7, -2, -12, 2, -8, 5, -4, 9, 0, -10, 3},
    {15, -14, 19, 31, 1, 13, -16, 17, -12, 0, 33, 3},
    {15, 48, 19, 31, 1, 13, 46, 17, 29, 0, 33, 3},
};

const char* const kTemperamentNames[kTemperamentCount] = {
    "Equal", "Werckmeister", "Kirnberger", "Vallotti", "Meantone", "Pythagorean", "Just Major", "Just Minor",
};

namespace {

constexpr int kNoteA = 9;

}  // namespace

bool ComputeTemperament(int32_t temperament, int32_t key, int32_t out[kScaleDegrees]) {
  if (temperament < 0 || temperament >= kTemperamentCount || key < 0 || key >= kScaleDegrees) return false;
  const int16_t* row = kTemperamentTable[temperament];
  // Degree of note n counted from the key.
  auto degree = [key](int n) { return (n - key + kScaleDegrees) % kScaleDegrees; };
  // Subtracting A's own offset keeps A at 0 in any key. Werckmeister on D (key 2): A is degree 7,
  // offset 7, so D gets 11 - 7 = 4 and C, degree 10, gets 7 - 7 = 0.
  const int32_t reference = row[degree(kNoteA)];
  for (int n = 0; n < kScaleDegrees; ++n) out[n] = std::clamp(row[degree(n)] - reference, -63, 63);
  return true;
}

// One notification for all 12 notes; nothing goes to the control-change map.
int32_t CSynthModel::SetTemperament(int32_t part, int32_t temperament, int32_t key, int32_t notifyMode) {
  int32_t offsets[kScaleDegrees];
  if (m_controller == nullptr || part < 0 || part >= kPartCount) return 0;
  if (!ComputeTemperament(temperament, key, offsets)) return 0;
  CPart& target = m_controller->GetPart(part);
  for (int n = 0; n < kScaleDegrees; ++n) target.GetParams().SetScaleTune(n, offsets[n]);
  target.MarkDirtyBits(kDirtyPitch);
  Broadcast(MakeParamId(kGroupScaleTune, ScaleTuneParam::TemperamentApplied, static_cast<uint32_t>(part)), notifyMode);
  return 1;
}
