#pragma once
#include <cstdint>

class CPart;
class CVoice;
class CVoiceList;

// A part's voice allocation: how many generator voices a note needs, which
// voice of the whole instrument to steal when too few are free, and the
// voice a new note gets.
class CPartVoiceAllocator {
 public:
  explicit CPartVoiceAllocator(CPart& part) : m_part(part) {}
  CPartVoiceAllocator(const CPartVoiceAllocator&) = delete;
  CPartVoiceAllocator& operator=(const CPartVoiceAllocator&) = delete;

  // Generator voices the note needs at this (curved) velocity, 0..8; 0 makes no sound.
  int RequiredVoice(int key, int velocity) const;
  // Takes a voice for the note, stealing as needed, and hands it the note up
  // to its start: null when the note makes no sound or no voice can be had.
  CVoice* AllocateVoice(int key, int velocity, CVoice* link, uint32_t legato);

  CVoice* FindStealVoice() const;
  CVoiceList* FindStealList(bool toneParts) const;
  // The 16 parts from part 16 down to part 1, split into tone and rhythm parts.
  int CollectStealOrder(CPart** tone, int& toneCount, CPart** rhythm, int& rhythmCount) const;

 private:
  CPart& m_part;
};
