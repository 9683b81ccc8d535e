/*
 * Turns a compact table of tones and three drum kit layouts into packed patch and rhythm banks. A
 * patch starts from one wave with the envelope of its instrument family, is reshaped by a style,
 * and then gets its key slope and loudness, in that order, because the later steps look at which
 * partials the style turned on. A rhythm set is first laid out as a plain array of kit sounds, one
 * per key, and then written key by key with a measured gain. Both paths share one conversion from
 * decibels to level settings. The kit layout can also be queried without building a bank.
 */
#include "tools/dataset/PresetBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "soundlib/Patch.h"
#include "soundlib/PatchBank.h"
#include "soundlib/PresetToneTable.h"
#include "soundlib/RhythmBank.h"
#include "soundlib/RhythmSet.h"
#include "tools/dataset/InstrumentWaves.h"

namespace {

// How a preset plays its waves.
enum Style {
  kBowed,        // sustained, quick attack
  kSlow,         // sustained, slow attack
  kWarm,         // sustained through a gentle low-pass
  kVelSwitch,    // soft notes wave 1, hard notes wave 2
  kModSwitch,    // the modulation wheel crossfades plain and vibrato partials
  kShort,        // one-shot (spiccato, staccato)
  kPlucked,      // one-shot that rings on after release
  kVibrato,      // solo line with vibrato at once
  kSolo,         // solo line, vibrato after a delay
  kBrass,        // brass attack and release
  kStaccato,     // sustained wave cut short by its envelope
  kSwell,        // slow crescendo
  kRip,          // pitch falls into the note from below
  kSlide,        // portamento between notes
  kLayer,        // wave 1 and wave 2 together
  kOctaveLayer,  // wave 2 an octave up
  kKeySplit,     // wave 1 below middle C, wave 2 from it on
  kKeys,         // struck keyboard, damped on release
  kMallet,       // struck, rings long
};

// One row of the table below. Both waves are PitchedWave indices. ApplyStyle reads wave2 for kSlow
// and kStaccato, where kNone means a single partial, and for kVelSwitch, kLayer, kOctaveLayer and
// kKeySplit, which don't test for kNone and so need a real wave in the row.
struct PresetTone {
  const char* name;
  Style style;
  int wave1;
  int wave2;
  // The tone's level against the others, in dB, set so that it sits against
  // the string sections as a General MIDI reference orchestra does
  // (tools/balance measures it).
  float gainDb = 0.0f;
};

// Minus one, because 0 is a real wave, kViolinSection.
constexpr int kNone = -1;

// Rows in bank and program order: banks 0..5 with 34, 30, 20, 17, 28 and 13 programs.
const PresetTone kPresetTones[] = {
    // Bank 0: string sections.
    {"Violin Warm Section", kWarm, kViolinSection, kNone, 1.5f},
    {"Slow Violin Section", kSlow, kViolinSection, kNone, 4.0f},
    {"Violin Section", kBowed, kViolinSection, kNone},
    {"Violin Section  /Vsw", kVelSwitch, kViolinSection, kStringSpiccato, 1.5f},
    {"Violins Spiccato", kShort, kStringSpiccato, kNone, 6.0f},
    {"Violins Pizzcato", kPlucked, kStringPizzicato, kNone, 1.0f},
    {"Tremolo Violins", kBowed, kStringTremolo, kNone, 7.5f},
    {"Viola Warm Section", kWarm, kViolaSection, kNone, 0.5f},
    {"Slow Viola Section", kSlow, kViolaSection, kNone, 2.0f},
    {"Viola Section", kBowed, kViolaSection, kNone, 0.5f},
    {"Viola Section   /Vsw", kVelSwitch, kViolaSection, kStringSpiccato, 0.5f},
    {"Violas Spiccato", kShort, kStringSpiccato, kNone, 5.5f},
    {"Violas Pizzcato", kPlucked, kStringPizzicato, kNone},
    {"Tremolo Violas", kBowed, kStringTremolo, kNone, 5.5f},
    {"Cello Warm Section", kWarm, kCelloSection, kNone, 1.5f},
    {"Cello Section", kBowed, kCelloSection, kNone, 2.0f},
    {"Cello Section   /Vsw", kVelSwitch, kCelloSection, kStringSpiccato, 1.5f},
    {"Cellos Spiccato", kShort, kStringSpiccato, kNone, 0.5f},
    {"Cellos Pizzcato", kPlucked, kStringPizzicato, kNone, 3.0f},
    {"Tremolo Cellos", kBowed, kStringTremolo, kNone, 5.5f},
    {"ContraBass Section", kBowed, kBassSection, kNone, 3.5f},
    {"ContraBassesSpiccato", kShort, kStringSpiccato, kNone, -1.5f},
    {"ContraBassesPizzcato", kPlucked, kStringPizzicato, kNone, 4.0f},
    {"Tremolo ContraBasses", kBowed, kStringTremolo, kNone, 6.0f},
    {"ContraBass&C.Basson", kLayer, kBassSection, kBassoon, 3.5f},
    {"ContraBasses/Cellos ", kKeySplit, kBassSection, kCelloSection, 3.5f},
    {"Cbs/Vcs Spiccato", kShort, kStringSpiccato, kNone, 2.5f},
    {"Cbs/Vcs Pizzcato", kPlucked, kStringPizzicato, kNone, 2.5f},
    {"Cbs/Vcs Tremolo", kBowed, kStringTremolo, kNone, 5.0f},
    {"Slow Strings", kSlow, kViolinSection, kCelloSection, 2.0f},
    {"Full Strings", kKeySplit, kCelloSection, kViolinSection, 1.5f},
    {"FullStrings Tremolo", kBowed, kStringTremolo, kNone, 5.0f},
    {"FullStrings Spiccato", kShort, kStringSpiccato, kNone, 2.0f},
    {"FullStrings Pizzcato", kPlucked, kStringPizzicato, kNone, 2.5f},
    // Bank 1: solo strings and harp.
    {"Violin Vibrato", kVibrato, kViolinSolo, kNone, 1.5f},
    {"Violin      ", kSolo, kViolinSolo, kNone, 1.5f},
    {"Violin          /Msw", kModSwitch, kViolinSolo, kNone, -2.5f},
    {"Violin          /Vsw", kVelSwitch, kViolinSolo, kStringSpiccato, 1.5f},
    {"Violin Spiccato", kShort, kStringSpiccato, kNone, 5.5f},
    {"Violin Pizzcato", kPlucked, kStringPizzicato, kNone, 1.0f},
    {"Violin Harmonics", kSolo, kStringHarmonics, kNone, -4.0f},
    {"Viola Vibrato", kVibrato, kViolaSolo, kNone, 2.5f},
    {"Viola      ", kSolo, kViolaSolo, kNone, 2.5f},
    {"Viola           /Msw", kModSwitch, kViolaSolo, kNone, -1.5f},
    {"Viola           /Vsw", kVelSwitch, kViolaSolo, kStringSpiccato, 2.5f},
    {"Viola Spiccato", kShort, kStringSpiccato, kNone, 6.0f},
    {"Viola Pizzcato", kPlucked, kStringPizzicato, kNone},
    {"Viola Harmonics", kSolo, kStringHarmonics, kNone, -4.0f},
    {"Cello Vibrato", kVibrato, kCelloSolo, kNone, 1.0f},
    {"Cello      ", kSolo, kCelloSolo, kNone, 1.0f},
    {"Cello  /Msw", kModSwitch, kCelloSolo, kNone, -3.5f},
    {"Cello  /Vsw", kVelSwitch, kCelloSolo, kStringSpiccato, 1.0f},
    {"Cello Spiccato", kShort, kStringSpiccato, kNone, 0.5f},
    {"Cello Pizzcato", kPlucked, kStringPizzicato, kNone, 3.0f},
    {"Cello Harmonics", kSolo, kStringHarmonics, kNone, -3.5f},
    {"ContraBass Vibrato", kVibrato, kBassSolo, kNone, -1.0f},
    {"ContraBass      ", kSolo, kBassSolo, kNone, -1.0f},
    {"ContraBass  /Msw", kModSwitch, kBassSolo, kNone, -6.5f},
    {"ContraBass  /Vsw", kVelSwitch, kBassSolo, kStringSpiccato, -1.0f},
    {"ContraBass Spiccato", kShort, kStringSpiccato, kNone, -1.5f},
    {"ContraBass Pizzcato", kPlucked, kStringPizzicato, kNone, 4.0f},
    {"ContraBass Harmonics", kSolo, kStringHarmonics, kNone, -3.5f},
    {"Harp 1      ", kPlucked, kHarp, kNone, -4.5f},
    {"Harp 2      ", kMallet, kHarp, kNone, -4.5f},
    // Bank 2: brass sections.
    {"Trumpet Section1", kBrass, kBrassSection, kNone, 5.0f},
    {"Trumpet Section2", kLayer, kBrassSection, kTrumpet, 3.0f},
    {"Trumpet Section3", kWarm, kBrassSection, kNone, 3.5f},
    {"Trumpets Staccato", kStaccato, kBrassSection, kNone, 5.0f},
    {"Trombone Section1", kBrass, kBrassSection, kNone, 3.5f},
    {"Trombone Section2", kLayer, kBrassSection, kTrombone, 2.5f},
    {"Trombone Section3", kWarm, kTrombone, kNone, 3.0f},
    {"Trombones Staccato", kStaccato, kTrombone, kNone, 5.0f},
    {"Trombones Slide", kSlide, kTrombone, kNone, 3.5f},
    {"Bass Trombone&Tuba ", kLayer, kTrombone, kTuba, 4.0f},
    {"Bs.Trombone/TB Sect.", kKeySplit, kTuba, kBrassSection, 4.0f},
    {"Tuba/Tbs Staccato", kStaccato, kTuba, kTrombone, 1.0f},
    {"French Horn Section", kBrass, kFrenchHorn, kNone, 4.0f},
    {"French Horns Accent", kStaccato, kFrenchHorn, kNone, 5.0f},
    {"French Horns Atack", kBrass, kFrenchHorn, kBrassSection, 4.0f},
    {"French Horns Fat ", kLayer, kFrenchHorn, kTrombone, 1.5f},
    {"French Horns Mute", kWarm, kFrenchHorn, kNone, 2.0f},
    {"French Horns Swell ", kSwell, kFrenchHorn, kNone, 1.0f},
    {"French Horns Rip ", kRip, kFrenchHorn, kNone, 3.5f},
    {"Belvantine Ensemble", kLayer, kViolinSection, kBrassSection, 3.0f},
    // Bank 3: solo brass.
    {"Classical Trumpet", kSolo, kTrumpet, kNone},
    {"Trumpet 1   ", kBrass, kTrumpet, kNone, -0.5f},
    {"Trumpet 2   ", kVibrato, kTrumpet, kNone},
    {"Trumpet Mute", kBrass, kTrumpetMute, kNone},
    {"Piccolo Trumpet", kBrass, kTrumpet, kNone, 1.0f},
    {"Cornet      ", kWarm, kTrumpet, kNone, -1.0f},
    {"Trombone    ", kBrass, kTrombone, kNone, 4.0f},
    {"Trombone Mute ", kBrass, kTrumpetMute, kNone, -1.5f},
    {"Alto Trombone  ", kSolo, kTrombone, kNone, 5.0f},
    {"Bass Trombone   ", kBrass, kTrombone, kNone, 1.0f},
    {"Tuba        ", kBrass, kTuba, kNone, 5.5f},
    {"Tuba Staccato", kStaccato, kTuba, kNone, 8.5f},
    {"French Horn ", kBrass, kFrenchHorn, kNone, 4.0f},
    {"French Horn Stop ", kStaccato, kFrenchHorn, kNone, 5.0f},
    {"French Horn Mute ", kWarm, kFrenchHorn, kNone, 2.0f},
    {"Flugelhorn  ", kWarm, kTrumpet, kNone, -2.5f},
    {"Euphonium   ", kSolo, kTuba, kNone, 6.0f},
    // Bank 4: woodwinds.
    {"Piccolo Vibrato ", kVibrato, kFlute, kNone},
    {"Piccolo Flute 1", kSolo, kFlute, kNone},
    {"Piccolo Flute 2", kBowed, kFlute, kNone},
    {"Flute Vibrato   ", kVibrato, kFlute, kNone, -0.5f},
    {"Flute Vibrato2  ", kSolo, kFlute, kNone, -0.5f},
    {"Flute       ", kBowed, kFlute, kNone, 1.0f},
    {"Flute           /Msw", kModSwitch, kFlute, kNone, -6.0f},
    {"Flute&Piccolo ", kOctaveLayer, kFlute, kFlute, 1.0f},
    {"Flute&PiccoloVibrato", kOctaveLayer, kFlute, kFlute, 1.0f},
    {"Alto Flute Vibrato", kVibrato, kFlute, kNone},
    {"Alto Flute    ", kWarm, kFlute, kNone, -0.5f},
    {"Alto Flute      /Msw", kModSwitch, kFlute, kNone, -6.0f},
    {"Bass Flute Vibrato", kVibrato, kFlute, kNone},
    {"Bass Flute    ", kWarm, kFlute, kNone, -0.5f},
    {"Bass Flute      /Msw", kModSwitch, kFlute, kNone, -6.0f},
    {"Clarinet 1  ", kSolo, kClarinet, kNone, 5.0f},
    {"Clarinet 2  ", kBowed, kClarinet, kNone, 4.0f},
    {"Bass Clarinet ", kWarm, kClarinet, kNone, 4.5f},
    {"Oboe Vibrato    ", kVibrato, kOboe, kNone, 3.0f},
    {"Oboe 1      ", kSolo, kOboe, kNone, 3.0f},
    {"Oboe 2      ", kBowed, kOboe, kNone, 3.0f},
    {"Oboe            /Msw", kModSwitch, kOboe, kNone, -1.0f},
    {"English Horn Vibrato", kVibrato, kOboe, kNone, 2.5f},
    {"English Horn 1", kWarm, kOboe, kNone, 3.0f},
    {"English Horn 2", kSolo, kOboe, kNone, 2.5f},
    {"ContraBasson", kBowed, kBassoon, kNone, 3.0f},
    {"Bassoon     ", kSolo, kBassoon, kNone, 2.0f},
    {"Alto Sax", kVibrato, kAltoSax, kNone, 0.5f},
    // Bank 5: keyboards and percussion.
    {"Concert Piano", kKeys, kPiano, kNone, -5.5f},
    {"Harpsichord ", kKeys, kHarpsichord, kNone, 3.5f},
    {"Celesta     ", kMallet, kCelesta, kNone, -4.0f},
    {"Marimba     ", kMallet, kMarimba, kNone, -2.0f},
    {"Bass Marimba", kMallet, kMarimba, kNone, -3.5f},
    {"Xylophone   ", kMallet, kXylophone, kNone, -9.5f},
    {"Glocken 1   ", kMallet, kGlocken, kNone, -4.0f},
    {"Glocken 2   ", kPlucked, kGlocken, kNone, -4.0f},
    {"Tubular-bell", kMallet, kTubularBell, kNone},
    {"Tubular-bell2", kLayer, kTubularBell, kGlocken, 0.5f},
    {"Timpani", kMallet, kTimpani, kNone, -7.0f},
    {"Timpani Roll", kBowed, kTimpaniRoll, kNone, -5.0f},
    {"Timpani/Timpani Roll", kVelSwitch, kTimpani, kTimpaniRoll, -7.0f},
};

// The row number is the patch number in the bank and also the index into kPresetToneTable, so a
// missing or extra row would shift the tones after it. This catches a wrong count, but not two
// rows that have changed places.
static_assert(std::size(kPresetTones) == CPresetBuilder::kPresetPatches);

// Wave numbers count from 1 while the enumerators count from 0, hence the added one;
// ApplyLevelSlopes takes it off again. The wave mode holds the level code, and the plain code 1
// set here stands until ApplyToneGain replaces it.
void SetWave(CPatchPartial& partial, int wave) {
  partial.SetWaveGroup(CPresetBuilder::kPitchedGroup);
  partial.SetWaveNumber1(static_cast<uint32_t>(wave + 1));
  partial.SetWaveNumber2(0);
  partial.SetWaveMode(1);
}

// A level byte scales the amplitude by (level / 127)^2; a wave's level code
// doubles it (2) or quadruples it (3). A gain in dB becomes the level code
// that covers what lies above 0 dB and the level that takes the rest off.
struct LevelSetting {
  // Goes into the wave mode of a partial, or into byte 14 of a rhythm key's layer.
  uint32_t code;
  uint32_t level;
};

// Takes the smallest code that reaches the gain, then lowers the level to land on it. For 4 dB,
// code 1 gives 0 dB and is too little, code 2 gives 6.02 dB, so the level has to take off 2.02 dB:
// 127 * 10^(-2.02 / 40) rounds to 113. Gains above 12.04 dB end at code 3 with level 127, the
// loudest setting there is.
LevelSetting LevelForGain(double gainDb) {
  const double codeDb = 20.0 * std::log10(2.0);
  uint32_t code = 1;
  while (gainDb > (code - 1) * codeDb + 1e-9 && code < 3) ++code;
  const double rest = std::min(0.0, gainDb - (code - 1) * codeDb);
  // The divisor is 40 and not 20 because the level byte acts squared: (level / 127)^2 in decibels
  // is 40 * log10(level / 127). The clamp keeps the level at 1 or more, so a very low gain doesn't
  // silence the tone.
  const long level = std::lround(127.0 * std::pow(10.0, rest / 40.0));
  return {code, static_cast<uint32_t>(std::clamp<long>(level, 1, 127))};
}

// How an instrument's level follows the key, in steps of the level key
// follow (each 1/120 of the level per key away from the instrument's middle
// key, louder above it when positive): the reference orchestra's flutes,
// clarinets and brass grow louder up their range, its piano and timpani softer.
int LevelSlope(int wave) {
  switch (wave) {
    case kViolinSection:
    case kFrenchHorn:
    case kBassoon: return 1;
    case kTrumpet:
    case kTuba:
    case kFlute:
    case kClarinet: return 2;
    case kPiano: return -1;
    // The steepest slope here: at 5/120 per key, a note twelve keys above the middle key loses
    // half of its level.
    case kTimpani: return -5;
    default: return 0;
  }
}

// Reads the wave back from each enabled partial, not from the table row, so the second wave of a
// layer or split follows its own instrument's slope. It therefore has to run after ApplyStyle.
// Partials that are off are skipped, as their wave number may not name a wave.
void ApplyLevelSlopes(CPatch& patch) {
  for (int p = 0; p < CPatch::kPartials; ++p) {
    if (!patch.Ranges().IsPartialOn(p)) continue;
    CPatchPartial& partial = patch.Partial(p);
    const int wave = static_cast<int>(partial.GetWaveNumber1()) - 1;
    const WaveSpec& spec = PitchedWaveSpec(wave);
    // 64 is the neutral setting, so flutes get 66, timpani 59, and waves without a slope exactly
    // 64.
    partial.SetLevelKeyfollow(static_cast<uint32_t>(64 + LevelSlope(wave)));
    partial.SetLevelKeyfollowDirection(3);
    // The pivot lies halfway between the wave's lowest and highest root keys. At that key the
    // slope changes nothing, so the tone's gain in the table holds there.
    partial.SetLevelKeyfollowKey(static_cast<uint32_t>((spec.lowRoot + spec.highRoot) / 2));
  }
}

// The level goes to the patch as a whole and the code to each enabled partial. As the partials get
// the same code, the balance a style set between them, such as 110 against 100 in kLayer, is kept.
// A partial turned on after this call would stay at code 1 and sound too soft beside the others.
void ApplyToneGain(CPatch& patch, double gainDb) {
  const LevelSetting setting = LevelForGain(gainDb);
  patch.Common().SetLevel(setting.level);
  for (int p = 0; p < CPatch::kPartials; ++p) {
    if (patch.Ranges().IsPartialOn(p)) patch.Partial(p).SetWaveMode(setting.code);
  }
}

// Amplitude envelope: attack, two decays, release (time values) and the three levels.
void SetAmp(CPatchPartial& partial, int attack, int decay, int release, int sustain) {
  // The one decay value serves both decay stages.
  const int times[4] = {attack, decay, decay, release};
  for (int i = 0; i < 4; ++i) partial.SetAmpEnvTime(i, static_cast<uint32_t>(times[i]));
  partial.SetAmpEnvLevel(0, 127);
  // The middle level lies halfway between full and sustain, rounded down, so the fall is spread
  // over the two decays: a sustain of 118 gives 127, 122, 118.
  partial.SetAmpEnvLevel(1, static_cast<uint32_t>((127 + sustain) / 2));
  partial.SetAmpEnvLevel(2, static_cast<uint32_t>(sustain));
}

// Makes a short note out of a wave that would otherwise sound as long as the key is held. The
// envelope ends at 0, so the note dies away by itself even under a held key.
void SetStaccato(CPatchPartial& partial) {
  partial.SetGeneratorFlag(0);
  SetAmp(partial, 0, 24, 20, 0);
  // Has to follow SetAmp, which with a sustain of 0 put this level at 63. At 112 the note stays
  // nearly full through the first decay and drops in the second, instead of fading from the start.
  partial.SetAmpEnvLevel(1, 112);
}

// Uses the first LFO. The pitch depth is stored around 64, so a depth of 10 is written as 74 and a
// depth of 0 would mean no vibrato. The delay is what sets the styles apart: 0 for the vibrato
// partial of kModSwitch, 16 for kVibrato, 48 for kSolo, whose notes begin straight.
void SetVibrato(CPatchPartial& partial, int depth, int delay) {
  partial.SetLfoWaveform(0, 1);
  partial.SetLfoRate(0, 96);
  partial.SetLfoPitchDepth(0, static_cast<uint32_t>(64 + depth));
  partial.SetLfoDelayTime(0, static_cast<uint32_t>(delay));
}

void SetLowPass(CPatchPartial& partial, int cutoff) {
  partial.SetFilterType(1);
  partial.SetCutoff(static_cast<uint32_t>(cutoff));
  // Stored around 64 like the other signed settings, so this is a follow of plus 5.
  partial.SetCutoffKeyfollow(64 + 5);
}

bool IsStruck(int wave) {
  const WaveSpec& spec = PitchedWaveSpec(wave);
  return spec.kind == WaveSpec::kStruck;
}

// The envelope a wave's family wants before the style adds to it.
void SetFamilyEnvelope(CPatchPartial& partial, int wave) {
  // The tests depend on the order of PitchedWave: kTrumpet to kBrassSection and kFlute to kAltoSax
  // must stay unbroken runs, and a wave added inside one takes that family's envelope. Struck
  // waves are picked out first by their kind, wherever they stand in the list. They get level 127
  // throughout, leaving the decay to the wave itself. What remains, mainly the bowed strings, gets
  // the slower attack of the last branch.
  if (IsStruck(wave)) {
    SetAmp(partial, 0, 64, 36, 127);
  } else if (wave >= kTrumpet && wave <= kBrassSection) {
    SetAmp(partial, 2, 20, 24, 120);
  } else if (wave >= kFlute && wave <= kAltoSax) {
    SetAmp(partial, 2, 20, 20, 124);
  } else {
    SetAmp(partial, 4, 24, 34, 124);
  }
}

// Turns a partial on and gives it the key and velocity window, both ends included, in which it
// sounds. It also writes the family envelope, so a style that wants another envelope must call
// SetAmp after this, or its values are lost. Level, tuning and LFO are not touched.
void EnablePartial(CPatch& patch, int p, int wave, int keyLow, int keyHigh, int velLow, int velHigh) {
  CPatchPartialRanges& ranges = patch.Ranges();
  ranges.SetPartialOn(p, 1);
  ranges.SetKeyRangeLow(p, static_cast<uint32_t>(keyLow));
  ranges.SetKeyRangeHigh(p, static_cast<uint32_t>(keyHigh));
  ranges.SetVelocityRangeLow(p, static_cast<uint32_t>(velLow));
  ranges.SetVelocityRangeHigh(p, static_cast<uint32_t>(velHigh));
  CPatchPartial& partial = patch.Partial(p);
  SetWave(partial, wave);
  SetFamilyEnvelope(partial, wave);
}

// Expects partial 0 to be on already, with the full key and velocity range and its family
// envelope, as MakePatch leaves it. A style changes only what differs from that. `second` refers
// to partial 1 from the start, but what is set on it is heard only once EnablePartial has turned
// that partial on.
void ApplyStyle(const PresetTone& tone, CPatch& patch) {
  CPatchPartial& first = patch.Partial(0);
  CPatchPartial& second = patch.Partial(1);
  switch (tone.style) {
    // The family envelope is already what a plain sustained tone needs.
    case kBowed: break;
    case kSlow:
      SetAmp(first, 44, 24, 44, 124);
      if (tone.wave2 != kNone) {
        EnablePartial(patch, 1, tone.wave2, 0, 127, 1, 127);
        // The attack is a little longer than the 44 of the first partial, so the second wave comes
        // in slightly behind it.
        SetAmp(second, 48, 24, 44, 124);
      }
      break;
    case kWarm:
      SetLowPass(first, 96);
      SetAmp(first, 12, 24, 40, 124);
      break;
    case kVelSwitch:
      // The two windows meet without a gap or an overlap: velocity 100 still plays the first wave
      // and 101 the second. If one limit is moved, the other has to move with it.
      patch.Ranges().SetVelocityRangeHigh(0, 100);
      EnablePartial(patch, 1, tone.wave2, 0, 127, 101, 127);
      break;
    case kModSwitch:
      // Both partials play the same wave, wave1, over the full range; only the second one carries
      // vibrato, and it starts without delay.
      EnablePartial(patch, 1, tone.wave1, 0, 127, 1, 127);
      SetVibrato(second, 10, 0);
      break;
    case kShort:
    // The two styles share everything but the release: 20 ends the note soon after the key is let
    // go, 40 lets it ring on.
    case kPlucked: SetAmp(first, 0, 64, tone.style == kShort ? 20 : 40, 127); break;
    case kVibrato: SetVibrato(first, 10, 16); break;
    case kSolo: SetVibrato(first, 8, 48); break;
    // Differs from the brass family envelope only in a sustain of 118 in place of 120, but it
    // matters more for waves of other families.
    case kBrass: SetAmp(first, 2, 20, 24, 118); break;
    case kStaccato:
      // Sustained waves, run through a short envelope that ignores the key's
      // release: held near full level for a moment, then gone.
      SetStaccato(first);
      if (tone.wave2 != kNone) {
        EnablePartial(patch, 1, tone.wave2, 0, 127, 1, 127);
        SetStaccato(second);
      }
      break;
    // The long attack makes the crescendo. The sustain is 127, so the note doesn't fall back once
    // it has reached full level.
    case kSwell: SetAmp(first, 56, 24, 40, 127); break;
    case kRip:
      // The pitch starts two semitones low and rises into the note.
      first.SetPitchEnvDepth(64 + 2);
      // Pitch levels are centred on 64, so 1 is the far negative end and, with a depth of plus 2,
      // starts the note two semitones low. The remaining four levels are at the centre, which
      // keeps the pitch on the note through the hold and the release.
      first.SetPitchEnvLevel(0, 1);
      for (int i = 1; i < 5; ++i) first.SetPitchEnvLevel(i, 64);
      // The time of the first stage is the length of the slide up into the note.
      first.SetPitchEnvTime(0, 20);
      break;
    case kSlide:
      // Portamento belongs to the patch's common settings, so it applies to the whole tone and the
      // partial is left as it was.
      patch.Common().SetPortamentoSwitch(1);
      patch.Common().SetPortamentoTime(40);
      break;
    case kLayer:
      first.SetLevel(110);
      EnablePartial(patch, 1, tone.wave2, 0, 127, 1, 127);
      second.SetLevel(100);
      // A slight detuning, plus 4 from the centre of 64, keeps the two waves from blending into
      // one fixed tone.
      second.SetFineTune(64 + 4);
      break;
    case kOctaveLayer:
      first.SetLevel(112);
      EnablePartial(patch, 1, tone.wave2, 0, 127, 1, 127);
      // Twelve semitones above the centre of 64: one octave up.
      second.SetCoarseTune(64 + 12);
      second.SetLevel(90);
      // The name decides here: "Flute&PiccoloVibrato" gets vibrato and "Flute&Piccolo " doesn't,
      // though both rows have the same style and waves. Renaming the row would change its sound.
      if (std::strstr(tone.name, "Vibrato") != nullptr) {
        SetVibrato(first, 10, 16);
        SetVibrato(second, 10, 16);
      }
      break;
    case kKeySplit:
      // Key 59 is the last one for wave1 and key 60, middle C, the first for wave2. The two limits
      // must stay neighbours, otherwise keys fall silent or sound both waves.
      patch.Ranges().SetKeyRangeHigh(0, 59);
      EnablePartial(patch, 1, tone.wave2, 60, 127, 1, 127);
      break;
    case kKeys: SetAmp(first, 0, 64, 30, 127); break;
    // The same strike as kKeys, but with a release of 56 instead of 30, so the note rings on after
    // the key is let go.
    case kMallet: SetAmp(first, 0, 64, 56, 127); break;
  }
}

}  // namespace

