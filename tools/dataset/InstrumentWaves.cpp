/*
 * Describes the waves of the data set as recipes of numbers; no sound is computed here. Small
 * functions fill in what a family of instruments has in common, and two table builders call them,
 * adjusting single fields afterwards. The two functions at the end build their table on the first
 * call and then hand out references into it, so the tables stay unchanged and valid until the
 * program ends.
 */
#include "tools/dataset/InstrumentWaves.h"

namespace {

// Partial ratios of the instruments whose bodies are not strings or pipes.
const float kCelestaModes[] = {1.0f, 3.0f, 4.0f, 10.0f};
// Each entry is a multiple of the note's frequency: for a note of 440 Hz the second partial lies
// at 440 x 3.93, about 1729 Hz. The number of entries is repeated by hand where MakePitched uses
// the array, so both must change together.
const float kMarimbaModes[] = {1.0f, 3.93f, 9.54f};
const float kXylophoneModes[] = {1.0f, 3.0f, 6.0f, 9.0f};
const float kGlockenModes[] = {1.0f, 2.76f, 5.40f, 8.93f};
// The first ratio is below one: the lowest partial sounds an octave under the note itself.
const float kBellModes[] = {0.5f, 1.0f, 1.19f, 1.5f, 2.0f, 2.5f, 2.66f, 3.0f, 4.0f};
const float kTimpaniModes[] = {1.0f, 1.504f, 1.742f, 2.0f, 2.245f, 2.494f};

// The base of the sustained families. The braces set name, kind and key range; a field not
// assigned here or by the caller keeps the default of WaveSpec. Flute, string harmonics and
// timpani roll pass zero for both formant values.
WaveSpec Sustained(const char* name, int low, int high, float tilt, float formantHz, float formantDb) {
  WaveSpec spec{name, WaveSpec::kSustained, low, high};
  spec.tilt = tilt;
  spec.formantHz = formantHz;
  spec.formantDb = formantDb;
  return spec;
}

// A bowed group: tilt and formant strength are fixed, and the formant frequency tells the
// instruments apart, from 2600 Hz for violins down to 650 Hz for basses.
WaveSpec Section(const char* name, int low, int high, float formantHz) {
  WaveSpec spec = Sustained(name, low, high, 5.0f, formantHz, 6.0f);
  spec.ensemble = 3;
  spec.shimmer = 0.15f;
  spec.attack = 0.12f;
  spec.breath = 0.04f;
  return spec;
}

// Compared with Section, a single player has a stronger formant (8 dB against 6), twice the
// shimmer and a shorter attack, and the ensemble field keeps its default.
WaveSpec Solo(const char* name, int low, int high, float formantHz) {
  WaveSpec spec = Sustained(name, low, high, 4.5f, formantHz, 8.0f);
  spec.shimmer = 0.3f;
  spec.attack = 0.08f;
  spec.breath = 0.05f;
  return spec;
}

// Tilt is an argument here because it differs widely, from 2.5 for the trumpet to 7 for the horn.
// MakePitched replaces the other shared values where an instrument departs from them.
WaveSpec Brass(const char* name, int low, int high, float tilt, float formantHz) {
  WaveSpec spec = Sustained(name, low, high, tilt, formantHz, 8.0f);
  spec.attack = 0.04f;
  spec.brightLag = 1.5f;
  spec.shimmer = 0.12f;
  return spec;
}

// Stores the pointer to the ratios, not a copy, so the array must outlive the spec; the arrays at
// namespace scope do. A bare pointer carries no length, hence the separate count. Calls without
// ratios leave null and 0.
WaveSpec Struck(const char* name, int low, int high, float tilt, float duration, float decay,
                const float* modes = nullptr, int modeCount = 0) {
  WaveSpec spec{name, WaveSpec::kStruck, low, high};
  spec.tilt = tilt;
  spec.duration = duration;
  spec.decay = decay;
  spec.modes = modes;
  spec.modeCount = modeCount;
  return spec;
}

std::vector<WaveSpec> MakePitched() {
  // Gives each slot a nameless placeholder, so the lines below can fill the table by enum value in
  // any order. A slot that gets no line keeps the empty name. Indexing is unchecked: the enum
  // values must stay below the count.
  std::vector<WaveSpec> w(kPitchedWaveCount, WaveSpec{"", WaveSpec::kSustained, 60, 60});
  w[kViolinSection] = Section("Vln Section", 55, 105, 2600.0f);
  w[kViolaSection] = Section("Vla Section", 48, 93, 1800.0f);
  w[kCelloSection] = Section("Vc Section", 36, 81, 1100.0f);
  w[kBassSection] = Section("Cb Section", 23, 67, 650.0f);
  w[kViolinSolo] = Solo("Violin", 55, 105, 2800.0f);
  w[kViolaSolo] = Solo("Viola", 48, 93, 1900.0f);
  w[kCelloSolo] = Solo("Cello", 36, 81, 1200.0f);
  w[kBassSolo] = Solo("ContraBass", 23, 67, 700.0f);
  // One wave serves the whole string family: 23 is the lowest key of the bass and 105 the highest
  // of the violin.
  w[kStringSpiccato] = Struck("Str Spicc", 23, 105, 5.0f, 0.35f, 0.12f);
  // Single fields must be set after the assignment, which replaces the entire spec; the same holds
  // for the adjustments further down.
  w[kStringSpiccato].decayTilt = 0.3f;
  w[kStringSpiccato].click = 0.15f;
  w[kStringSpiccato].formantHz = 1500.0f;
  w[kStringSpiccato].formantDb = 6.0f;
  w[kStringPizzicato] = Struck("Str Pizz", 23, 105, 7.0f, 1.0f, 0.35f);
  w[kStringPizzicato].decayTilt = 0.8f;
  w[kStringPizzicato].click = 0.05f;
  // A section recipe with a pulsing level on top, 9 times a second, again over the range of the
  // whole family.
  w[kStringTremolo] = Section("Str Tremolo", 23, 105, 1500.0f);
  w[kStringTremolo].tremoloHz = 9.0f;
  w[kStringTremolo].tremoloDepth = 0.7f;
  w[kStringHarmonics] = Sustained("Str Harmonic", 55, 105, 20.0f, 0.0f, 0.0f);
  w[kStringHarmonics].shimmer = 0.1f;
  w[kStringHarmonics].attack = 0.1f;
  w[kHarp] = Struck("Harp", 35, 102, 9.0f, 2.0f, 0.9f);
  w[kHarp].decayTilt = 0.6f;
  w[kTrumpet] = Brass("Trumpet", 52, 86, 2.5f, 1500.0f);
  w[kTrumpetMute] = Brass("Trumpet Mute", 52, 86, 3.0f, 2200.0f);
  // Overrides the 8 dB that Brass has just set, giving the mute a sharper resonance than the open
  // trumpet.
  w[kTrumpetMute].formantDb = 14.0f;
  w[kTrumpetMute].evenGain = 0.7f;
  w[kTrombone] = Brass("Trombone", 29, 82, 3.5f, 600.0f);
  w[kFrenchHorn] = Brass("French Horn", 35, 79, 7.0f, 420.0f);
  w[kFrenchHorn].attack = 0.07f;
  w[kFrenchHorn].brightLag = 1.0f;
  w[kTuba] = Brass("Tuba", 22, 65, 6.0f, 260.0f);
  w[kBrassSection] = Brass("Brass Sect", 27, 86, 3.0f, 1000.0f);
  w[kBrassSection].ensemble = 3;
  w[kFlute] = Sustained("Flute", 48, 108, 14.0f, 0.0f, 0.0f);
  w[kFlute].breath = 0.15f;
  w[kFlute].shimmer = 0.15f;
  w[kFlute].attack = 0.06f;
  w[kClarinet] = Sustained("Clarinet", 37, 94, 4.0f, 1500.0f, 3.0f);
  // Even partials are kept weak, as in a pipe closed at one end, which gives the clarinet its
  // hollow tone.
  w[kClarinet].evenGain = 0.12f;
  w[kClarinet].attack = 0.04f;
  w[kOboe] = Sustained("Oboe", 53, 91, 2.0f, 1400.0f, 10.0f);
  w[kOboe].attack = 0.03f;
  w[kBassoon] = Sustained("Bassoon", 22, 76, 3.0f, 500.0f, 8.0f);
  w[kBassoon].attack = 0.04f;
  w[kAltoSax] = Sustained("Alto Sax", 49, 81, 3.0f, 900.0f, 6.0f);
  w[kAltoSax].breath = 0.05f;
  w[kAltoSax].shimmer = 0.2f;
  w[kPiano] = Struck("Piano", 21, 108, 8.0f, 3.0f, 1.2f);
  w[kPiano].inharmonic = 0.0004f;
  w[kPiano].click = 0.1f;
  w[kHarpsichord] = Struck("Harpsichord", 29, 89, 2.0f, 1.5f, 0.8f);
  w[kHarpsichord].decayTilt = 0.5f;
  // The last argument must equal the length of the ratio array. A larger number would read past
  // its end, a smaller one would leave out the upper partials.
  w[kCelesta] = Struck("Celesta", 60, 108, 9.0f, 1.2f, 0.6f, kCelestaModes, 4);
  w[kMarimba] = Struck("Marimba", 31, 101, 6.0f, 0.9f, 0.5f, kMarimbaModes, 3);
  w[kMarimba].click = 0.1f;
  w[kXylophone] = Struck("Xylophone", 65, 108, 4.0f, 0.5f, 0.25f, kXylophoneModes, 4);
  w[kXylophone].click = 0.15f;
  w[kGlocken] = Struck("Glocken", 79, 108, 5.0f, 1.8f, 1.2f, kGlockenModes, 4);
  w[kGlocken].decayTilt = 0.4f;
  w[kTubularBell] = Struck("Tubular Bell", 55, 80, 2.0f, 3.0f, 2.5f, kBellModes, 9);
  w[kTubularBell].decayTilt = 0.3f;
  w[kTimpani] = Struck("Timpani", 36, 57, 4.0f, 2.0f, 0.9f, kTimpaniModes, 6);
  w[kTimpani].click = 0.3f;
  w[kTimpani].decayTilt = 0.5f;
  // The roll has to last as long as the note, so it starts from Sustained. That function takes no
  // ratios, so the drum's six are attached by hand, the same ones the single stroke uses.
  w[kTimpaniRoll] = Sustained("Timpani Roll", 36, 57, 4.0f, 0.0f, 0.0f);
  w[kTimpaniRoll].modes = kTimpaniModes;
  w[kTimpaniRoll].modeCount = 6;
  w[kTimpaniRoll].tremoloHz = 12.0f;
  w[kTimpaniRoll].tremoloDepth = 0.5f;
  w[kTimpaniRoll].attack = 0.1f;
  return w;
}

// The rows of MakeDrums fill these members by position, so their order is fixed: moving or
// inserting one shifts the meaning of the numbers after it. The first thirteen are given in each
// row; the two roll values have defaults and can be left off.
struct DrumParts {
  float duration;
  float toneHz, toneEndHz, toneSweep, toneDecay, toneLevel;
  float noiseLevel, noiseDecay, noiseLowHz, noiseHighHz;
  float metalLevel, metalHz, metalDecay;
  float rollHz = 0.0f, rollDepth = 0.0f;
};

// Copies by name, so the order of fields in WaveSpec does not matter here. Drums get a single key,
// 60, as their range, and all share one attack time. The roll values go into the tremolo fields
// that the string tremolo uses too.
WaveSpec Drum(const char* name, const DrumParts& p) {
  WaveSpec spec{name, WaveSpec::kDrum, 60, 60};
  spec.duration = p.duration;
  spec.toneHz = p.toneHz;
  spec.toneEndHz = p.toneEndHz;
  spec.toneSweep = p.toneSweep;
  spec.toneDecay = p.toneDecay;
  spec.toneLevel = p.toneLevel;
  spec.noiseLevel = p.noiseLevel;
  spec.noiseDecay = p.noiseDecay;
  spec.noiseLowHz = p.noiseLowHz;
  spec.noiseHighHz = p.noiseHighHz;
  spec.metalLevel = p.metalLevel;
  spec.metalHz = p.metalHz;
  spec.metalDecay = p.metalDecay;
  spec.tremoloHz = p.rollHz;
  spec.tremoloDepth = p.rollDepth;
  spec.attack = 0.01f;
  return spec;
}

std::vector<WaveSpec> MakeDrums() {
  std::vector<WaveSpec> d(kDrumWaveCount, WaveSpec{"", WaveSpec::kDrum, 60, 60});
  //                              dur  tone: hz  end  sweep decay lvl  noise: lvl decay lo hi  metal: lvl hz decay
  d[kKick] = Drum("Kick", {0.6f, 150, 50, 0.03f, 0.35f, 1.0f, 0.15f, 0.01f, 100, 4000, 0, 0, 0});
  // Read by the columns above: 2 s long, a tone falling from 80 to 45 Hz at full level, noise at
  // 0.2 between 30 and 800 Hz, and no metal part.
  d[kConcertBassDrum] = Drum("Concert BD", {2.0f, 80, 45, 0.08f, 1.2f, 1.0f, 0.2f, 0.3f, 30, 800, 0, 0, 0});
  d[kSnare] = Drum("Snare", {0.5f, 200, 180, 0.02f, 0.1f, 0.5f, 0.8f, 0.18f, 1000, 9000, 0, 0, 0});
  d[kConcertSnare] = Drum("Concert Sn", {0.7f, 180, 160, 0.02f, 0.08f, 0.3f, 1.0f, 0.25f, 800, 10000, 0, 0, 0});
  d[kSideStick] = Drum("Side Stick", {0.15f, 1800, 1700, 0.01f, 0.02f, 0.8f, 0.3f, 0.015f, 1500, 8000, 0, 0, 0});
  // A tone level of 0 mutes the tone part, yet its five numbers still have to be written to keep
  // the later columns in place.
  d[kClap] = Drum("Hand Clap", {0.35f, 0, 0, 0.01f, 0.1f, 0, 1.0f, 0.12f, 800, 6000, 0, 0, 0});
  d[kTom] = Drum("Tom", {0.9f, 160, 110, 0.08f, 0.4f, 1.0f, 0.2f, 0.05f, 200, 5000, 0, 0, 0});
  // In the three hats the noise and the metal part share one decay: 0.04 closed, 0.07 by pedal and
  // 0.35 open.
  d[kClosedHat] = Drum("Closed Hat", {0.2f, 0, 0, 0.01f, 0.1f, 0, 0.5f, 0.04f, 7000, 16000, 0.6f, 400, 0.04f});
  d[kPedalHat] = Drum("Pedal Hat", {0.25f, 0, 0, 0.01f, 0.1f, 0, 0.4f, 0.07f, 6000, 16000, 0.5f, 380, 0.07f});
  d[kOpenHat] = Drum("Open Hat", {0.9f, 0, 0, 0.01f, 0.1f, 0, 0.5f, 0.35f, 6000, 16000, 0.6f, 400, 0.35f});
  d[kCrash] = Drum("Crash", {2.5f, 0, 0, 0.01f, 0.1f, 0, 0.6f, 1.0f, 3000, 16000, 0.5f, 300, 1.2f});
  // Start and end frequency are equal, so the tone holds its pitch and the sweep time has no
  // effect on it.
  d[kRide] = Drum("Ride", {2.0f, 600, 600, 0.01f, 0.8f, 0.2f, 0.3f, 0.2f, 4000, 16000, 0.4f, 500, 1.5f});
  d[kChina] = Drum("China", {2.0f, 0, 0, 0.01f, 0.1f, 0, 0.7f, 0.8f, 2000, 12000, 0.6f, 250, 0.9f});
  d[kSplash] = Drum("Splash", {1.0f, 0, 0, 0.01f, 0.1f, 0, 0.6f, 0.4f, 4000, 16000, 0.5f, 450, 0.5f});
  d[kRideBell] = Drum("Ride Bell", {1.5f, 780, 780, 0.01f, 0.8f, 0.6f, 0.1f, 0.1f, 4000, 16000, 0.4f, 700, 0.8f});
  d[kTambourine] = Drum("Tambourine", {0.5f, 0, 0, 0.01f, 0.1f, 0, 0.6f, 0.2f, 5000, 16000, 0.6f, 3000, 0.15f});
  d[kCowbell] = Drum("Cowbell", {0.4f, 560, 560, 0.01f, 0.2f, 0.7f, 0.05f, 0.05f, 1000, 8000, 0.3f, 540, 0.15f});
  d[kClaves] = Drum("Claves", {0.2f, 2500, 2500, 0.01f, 0.03f, 1.0f, 0.05f, 0.005f, 2000, 8000, 0, 0, 0});
  d[kWoodblock] = Drum("Woodblock", {0.2f, 1000, 900, 0.01f, 0.05f, 1.0f, 0.2f, 0.01f, 800, 5000, 0, 0, 0});
  d[kTriangle] = Drum("Triangle", {2.0f, 4200, 4200, 0.01f, 1.5f, 0.7f, 0.0f, 0.1f, 4000, 16000, 0.15f, 4000, 1.2f});
  d[kGong] = Drum("Gong", {3.5f, 80, 70, 0.3f, 2.0f, 0.6f, 0.3f, 1.0f, 60, 2000, 0.3f, 150, 2.5f});
  d[kTamTam] = Drum("Tam-tam", {3.5f, 0, 0, 0.01f, 0.1f, 0, 0.6f, 2.0f, 500, 6000, 0.4f, 120, 3.0f});
  d[kBongo] = Drum("Bongo", {0.4f, 400, 380, 0.02f, 0.12f, 1.0f, 0.1f, 0.02f, 500, 6000, 0, 0, 0});
  d[kConga] = Drum("Conga", {0.6f, 250, 230, 0.03f, 0.25f, 1.0f, 0.1f, 0.02f, 300, 5000, 0, 0, 0});
  d[kTimbale] = Drum("Timbale", {0.6f, 500, 480, 0.02f, 0.3f, 0.8f, 0.4f, 0.1f, 1000, 9000, 0, 0, 0});
  d[kAgogo] = Drum("Agogo", {0.5f, 900, 900, 0.01f, 0.25f, 1.0f, 0.05f, 0.01f, 1000, 8000, 0.1f, 880, 0.2f});
  d[kCabasa] = Drum("Cabasa", {0.3f, 0, 0, 0.01f, 0.1f, 0, 1.0f, 0.08f, 6000, 16000, 0, 0, 0});
  d[kMaracas] = Drum("Maracas", {0.2f, 0, 0, 0.01f, 0.1f, 0, 1.0f, 0.05f, 7000, 16000, 0, 0, 0});
  d[kCastanets] = Drum("Castanets", {0.15f, 1800, 1800, 0.01f, 0.02f, 0.7f, 0.5f, 0.02f, 1500, 9000, 0, 0, 0});
  d[kGuiro] = Drum("Guiro", {0.4f, 0, 0, 0.01f, 0.1f, 0, 1.0f, 0.25f, 2000, 6000, 0, 0, 0, 0, 0});
  d[kWhistle] = Drum("Whistle", {0.6f, 2500, 2500, 0.01f, 0.5f, 1.0f, 0.1f, 0.3f, 2000, 6000, 0, 0, 0});
  d[kSleighBells] = Drum("Sleigh Bell", {0.8f, 0, 0, 0.01f, 0.1f, 0, 0.4f, 0.4f, 6000, 16000, 0.5f, 5000, 0.4f});
  d[kWindChimes] = Drum("Wind Chimes", {2.0f, 0, 0, 0.01f, 0.1f, 0, 0.1f, 0.5f, 6000, 16000, 0.5f, 6000, 1.8f});
  d[kFingerCymbal] =
      Drum("Finger Cym", {1.5f, 5500, 5500, 0.01f, 1.2f, 0.6f, 0.0f, 0.1f, 5000, 16000, 0.2f, 5000, 1.0f});
  // The two extra numbers are the roll: 16 pulses a second, so 16 within the one second of this
  // wave, at a depth of 0.8.
  d[kSnareRoll] = Drum("Snare Roll", {1.0f, 0, 0, 0.01f, 0.1f, 0, 1.0f, 0.1f, 1200, 9000, 0, 0, 0, 16.0f, 0.8f});
  d[kCymbalRoll] =
      Drum("Cymbal Roll", {1.0f, 0, 0, 0.01f, 0.1f, 0, 0.6f, 0.1f, 3000, 16000, 0.5f, 300, 0.1f, 10.0f, 0.4f});
  d[kMarchSnare] = Drum("March Snare", {0.5f, 330, 300, 0.02f, 0.08f, 0.4f, 0.9f, 0.2f, 1500, 12000, 0, 0, 0});
  d[kMarchBassDrum] = Drum("March BD", {1.0f, 110, 60, 0.05f, 0.5f, 1.0f, 0.3f, 0.1f, 100, 3000, 0, 0, 0});
  d[kTenorDrum] = Drum("Tenor Drum", {0.6f, 220, 180, 0.04f, 0.3f, 1.0f, 0.4f, 0.1f, 400, 6000, 0, 0, 0});
  d[kHandCymbals] = Drum("Hand Cymbal", {2.5f, 0, 0, 0.01f, 0.1f, 0, 0.6f, 1.0f, 2500, 16000, 0.5f, 350, 1.5f});
  d[kVibraslap] = Drum("Vibraslap", {1.0f, 0, 0, 0.01f, 0.1f, 0, 0.3f, 0.3f, 2000, 9000, 0.5f, 1500, 0.8f});
  d[kAnvil] = Drum("Anvil", {1.2f, 1200, 1200, 0.01f, 0.6f, 0.6f, 0.1f, 0.05f, 2000, 9000, 0.4f, 1100, 0.6f});
  d[kRatchet] = Drum("Ratchet", {1.0f, 0, 0, 0.01f, 0.1f, 0, 1.0f, 0.1f, 1500, 7000, 0, 0, 0, 25.0f, 0.9f});
  d[kBassDrumRoll] = Drum("BD Roll", {1.0f, 0, 0, 0.01f, 0.1f, 0, 1.0f, 0.1f, 30, 300, 0, 0, 0, 14.0f, 0.6f});
  return d;
}

}  // namespace

// The table is made once, on the first call, also when several threads arrive together. The index
// must be from 0 to kPitchedWaveCount - 1; a negative one would turn into a huge unsigned number.
const WaveSpec& PitchedWaveSpec(int wave) {
  static const std::vector<WaveSpec> waves = MakePitched();
  return waves[static_cast<size_t>(wave)];
}

// Drums have a table and a numbering of their own: the same index means different waves in the two
// functions. The upper limit here is kDrumWaveCount - 1.
const WaveSpec& DrumWaveSpec(int wave) {
  static const std::vector<WaveSpec> waves = MakeDrums();
  return waves[static_cast<size_t>(wave)];
}
