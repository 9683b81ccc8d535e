#pragma once
#include <cstddef>

#include "tools/dataset/WaveSynth.h"

// The instrument waves of the data set. Wave set 0 holds the pitched
// instruments, one SPF entry each with its key splits; wave set 1 holds the
// drums and effects of the rhythm sets, one entry each with a single split.
// The enumerators are the SPF entry indices (the wave number is one more).
// clang-format off
enum PitchedWave {
  kViolinSection, kViolaSection, kCelloSection, kBassSection,
  kViolinSolo, kViolaSolo, kCelloSolo, kBassSolo,
  kStringSpiccato, kStringPizzicato, kStringTremolo, kStringHarmonics, kHarp,
  kTrumpet, kTrumpetMute, kTrombone, kFrenchHorn, kTuba, kBrassSection,
  kFlute, kClarinet, kOboe, kBassoon, kAltoSax,
  kPiano, kHarpsichord, kCelesta, kMarimba, kXylophone, kGlocken, kTubularBell,
  kTimpani, kTimpaniRoll,
  kPitchedWaveCount
};
// clang-format on

// clang-format off
enum DrumWave {
  kKick, kConcertBassDrum, kSnare, kConcertSnare, kSideStick, kClap, kTom,
  kClosedHat, kPedalHat, kOpenHat, kCrash, kRide, kChina, kSplash, kRideBell,
  kTambourine, kCowbell, kClaves, kWoodblock, kTriangle, kGong, kTamTam,
  kBongo, kConga, kTimbale, kAgogo, kCabasa, kMaracas, kCastanets, kGuiro,
  kWhistle, kSleighBells, kWindChimes, kFingerCymbal, kSnareRoll, kCymbalRoll,
  kMarchSnare, kMarchBassDrum, kTenorDrum, kHandCymbals, kVibraslap, kAnvil,
  kRatchet, kBassDrumRoll,
  kDrumWaveCount
};
// clang-format on

const WaveSpec& PitchedWaveSpec(int wave);
const WaveSpec& DrumWaveSpec(int wave);
