#pragma once
#include <vector>

#include "tools/dataset/TimedMessage.h"

// The phrase a performance template's demo recording plays: a short cadence
// (tonic, subdominant, dominant, tonic) in a key and tempo of the template's
// own, arranged for the parts the template sets up: the lowest part takes
// the bass, the highest the tune, the rest the chord tones nearest to where
// they were, each in its instrument's range; struck and short tones strike
// on every beat, the others hold; a rhythm part plays what its kit is for.
class CDemoPhrase {
 public:
  // Template 0..13; `seconds` is how long the recording should run, the
  // release included. A brief phrase (for a small data set) is the closing
  // chord alone.
  static std::vector<TimedMessage> Make(int templateIndex, bool brief, double& seconds);

 private:
  struct Part;
  static void Arrange(const Part& part, int role, const std::vector<std::vector<int>>& chords, double beat,
                      std::vector<TimedMessage>& messages);
  static void Percussion(int channel, int kit, const std::vector<std::vector<int>>& chords, double beat,
                         std::vector<TimedMessage>& messages);
  static double ChordStart(int chord, double beat);
  static int ChordBeats(int chord, int chords);
};
