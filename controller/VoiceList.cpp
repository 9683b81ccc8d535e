/*
 * Links voices into a doubly linked list and keeps head, tail and count in step on each add and
 * remove. The locked methods wrap private link helpers that take no lock themselves. Remove
 * accepts a voice by its m_list field, yet nothing here writes that field, so whoever moves a
 * voice must keep it in step with the links.
 */
#include "controller/VoiceList.h"

#include "common/ScopedLock.h"
#include "controller/Voice.h"

namespace {
constexpr uint32_t kFlagPending = 2;
// Below kNoCandidateWeight, so a pending voice can still be picked, but only when no voice in the
// list has a level under 9.
constexpr float kPendingWeight = 9.0f;
constexpr float kNoCandidateWeight = 10.0f;
}  // namespace

// The voice must already be out of its former list: its links are overwritten here, which would
// leave old neighbours pointing at it.
void CVoiceList::LinkHead(CVoice* voice) {
  voice->m_prev = nullptr;
  voice->m_next = m_head;
  if (m_head != nullptr) {
    m_head->m_prev = voice;
  } else {
    m_tail = voice;
  }
  m_head = voice;
  ++m_count;
}

void CVoiceList::LinkTail(CVoice* voice) {
  voice->m_next = nullptr;
  voice->m_prev = m_tail;
  if (m_tail != nullptr) {
    m_tail->m_next = voice;
  } else {
    m_head = voice;
  }
  m_tail = voice;
  ++m_count;
}

// On success m_list still names this list, so it has to be changed, or the voice linked in again,
// before the next Remove.
bool CVoiceList::Unlink(CVoice* voice) {
  if (voice->m_list != this) return false;
  if (voice->m_prev != nullptr) {
    voice->m_prev->m_next = voice->m_next;
  } else {
    m_head = voice->m_next;
  }
  if (voice->m_next != nullptr) {
    voice->m_next->m_prev = voice->m_prev;
  } else {
    m_tail = voice->m_prev;
  }
  voice->m_prev = nullptr;
  voice->m_next = nullptr;
  --m_count;
  return true;
}

void CVoiceList::AddHead(CVoice* voice) {
  CScopedLock lock(m_lock);
  LinkHead(voice);
}

void CVoiceList::AddTail(CVoice* voice) {
  CScopedLock lock(m_lock);
  LinkTail(voice);
}

bool CVoiceList::Remove(CVoice* voice) {
  CScopedLock lock(m_lock);
  return Unlink(voice);
}

CVoice* CVoiceList::FindByKey(int key) {
  CScopedLock lock(m_lock);
  for (CVoice* v = m_tail; v != nullptr; v = v->m_prev) {
    if (v->m_key == key) return v;
  }
  return nullptr;
}

CVoice* CVoiceList::FindByTargetKey(int key) {
  CScopedLock lock(m_lock);
  for (CVoice* v = m_tail; v != nullptr; v = v->m_prev) {
    if (v->m_currentKey == key) return v;
  }
  return nullptr;
}

CVoice* CVoiceList::FindByGroup(uint32_t group) {
  CScopedLock lock(m_lock);
  for (CVoice* v = m_tail; v != nullptr; v = v->m_prev) {
    if (v->m_muteGroup == group) return v;
  }
  return nullptr;
}

void CVoiceList::CutGroup(uint32_t group, float release) {
  CScopedLock lock(m_lock);
  for (CVoice* v = m_tail; v != nullptr; v = v->m_prev) {
    if (v->m_muteGroup == group) v->Cut(release);
  }
}

CVoice* CVoiceList::FindQuietest() {
  CScopedLock lock(m_lock);
  CVoice* best = nullptr;
  float bestWeight = kNoCandidateWeight;
  for (CVoice* v = m_tail; v != nullptr; v = v->m_prev) {
    const float weight = (GetGeneratorFlags(v) & kFlagPending) != 0 ? kPendingWeight : v->GetLevel();
    // The strict comparison keeps the first voice found on a tie, which is the oldest. An empty
    // list gives null.
    if (weight < bestWeight) {
      bestWeight = weight;
      best = v;
    }
  }
  return best;
}

uint32_t CVoiceList::GetGeneratorFlags(const CVoice* voice) { return voice->GetStatusFlags(); }

CVoice* CVoiceList::FindCuttableOfKey(int key) {
  for (CVoice* v = m_tail; v != nullptr; v = v->m_prev) {
    if (v->m_key != key || v->IsJustStarted()) continue;
    // Skips a voice only when pending is its sole flag; one that is pending with other flags set
    // can still be cut.
    if (GetGeneratorFlags(v) == kFlagPending) continue;
    return v;
  }
  return nullptr;
}

void CVoiceList::ClearJustStarted(int key) {
  for (CVoice* v = m_tail; v != nullptr; v = v->m_prev) {
    if (v->m_key == key) v->m_justStarted = 0;
  }
}

void CVoiceList::SetSostenutoFlag(uint32_t flag) {
  for (CVoice* v = m_tail; v != nullptr; v = v->m_prev) v->SetSostenuto(flag);
}

void CVoiceList::UpdateAll(uint32_t bits) {
  // The next link is read after Update returns, so the walk relies on Update leaving the voice in
  // this list.
  for (CVoice* v = m_head; v != nullptr; v = v->m_next) v->Update(bits);
}