// A row outside the table gives an empty name, not a null pointer.
const char* CPresetBuilder::PresetName(int row) {
  return row >= 0 && row < kPresetPatches ? kPresetTones[row].name : "";
}

// A row outside the table gives 0, which is also the index of kViolinSection, so the result alone
// doesn't show that the row was wrong.
int CPresetBuilder::PresetWave(int row) { return row >= 0 && row < kPresetPatches ? kPresetTones[row].wave1 : 0; }

// Gives the keys a tone is meant to be played on. The limits in kPresetToneTable win if they
// narrow the keyboard at either end: 0 to 96 is returned as it is. Only a full 0 to 127, which
// says nothing about the instrument, is replaced by the span of root keys of its first wave. A row
// outside the table gives the full keyboard.
void CPresetBuilder::PresetRange(int row, int& low, int& high) {
  low = 0;
  high = 127;
  if (row < 0 || row >= kPresetPatches) return;
  low = kPresetToneTable[row].lowerKey;
  high = kPresetToneTable[row].upperKey;
  if (low > 0 || high < 127) return;
  const WaveSpec& spec = PitchedWaveSpec(kPresetTones[row].wave1);
  low = spec.lowRoot;
  high = spec.highRoot;
}

// Short means that the note ends soon by itself or on release. Plucked and struck tones ring on
// and don't count, though they are one-shots too.
bool CPresetBuilder::IsShortPreset(int row) {
  if (row < 0 || row >= kPresetPatches) return false;
  return kPresetTones[row].style == kShort || kPresetTones[row].style == kStaccato;
}

