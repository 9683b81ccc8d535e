#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <thread>

#include "common/MidiListener.h"
#include "platform/CriticalSection.h"

// The subscribers of one fan-out of IMidiListener calls. A broadcast walks the
// list without a lock; the list changes only while no broadcast runs, so
// subscribe and unsubscribe requests made during one wait in a queue until the
// last running broadcast ends.
//
// Requests arrive on the audio thread too (a system reset moves every part to
// its channel again), so nodes come from a pool reserved up front and kept.
// While a broadcast runs, a listener's requests collapse into the one or two
// that have the same effect, so kReservedNodes covers a channel's 16 parts
// listed and two waiting requests for each. Past the reserve (the editor's
// many listeners, on its own thread) a node comes from the heap.
class CListenerRegistry {
 public:
  static constexpr int32_t kReservedNodes = 48;

  // One list node; the pending queue reuses the same nodes, so applying a
  // queued subscribe only links a node that already exists.
  struct Node {
    IMidiListener* listener = nullptr;
    int32_t operation = 0;  // in the pending queue: 1 subscribe, 0 unsubscribe
    Node* prev = nullptr;
    Node* next = nullptr;
  };

  CListenerRegistry();
  ~CListenerRegistry();
  CListenerRegistry(const CListenerRegistry&) = delete;
  CListenerRegistry& operator=(const CListenerRegistry&) = delete;

  void Subscribe(IMidiListener* listener);
  // From a thread other than a running broadcast's, this returns only when the
  // listener is out of the list, so no broadcast calls it afterwards.
  void Unsubscribe(IMidiListener* listener);

  void BeginIteration();
  void EndIteration();

  // Read without the lock (a channel with no subscriber counts as free).
  int32_t GetCount() const { return m_count.load(std::memory_order_relaxed); }
  // Only valid between BeginIteration and EndIteration.
  Node* GetHead() const { return m_head; }

 private:
  // First in, first out; built from the registry's node pool.
  class CPendingQueue {
   public:
    void Push(Node* node);
    Node* PopFront();
    bool IsEmpty() const { return m_head == nullptr; }
    // The listener's latest request, or nullptr.
    Node* LastOf(const IMidiListener* listener) const;
    void Remove(Node* node);

   private:
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
  };

  // CCriticalSection with the names std::condition_variable_any expects.
  class CLockAdapter {
   public:
    explicit CLockAdapter(CCriticalSection& section) : m_section(section) {}
    void lock() { m_section.Lock(); }
    void unlock() { m_section.Unlock(); }

   private:
    CCriticalSection& m_section;
  };

  void Request(IMidiListener* listener, int32_t operation);
  void QueueDuringBroadcast(IMidiListener* listener, int32_t operation);
  bool Queue(IMidiListener* listener, int32_t operation);
  void ApplyPending();
  void ApplySubscribe(Node* request);
  void ApplyUnsubscribe(Node* request);
  Node* Find(const IMidiListener* listener) const;
  void AddWalker(std::thread::id thread);
  void RemoveWalker(std::thread::id thread);
  bool IsWalkedByThisThread() const;
  void Unlink(Node* node);
  Node* AllocNode();
  void FreeNode(Node* node);
  static void DeleteChain(Node* node);

  Node* m_head = nullptr;
  Node* m_tail = nullptr;
  std::atomic<int32_t> m_count{0};
  Node* m_pool = nullptr;
  int32_t m_depth = 0;
  CCriticalSection m_lock;
  CPendingQueue m_pending;
  // Counts requests made and requests applied, so an unsubscribe can wait
  // for its own request.
  uint64_t m_requested = 0;
  uint64_t m_applied = 0;
  std::condition_variable_any m_appliedChanged;
  // The threads walking the list now and how deeply each, under m_lock: an
  // unsubscribe made from inside a walk on its own thread must not wait for it.
  struct Walker {
    std::thread::id thread;
    int32_t depth = 0;
  };
  static constexpr int32_t kMaxWalkers = 8;
  Walker m_walkers[kMaxWalkers];
  int32_t m_unlistedWalks = 0;
};

// Made for one broadcast: begins an iteration on the registry, walks it once
// with one of the broadcast operations, and ends the iteration when destroyed.
class CListenerCursor {
 public:
  explicit CListenerCursor(CListenerRegistry& registry);
  ~CListenerCursor();
  CListenerCursor(const CListenerCursor&) = delete;
  CListenerCursor& operator=(const CListenerCursor&) = delete;

  void BroadcastNoteOn(int32_t key, int32_t velocity);
  void BroadcastNoteOff(int32_t key, int32_t velocity);
  void BroadcastProgramChange(int32_t program);
  void BroadcastControlChange(int32_t controller, int32_t value);
  void BroadcastRpn(int32_t msb, int32_t lsb, int32_t value, int32_t isMsb);
  void BroadcastNrpn(int32_t msb, int32_t lsb, int32_t value, int32_t isMsb);
  void BroadcastPitchBend(int32_t value);
  void BroadcastChannelPressure(int32_t value);
  void BroadcastReserved8(int32_t a, int32_t b);
  void BroadcastReserved9(int32_t a);
  void BroadcastSystemNotify(int32_t code);
  void BroadcastParameterChanged(int32_t paramId);
  void BroadcastPartNoteOn(int32_t part, int32_t key, int32_t velocity);
  void BroadcastGm2Message(int32_t kind, int32_t a, int32_t b, int32_t c);
  void BroadcastControlChangeLearn(int32_t channel, int32_t controller);
  void BroadcastKeyStateChanged(int32_t part, int32_t pressed, int32_t key, int32_t zero);

 private:
  template <typename Call>
  void Walk(Call call);

  CListenerRegistry& m_registry;
  CListenerRegistry::Node* m_next = nullptr;
};
