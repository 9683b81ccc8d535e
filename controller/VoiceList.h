#pragma once
#include <cstdint>

#include "platform/CriticalSection.h"

class CVoice;

// A list of voices: the controller's idle list or one of a part's sounding,
// held and released lists. The head is the newest entry, the tail the oldest;
// searches walk from the tail, so among equal candidates the oldest wins.
//
// A voice is always in exactly one list, so the links live in the voice
// itself: moving a voice never allocates, which keeps note-on free of the
// allocator on the audio thread.
class CVoiceList {
 public:
  CVoiceList() = default;
  CVoiceList(const CVoiceList&) = delete;
  CVoiceList& operator=(const CVoiceList&) = delete;

  void AddHead(CVoice* voice);
  void AddTail(CVoice* voice);
  // Whether the voice was in this list.
  bool Remove(CVoice* voice);

  CVoice* GetHead() const { return m_head; }
  CVoice* GetTail() const { return m_tail; }
  int GetCount() const { return m_count; }
  bool IsEmpty() const { return m_count == 0; }

  // Locked searches, oldest first.
  CVoice* FindByKey(int key);
  CVoice* FindByTargetKey(int key);
  CVoice* FindByGroup(uint32_t group);
  void CutGroup(uint32_t group, float release);
  CVoice* FindQuietest();

  // Status flags of the voice's generator, read under the engine lock.
  static uint32_t GetGeneratorFlags(const CVoice* voice);

  // Unlocked: only the audio thread's dispatch and block step call these,
  // and they hold the engine lock.
  CVoice* FindCuttableOfKey(int key);
  void ClearJustStarted(int key);
  void SetSostenutoFlag(uint32_t flag);
  void UpdateAll(uint32_t bits);

  CCriticalSection& Lock() { return m_lock; }

 private:
  void LinkHead(CVoice* voice);
  void LinkTail(CVoice* voice);
  bool Unlink(CVoice* voice);

  CVoice* m_head = nullptr;
  CVoice* m_tail = nullptr;
  int m_count = 0;
  CCriticalSection m_lock;
};