// The row is not checked, so it must lie within 0 and kPresetPatches - 1. The order of the steps
// matters: EnablePartial writes the family envelope that the style then overrides, and the slopes
// and the gain apply to the partials that are on after the style has run.
void CPresetBuilder::MakePatch(int row, CPatch& patch) {
  // Starts from a fresh patch, so nothing from an earlier use of the record remains.
  patch = CPatch();
  const PresetTone& tone = kPresetTones[row];
  patch.Common().SetName(tone.name);  // the first 12 characters
  EnablePartial(patch, 0, tone.wave1, 0, 127, 1, 127);
  ApplyStyle(tone, patch);
  ApplyLevelSlopes(patch);
  ApplyToneGain(patch, tone.gainDb);
}

// Fills a bank with one patch per table row and packs all of them. `packed` is written only at the
// very end, so when allocating or packing fails the caller gets false and the vector keeps its old
// contents.
bool CPresetBuilder::BuildPatchBank(std::vector<uint8_t>& packed) const {
  CPatchBank bank;
  if (!bank.Allocate(kPresetPatches)) return false;
  for (int row = 0; row < kPresetPatches; ++row) MakePatch(row, *bank.GetRecord(static_cast<uint32_t>(row)));
  std::unique_ptr<uint8_t[]> buffer;
  size_t size = 0;
  if (!bank.Pack(buffer, size, 0, kPresetPatches)) return false;
  packed.assign(buffer.get(), buffer.get() + size);
  return true;
}

