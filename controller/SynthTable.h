#pragma once
#include <array>
#include <cstdint>

// Stateless conversions with which a voice turns 7-bit patch and rhythm-key
// values into times, levels, depths, multipliers and pitch offsets, and the
// process-wide noise register behind every random value of a note.
namespace SynthTable {

float CurveValue(int v, int curve);
float DepthCurveCents(int v, int depth, int curve);
float VelocityScale(int velocity, int sensitivity, int curve);
int32_t VelocityScaleQ15(int velocity, int sensitivity);
float SignedValue(int v);
float LinearValue(int v);
float FractionValue(int v);
float TimeValue(int v, int velocity, int sensitivity, float multiplier);
float KeyScaledMultiplier(int key, int follow);
float LfoPeriod(int v, int tempo);
float LfoTime(int v, int key, int follow);
uint32_t LfoTimeKeyMultiplier(int key, int follow);
float SyncedTime(int v, int tempo);
float StretchTune(int depth, int key);
uint32_t LfsrStep(uint32_t seed);
uint32_t NextRandom();
float PortamentoTime(int v);
float PortamentoTimeForInterval(int v, float intervalCents, float centsPerKey);
float RandomSpread(int v);
float RomRatePitchOffset(int engineRate, int recordingRate);

// The tables, built once at load from their formulas and reference rows.
extern const std::array<std::array<float, 128>, 7> kDepthCurves;       // curves 1..7
extern const std::array<std::array<uint8_t, 128>, 7> kVelocityCurves;  // curves 1..7
extern const std::array<uint32_t, 128> kTimesMs;
extern const std::array<float, 128> kLfoPeriods;
extern const std::array<float, 128> kPortamentoTimes;
extern const std::array<std::array<float, 128>, 3> kStretchTuning;  // depths 1..3
extern const std::array<int32_t, 128> kSyncedBaseMs;

}  // namespace SynthTable
