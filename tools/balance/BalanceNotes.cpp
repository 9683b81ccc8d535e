#include "tools/balance/BalanceNotes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "soundlib/PresetToneTable.h"
#include "tools/dataset/InstrumentWaves.h"
#include "tools/dataset/PresetBuilder.h"

namespace {

constexpr int kRhythmChannel = 9;
constexpr int kRhythmBankLsb = 6;
constexpr int kReferenceDrumBank = 128;
// The reference's kits: its standard kit holds the General MIDI drum map, its
// orchestra kit the concert drums.
constexpr int kStandardKit = 0;
constexpr int kOrchestraKit = 48;
constexpr double kDrumHold = 0.3;
constexpr double kShortHold = 0.25;
constexpr double kToneHold = 2.0;
constexpr double kTail = 1.5;
constexpr double kMeasureAfterRelease = 0.6;

// General MIDI programs of the reference.
// clang-format off
enum GmProgram {
  kGmPiano = 0, kGmHarpsichord = 6, kGmCelesta = 8, kGmGlockenspiel = 9, kGmMarimba = 12,
  kGmXylophone = 13, kGmTubularBells = 14, kGmViolin = 40, kGmViola = 41, kGmCello = 42,
  kGmContrabass = 43, kGmTremolo = 44, kGmPizzicato = 45, kGmHarp = 46, kGmTimpani = 47,
  kGmStrings = 48, kGmSlowStrings = 49, kGmTrumpet = 56, kGmTrombone = 57, kGmTuba = 58,
  kGmMutedTrumpet = 59, kGmFrenchHorns = 60, kGmBrassSection = 61, kGmAltoSax = 65, kGmOboe = 68,
  kGmEnglishHorn = 69, kGmBassoon = 70, kGmClarinet = 71, kGmPiccolo = 72, kGmFlute = 73,
};
// clang-format on

int WaveProgram(int wave) {
  switch (wave) {
    case kViolinSection:
    case kViolaSection:
    case kCelloSection:
    case kBassSection:
    case kStringSpiccato: return kGmStrings;
    case kViolinSolo:
    case kStringHarmonics: return kGmViolin;
    case kViolaSolo: return kGmViola;
    case kCelloSolo: return kGmCello;
    case kBassSolo: return kGmContrabass;
    case kStringPizzicato: return kGmPizzicato;
    case kStringTremolo: return kGmTremolo;
    case kHarp: return kGmHarp;
    case kTrumpet: return kGmTrumpet;
    case kTrumpetMute: return kGmMutedTrumpet;
    case kTrombone: return kGmTrombone;
    case kFrenchHorn: return kGmFrenchHorns;
    case kTuba: return kGmTuba;
    case kBrassSection: return kGmBrassSection;
    case kFlute: return kGmFlute;
    case kClarinet: return kGmClarinet;
    case kOboe: return kGmOboe;
    case kBassoon: return kGmBassoon;
    case kAltoSax: return kGmAltoSax;
    case kPiano: return kGmPiano;
    case kHarpsichord: return kGmHarpsichord;
    case kCelesta: return kGmCelesta;
    case kMarimba: return kGmMarimba;
    case kXylophone: return kGmXylophone;
    case kGlocken: return kGmGlockenspiel;
    case kTubularBell: return kGmTubularBells;
    default: return kGmTimpani;
  }
}

// The reference program of a preset tone: its first wave's instrument, with
// the few tones whose names say more than their wave does.
int ToneProgram(int row) {
  const char* name = kPresetToneTable[row].name;
  if (std::strncmp(name, "Slow", 4) == 0) return kGmSlowStrings;
  if (std::strncmp(name, "Piccolo Vib", 11) == 0 || std::strncmp(name, "Piccolo Fl", 10) == 0) return kGmPiccolo;
  if (std::strncmp(name, "English Horn", 12) == 0) return kGmEnglishHorn;
  return WaveProgram(CPresetBuilder::PresetWave(row));
}

const char* FamilyOfWave(int wave) {
  if (wave <= kHarp) return "Strings";
  if (wave <= kBrassSection) return "Brass";
  if (wave <= kAltoSax) return "Woodwinds";
  if (wave <= kCelesta) return "Keyboards";
  return "Percussion";
}

BalanceVoice ToneVoice(int row, int key, int velocity) {
  BalanceVoice voice;
  voice.bankLsb = kPresetToneTable[row].bank;
  voice.program = kPresetToneTable[row].program;
  voice.key = key;
  voice.velocity = velocity;
  return voice;
}

BalanceVoice ReferenceToneVoice(int program, int key, int velocity) {
  BalanceVoice voice;
  voice.program = program;
  voice.key = key;
  voice.velocity = velocity;
  return voice;
}

BalanceVoice ReferenceDrumVoice(int kit, int key) {
  BalanceVoice voice;
  voice.channel = kRhythmChannel;
  voice.bankMsb = kReferenceDrumBank;
  voice.program = kit;
  voice.key = key;
  return voice;
}

std::string ToneId(int row, int key, int velocity) {
  char id[32];
  std::snprintf(id, sizeof id, "tone%03d-k%03d-v%03d", row, key, velocity);
  return id;
}

std::string TrimmedName(const char* name) {
  std::string text = name;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

BalanceNote ToneNote(int row, int key, int velocity) {
  BalanceNote note;
  note.id = ToneId(row, key, velocity);
  note.family = FamilyOfWave(CPresetBuilder::PresetWave(row));
  note.name = TrimmedName(kPresetToneTable[row].name);
  note.ours = ToneVoice(row, key, velocity);
  note.reference = ReferenceToneVoice(ToneProgram(row), key, velocity);
  note.holdSeconds = CPresetBuilder::IsShortPreset(row) ? kShortHold : kToneHold;
  return note;
}

// Keys outside the General MIDI drum map, by what they sound like.
struct ExtraKey {
  int key;
  int kit;
  int referenceKey;
};
constexpr ExtraKey kExtraKeys[] = {
    {82, kOrchestraKit, 57},  // gong: a concert cymbal
    {83, kOrchestraKit, 57},  // tam-tam
    {84, kOrchestraKit, 59},  // hand cymbals
    {85, kStandardKit, 51},   // cymbal roll: a ride cymbal
    {86, kStandardKit, 38},   // snare roll: a snare
    {87, kStandardKit, 81},   // finger cymbal: an open triangle
    {88, kStandardKit, 56},   // anvil: a cowbell
    {89, kStandardKit, 85},   // castanets
    {90, kStandardKit, 74},   // ratchet: a long guiro
    {91, kOrchestraKit, 36},  // bass drum roll: a concert bass drum
};

// The reference of a key that plays a drum: the General MIDI drum map for
// the keys it has (the concert drums of the orchestra kit where ours are
// concert drums), the list above for the rest; low keys of the marching kit
// play its bass drums.
BalanceVoice ReferenceDrum(int key) {
  for (const ExtraKey& extra : kExtraKeys) {
    if (extra.key == key) return ReferenceDrumVoice(extra.kit, extra.referenceKey);
  }
  if (key < 35) return ReferenceDrumVoice(kOrchestraKit, 36);
  if (key == 35 || key == 36 || key == 38) return ReferenceDrumVoice(kOrchestraKit, key);
  return ReferenceDrumVoice(kStandardKit, key);
}

BalanceNote KitNote(int set, int key) {
  const KitSound sound = CPresetBuilder::GetKitSound(set, key);
  BalanceNote note;
  char id[32];
  std::snprintf(id, sizeof id, "kit%d-k%03d", set, key);
  note.id = id;
  note.family = TrimmedName(CPresetBuilder::KitName(set));
  note.name = sound.name;
  note.ours.channel = kRhythmChannel;
  note.ours.bankLsb = kRhythmBankLsb;
  note.ours.program = set;
  note.ours.key = key;
  // A pitched key is the reference's instrument at the note it sounds.
  note.reference = sound.pitched ? ReferenceToneVoice(WaveProgram(sound.wave), sound.source, 100) : ReferenceDrum(key);
  note.holdSeconds = kDrumHold;
  return note;
}

// One instrument of each family whose keys and velocities are checked
// beyond the middle of its range.
constexpr const char* kFamilyTones[] = {"Violin Section", "Cello Section", "French Horn", "Trumpet 1",
                                        "Tuba",           "Flute",         "Clarinet 2",  "ContraBasson",
                                        "Concert Piano",  "Marimba",       "Timpani"};
constexpr int kFamilyVelocities[] = {40, 70, 127};
// The reference's string sections sound up to this key only.
constexpr int kReferenceStringsTopKey = 96;

}  // namespace

int FindPresetTone(const char* name) {
  for (int row = 0; row < kPresetToneRows; ++row) {
    if (TrimmedName(kPresetToneTable[row].name) == name) return row;
  }
  return -1;
}

std::vector<BalanceNote> MakeBalanceNotes() {
  std::vector<BalanceNote> notes;
  const int referenceRow = FindPresetTone("Violin Section");
  BalanceNote reference = ToneNote(referenceRow, 60, 100);
  reference.id = "reference";
  notes.push_back(reference);
  for (int set = 0; set < CPresetBuilder::kPresetRhythmSets; ++set) {
    for (int key = 21; key <= 108; ++key) notes.push_back(KitNote(set, key));
  }
  const size_t firstTone = notes.size();
  for (int row = 0; row < kPresetToneRows; ++row) {
    int low = 0, high = 0;
    CPresetBuilder::PresetRange(row, low, high);
    notes.push_back(ToneNote(row, (low + high) / 2, 100));
  }
  for (const char* name : kFamilyTones) {
    const int row = FindPresetTone(name);
    if (row < 0) continue;
    notes[firstTone + static_cast<size_t>(row)].familyTone = true;
    int low = 0, high = 0;
    CPresetBuilder::PresetRange(row, low, high);
    const bool strings = ToneProgram(row) == kGmStrings || ToneProgram(row) == kGmSlowStrings;
    const int top = strings ? std::min(high - 2, kReferenceStringsTopKey) : high - 2;
    for (BalanceNote note : {ToneNote(row, low + 2, 100), ToneNote(row, top, 100)}) {
      note.familyTone = true;
      notes.push_back(note);
    }
    for (int velocity : kFamilyVelocities) {
      BalanceNote note = ToneNote(row, (low + high) / 2, velocity);
      note.familyTone = true;
      notes.push_back(note);
    }
  }
  return notes;
}

double BalanceSlotSeconds(const BalanceNote& note) { return kBalanceNoteOnSeconds + note.holdSeconds + kTail; }

double BalanceMeasureSeconds(const BalanceNote& note) { return note.holdSeconds + kMeasureAfterRelease; }

void AppendBalanceMessages(const BalanceVoice& voice, double holdSeconds, double slotStart,
                           std::vector<TimedMessage>& messages) {
  const auto status = [&](int kind) { return static_cast<uint8_t>(kind | voice.channel); };
  const auto control = [&](int controller, int value) {
    messages.push_back({slotStart, {status(0xB0), static_cast<uint8_t>(controller), static_cast<uint8_t>(value)}});
  };
  // The reference takes its kits from the drum channel's program alone.
  if (voice.bankMsb < 128) {
    control(0, voice.bankMsb);
    control(32, voice.bankLsb);
  }
  messages.push_back({slotStart, {status(0xC0), static_cast<uint8_t>(voice.program), 0}});
  control(7, 100);
  control(10, 64);
  control(11, 127);
  control(91, 0);
  control(93, 0);
  const double on = slotStart + kBalanceNoteOnSeconds;
  const auto key = static_cast<uint8_t>(voice.key);
  messages.push_back({on, {status(0x90), key, static_cast<uint8_t>(voice.velocity)}});
  messages.push_back({on + holdSeconds, {status(0x80), key, 0}});
}