namespace {

// One drum on one key. `key` says where it lies on the keyboard and `source` at which note its
// wave is played, so a single wave can serve several drums: kTom makes six toms with sources from
// 48 to 65. Sounds that cut each other off share a mute group, like the three hi-hats in group 2;
// group 0 is for sounds without one.
struct CoreSound {
  int key;
  int wave;
  int source;
  const char* name;
  int pan;
  int muteGroup;
};

// The drum keys all three of the layouts share, from the bass drums at 35 up.
// clang-format off
const CoreSound kOrchestraCore[] = {
    {35, kConcertBassDrum, 55, "Concert BD 2", 64, 0}, {36, kConcertBassDrum, 60, "Concert BD 1", 64, 0},
    {37, kSideStick, 60, "Side Stick", 60, 0},          {38, kConcertSnare, 60, "Concert SD", 60, 0},
    {39, kClap, 60, "Hand Clap", 58, 0},                {40, kSnare, 60, "Snare Drum", 60, 0},
    {41, kTom, 48, "Low Tom 2", 40, 0},                 {42, kClosedHat, 60, "Closed HH", 80, 2},
    {43, kTom, 51, "Low Tom 1", 48, 0},                 {44, kPedalHat, 60, "Pedal HH", 80, 2},
    {45, kTom, 55, "Mid Tom 2", 56, 0},                 {46, kOpenHat, 60, "Open HH", 80, 2},
    {47, kTom, 58, "Mid Tom 1", 64, 0},                 {48, kTom, 62, "High Tom 2", 72, 0},
    {49, kCrash, 60, "Crash Cym 1", 84, 0},             {50, kTom, 65, "High Tom 1", 80, 0},
    {51, kRide, 60, "Ride Cym 1", 40, 0},               {52, kChina, 60, "China Cym", 44, 0},
    {53, kRideBell, 60, "Ride Bell", 40, 0},            {54, kTambourine, 60, "Tambourine", 70, 0},
    {55, kSplash, 60, "Splash Cym", 84, 0},             {56, kCowbell, 60, "Cowbell", 70, 0},
    {57, kCrash, 56, "Crash Cym 2", 44, 0},             {58, kVibraslap, 60, "Vibraslap", 60, 0},
    {59, kRide, 56, "Ride Cym 2", 84, 0},               {60, kBongo, 64, "High Bongo", 76, 0},
    {61, kBongo, 58, "Low Bongo", 72, 0},               {62, kConga, 66, "Mute Conga", 40, 0},
    {63, kConga, 62, "Open Conga", 44, 0},              {64, kConga, 56, "Low Conga", 48, 0},
    {65, kTimbale, 63, "High Timbale", 64, 0},          {66, kTimbale, 56, "Low Timbale", 64, 0},
    {67, kAgogo, 64, "High Agogo", 84, 0},              {68, kAgogo, 58, "Low Agogo", 84, 0},
    {69, kCabasa, 60, "Cabasa", 90, 0},                 {70, kMaracas, 60, "Maracas", 88, 0},
    {71, kWhistle, 64, "Short Whistl", 100, 3},         {72, kWhistle, 60, "Long Whistle", 100, 3},
    {73, kGuiro, 64, "Short Guiro", 20, 4},             {74, kGuiro, 58, "Long Guiro", 20, 4},
    {75, kClaves, 60, "Claves", 90, 0},                 {76, kWoodblock, 64, "Hi Woodblock", 90, 0},
    {77, kWoodblock, 58, "Lo Woodblock", 90, 0},        {78, kSleighBells, 60, "Sleigh Bells", 40, 0},
    {79, kWindChimes, 60, "Wind Chimes", 88, 0},        {80, kTriangle, 62, "Mute Triangl", 30, 5},
    {81, kTriangle, 60, "Open Triangl", 30, 5},         {82, kGong, 60, "Gong", 64, 0},
    {83, kTamTam, 60, "Tam-tam", 64, 0},                {84, kHandCymbals, 60, "Hand Cymbals", 64, 0},
    {85, kCymbalRoll, 60, "Cymbal Roll", 64, 0},        {86, kSnareRoll, 60, "Snare Roll", 60, 0},
    {87, kFingerCymbal, 60, "Finger Cym", 80, 0},       {88, kAnvil, 60, "Anvil", 64, 0},
    {89, kCastanets, 60, "Castanets", 70, 0},           {90, kRatchet, 60, "Ratchet", 56, 0},
    {91, kBassDrumRoll, 60, "BD Roll", 64, 0},
};
// clang-format on

const char* const kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// The name of a pitched key: the instrument and its note (C4 = key 60).
std::string PitchedName(const char* instrument, int note) {
  // Note 84 with "Glock" gives "Glock C6", as 84 / 12 - 1 is 6. A longer instrument name is cut to
  // 15 characters by snprintf and doesn't run past the array.
  char out[16];
  std::snprintf(out, sizeof out, "%s %s%d", instrument, kNoteNames[note % 12], note / 12 - 1);
  return out;
}

// Fills keys 35 to 91 and leaves the others alone; the kit array is indexed from the lowest key of
// the set, not from 0. With `marching`, the concert drum is written first and then replaced, which
// keeps its pan, name and mute group.
void PlaceCore(KitSound* kit, bool marching) {
  for (const CoreSound& core : kOrchestraCore) {
    KitSound& sound = kit[core.key - CRhythmSet::kFirstNote];
    sound.wave = core.wave;
    sound.source = core.source;
    sound.name = core.name;
    sound.pan = core.pan;
    sound.muteGroup = core.muteGroup;
    if (!marching) continue;
    // The marching band's drums in place of the concert ones.
    if (core.wave == kConcertBassDrum) sound.wave = kMarchBassDrum;
    // The tests look at core.wave, the table's entry, and not at the wave just written, so one
    // replacement can't set off another.
    if (core.wave == kConcertSnare || core.wave == kSnare) sound.wave = kMarchSnare;
    if (core.wave == kTom) sound.wave = kTenorDrum;
    if (core.wave == kCrash) sound.wave = kHandCymbals;
    // Keeps the two snares and the two hand-cymbal keys apart.
    if (core.key == 40) sound.source = 65;
    // In this kit keys 49 and 57 also play the hand cymbals, at 60 and 56. Key 84 would be the
    // same as key 49 if it stayed at 60.
    if (core.key == 84) sound.source = 64;
  }
}

// Fills keys first..last with a pitched wave at one note per key.
void PlaceChromatic(KitSound* kit, int first, int last, bool pitched, int wave, int firstNote, const char* instrument) {
  // The note goes up by one with each key: keys 92 to 108 starting at note 84 reach note 100. Pan
  // and mute group keep the values the kit array came with.
  for (int key = first; key <= last; ++key) {
    KitSound& sound = kit[key - CRhythmSet::kFirstNote];
    // Tells which enumeration `wave` belongs to. The same number means a pitched instrument in one
    // and a drum in the other, so the two fields have to be set together.
    sound.pitched = pitched;
    sound.wave = wave;
    sound.source = firstNote + (key - first);
    sound.name = PitchedName(instrument, sound.source);
  }
}

// Each layout covers all 88 keys from 21 to 108 without a gap; for the first two that is 14 keys
// below, 57 in the core and 17 above. A set number other than 0 or 1 gives the Timpani Kit, so
// callers that need a valid set must check it themselves.
void MakeKit(int set, KitSound* kit) {
  switch (set) {
    case 0:  // Orchestra Kit: concert drums, timpani below, glockenspiel above.
      PlaceCore(kit, false);
      PlaceChromatic(kit, 21, 34, true, kTimpani, 36, "Timp");
      PlaceChromatic(kit, 92, 108, true, kGlocken, 84, "Glock");
      break;
    case 1:  // Marching Kit: marching drums, bass drums below, bells above.
      PlaceCore(kit, true);
      PlaceChromatic(kit, 21, 34, false, kMarchBassDrum, 40, "MarchBD");
      PlaceChromatic(kit, 92, 108, true, kTubularBell, 60, "Bell");
      break;
    default:  // Timpani Kit: timpani strokes, rolls, and tuned-up strokes.
      PlaceChromatic(kit, 21, 60, true, kTimpani, 21, "Timp");
      PlaceChromatic(kit, 61, 85, true, kTimpaniRoll, 36, "Roll");
      // Carries on with note 61, right after the strokes on keys 21 to 60, so the upper keys
      // continue the same scale beyond the rolls.
      PlaceChromatic(kit, 86, 108, true, kTimpani, 61, "Timp");
      break;
  }
}

// Spreads a 16-bit value over four bytes of four bits each, the highest first, by filling them
// from the last one back: 44 is 2 * 16 + 12 and is stored as 0, 0, 2, 12. Bits above the sixteenth
// are dropped.
void SetKeyWord(CRhythmKey& key, int byte, uint32_t value) {
  for (int i = 3; i >= 0; --i) {
    key.SetField(byte + i, value & 15u);
    value >>= 4;
  }
}

// Writes one kit sound into a rhythm key. The whole sound sits in the first of the key's four
// layers. The gain is split as for patches: the level goes to the key and the code to the layer.
void MakeKey(const KitSound& sound, double gainDb, CRhythmKey& key) {
  const LevelSetting setting = LevelForGain(gainDb);
  key.SetName(sound.name.c_str());
  key.SetField(CRhythmKey::kSameKeyCut, 0);
  key.SetField(13, static_cast<uint32_t>(sound.muteGroup));
  key.SetField(14, setting.level);
  key.SetField(CRhythmKey::kSourceNote, static_cast<uint32_t>(sound.source));
  key.SetField(18, static_cast<uint32_t>(sound.pan));
  key.SetReverbSend(48);
  key.SetValue32(1);
  const WaveSpec& spec = sound.pitched ? PitchedWaveSpec(sound.wave) : DrumWaveSpec(sound.wave);
  // Rolls count as looped through their tremolo rate even when their kind isn't kSustained.
  const bool looped = spec.kind == WaveSpec::kSustained || spec.tremoloHz > 0.0f;
  // One-shots run their envelope through and ring on after the key is let go;
  // rolls hold while the key is down.
  key.SetField(21, looped ? 1 : 0);
  // Attack, two decays and release. For one-shots the envelope doesn't wait for the key, so the
  // two decays of 64 also set how long the sound stays at full level before the last stage fades
  // it.
  const int times[4] = {0, looped ? 10 : 64, looped ? 10 : 64, looped ? 30 : 64};
  for (int i = 0; i < 4; ++i) key.SetField(CRhythmKey::kAmpEnvTimes + i, static_cast<uint32_t>(times[i]));
  // With all three levels at full, the envelope adds no decay of its own before the release; the
  // fade of a drum hit comes from its wave.
  for (int i = 0; i < 3; ++i) key.SetField(CRhythmKey::kAmpEnvLevels + i, 127);
  key.SetField(CRhythmKey::LayerByte(0, 0), 1);
  SetKeyWord(key, CRhythmKey::LayerByte(0, 2),
             sound.pitched ? CPresetBuilder::kPitchedGroup : CPresetBuilder::kDrumGroup);
  // Counted from 1, as in SetWave. The group written before it selects the wave set, so the two
  // must agree on whether the sound is pitched.
  SetKeyWord(key, CRhythmKey::LayerByte(0, 6), static_cast<uint32_t>(sound.wave + 1));
  SetKeyWord(key, CRhythmKey::LayerByte(0, 10), 0);
  key.SetField(CRhythmKey::LayerByte(0, 14), setting.code);
  key.SetField(CRhythmKey::LayerByte(0, 19), 64);
  key.SetField(CRhythmKey::LayerByte(0, 21), 64);
  key.SetField(CRhythmKey::LayerByte(0, 24), 127);
  // The other three layers are switched off explicitly, so the key sounds one wave only.
  for (int l = 1; l < 4; ++l) key.SetField(CRhythmKey::LayerByte(l, 0), 0);
}

// Indexed by set number, in the same order as the cases of MakeKit and the rows of kKitGainDb; the
// three have to be changed together.
const char* const kKitNames[CPresetBuilder::kPresetRhythmSets] = {"Orchestra Kit", "Marching Kit", "Timpani Kit  "};

// The level of every key of the three kits in dB, keys 21..108, set as the
// tones' levels are (tools/balance measures them against the reference's kits).
const float kKitGainDb[CPresetBuilder::kPresetRhythmSets][CRhythmSet::kKeys] = {
    {
        // Orchestra Kit
        -5.0,  -4.0,  -4.0,  -4.0, -4.0,  -4.0, -4.0,  -7.0,  -7.0,  -7.0, -7.5,  -7.5,  -7.5, -8.0, -3.5,
        -5.0,  0.0,   -7.5,  0.0,  -5.5,  -5.5, -3.0,  -4.0,  -5.5,  -8.5, -12.0, -7.5,  -7.0, -3.0, -9.0,
        -11.5, -8.0,  -12.0, 0.0,  -7.5,  -8.5, -4.0,  -2.0,  -12.0, -7.0, -7.0,  -13.0, -8.5, -7.5, -2.5,
        -2.5,  -12.0, -13.0, 0.0,  -2.0,  -9.5, -4.0,  -5.0,  -6.0,  -2.5, -4.0,  -4.0,  -1.0, 2.0,  -19.0,
        -13.5, -1.0,  -3.0,  -5.0, -10.0, -3.0, -12.0, -11.5, -4.0,  -3.0, -0.5,  -3.5,  -2.0, -2.5, -2.5,
        -3.5,  -3.5,  -3.5,  -3.5, -4.0,  -4.0, -4.0,  -4.5,  -4.0,  -7.5, -8.0,  -8.0,  0.5,
    },
    {
        // Marching Kit
        1.0,   0.5,   0.5,   0.0,  0.0,   -0.5, -1.0,  -1.0,  -1.0,  -1.5, -2.0,  -2.0,  -2.5, -2.5, -3.0,
        -3.5,  0.0,   -7.0,  0.0,  -4.5,  -5.0, -3.5,  -2.5,  -5.0,  -6.5, -12.0, -5.5,  -5.0, -4.5, -6.5,
        -11.5, -8.0,  -12.0, 0.0,  -7.5,  -8.0, -5.5,  -2.0,  -12.0, -7.0, -7.0,  -13.0, -8.5, -7.5, -2.5,
        -3.0,  -12.0, -13.0, 0.0,  -1.5,  -9.5, -4.0,  -5.0,  -6.0,  -3.5, -4.0,  -4.0,  -1.0, 2.0,  -19.0,
        -13.5, -1.0,  -2.5,  -5.0, -10.0, -3.0, -12.0, -11.5, -4.5,  -3.0, -0.5,  -0.5,  -1.0, -0.5, -0.5,
        -0.5,  0.0,   0.0,   0.0,  0.0,   0.0,  0.0,   0.0,   0.0,   0.0,  0.5,   0.0,   0.0,
    },
    {
        // Timpani Kit
        -2.0,  -3.0,  -3.0,  -3.5,  -3.5,  -3.5,  -4.0,  -4.5,  -4.0,  -4.0,  -4.5,  -4.5,  -4.5,  -4.5,  -5.0,
        -5.0,  -4.0,  -4.0,  -4.0,  -4.0,  -4.0,  -4.0,  -7.0,  -7.0,  -7.0,  -7.5,  -7.5,  -7.5,  -8.0,  -8.0,
        -8.0,  -8.5,  -9.0,  -9.0,  -9.5,  -9.5,  -9.5,  -9.5,  -10.0, -10.0, -2.5,  -1.5,  -1.5,  -1.5,  -1.5,
        -2.0,  -2.0,  -4.0,  -4.0,  -4.5,  -4.5,  -4.5,  -5.0,  -5.0,  -5.5,  -6.0,  -6.0,  -6.0,  -6.0,  -6.5,
        -6.5,  -7.0,  -7.5,  -7.5,  -8.0,  -10.0, -10.5, -10.5, -12.0, -12.0, -12.5, -12.5, -12.5, -13.0, -13.0,
        -13.0, -13.5, -14.0, -14.0, -14.5, -15.0, -15.5, -16.0, -16.0, -16.0, -16.5, -17.0, -17.0,
    },
};

}  // namespace

