#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/dataset/TimedMessage.h"

// One note as a MIDI channel plays it: the bank and program it selects first,
// then the key at the velocity.
struct BalanceVoice {
  int channel = 0;  // 0..15
  int bankMsb = 0;
  int bankLsb = 0;
  int program = 0;
  int key = 60;
  int velocity = 100;
};

// A note of the balance check: what it plays on Belvantine and what plays
// the same part in the General MIDI reference.
struct BalanceNote {
  std::string id;      // names the note in the reference table
  std::string family;  // an instrument family or a rhythm set
  std::string name;
  BalanceVoice ours;
  BalanceVoice reference;
  double holdSeconds = 2.0;
  // One of the tones that stand for their family at several keys and velocities.
  bool familyTone = false;
};

// The notes, the reference note first: a string section at key 60, velocity
// 100, to which every other note is compared. Then every key of the three
// preset rhythm sets at velocity 100, every preset tone at the middle of its
// range, and one instrument of each family at a few keys and velocities.
std::vector<BalanceNote> MakeBalanceNotes();

// The preset tone row of that name (trailing blanks aside), or -1.
int FindPresetTone(const char* name);

// The length of the note's slot in a run of notes, and the part of it that
// is measured (from the note's start).
double BalanceSlotSeconds(const BalanceNote& note);
double BalanceMeasureSeconds(const BalanceNote& note);
// When in its slot the key goes down.
constexpr double kBalanceNoteOnSeconds = 0.05;

// The messages of one note in its slot starting at `slotStart`: the channel's
// selection, its mixer controllers (volume 100, centre, expression 127, no
// effect sends), the note on and the note off.
void AppendBalanceMessages(const BalanceVoice& voice, double holdSeconds, double slotStart,
                           std::vector<TimedMessage>& messages);