// Builds the full kit on each call and returns a copy of one entry, so the result doesn't depend
// on the local array. A key outside the set gives a default KitSound, while a set number beyond
// the last gives the Timpani Kit, as in MakeKit.
KitSound CPresetBuilder::GetKitSound(int set, int key) {
  KitSound kit[CRhythmSet::kKeys];
  MakeKit(set, kit);
  const int k = key - CRhythmSet::kFirstNote;
  return k >= 0 && k < CRhythmSet::kKeys ? kit[k] : KitSound{};
}

// Finds the highest note at which the three kits play a drum wave, and never gives less than 60.
// For kTom it is 65, from key 50; for kClap, or a wave that no kit uses, it is 60.
int CPresetBuilder::HighestDrumSource(int wave) {
  int highest = 60;
  for (int set = 0; set < kPresetRhythmSets; ++set) {
    KitSound kit[CRhythmSet::kKeys];
    MakeKit(set, kit);
    for (const KitSound& sound : kit) {
      // Pitched sounds are skipped because their wave numbers count in the other enumeration and
      // could match this drum by chance.
      if (!sound.pitched && sound.wave == wave) highest = std::max(highest, sound.source);
    }
  }
  return highest;
}

const char* CPresetBuilder::KitName(int set) { return set >= 0 && set < kPresetRhythmSets ? kKitNames[set] : ""; }

// The set must be 0, 1 or 2, as it indexes the names and gains unchecked. Kit, gains and rhythm
// keys run in step from the lowest key: entry 0 is key 21 and entry 14 is key 35, the lower
// concert bass drum in the Orchestra Kit.
void CPresetBuilder::MakeRhythmSet(int set, CRhythmSet& rhythm) {
  rhythm = CRhythmSet();
  rhythm.Common().SetName(kKitNames[set]);
  KitSound kit[CRhythmSet::kKeys];
  MakeKit(set, kit);
  for (int k = 0; k < CRhythmSet::kKeys; ++k) MakeKey(kit[k], kKitGainDb[set][k], *rhythm.Key(k));
}

// Works like BuildPatchBank, with one record per kit: `packed` changes only when both allocating
// and packing succeed.
bool CPresetBuilder::BuildRhythmBank(std::vector<uint8_t>& packed) const {
  CRhythmBank bank;
  if (!bank.Allocate(kPresetRhythmSets)) return false;
  for (int set = 0; set < kPresetRhythmSets; ++set) MakeRhythmSet(set, *bank.GetRecord(static_cast<uint32_t>(set)));
  std::unique_ptr<uint8_t[]> buffer;
  size_t size = 0;
  if (!bank.Pack(buffer, size, 0, kPresetRhythmSets)) return false;
  packed.assign(buffer.get(), buffer.get() + size);
  return true;
}
