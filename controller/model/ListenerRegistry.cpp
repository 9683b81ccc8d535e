/*
 * Keeps an ordered list of MIDI listeners and calls them one after another without holding the
 * lock during the calls. A cursor marks a broadcast for as long as it lives; while at least one
 * exists the list stays unchanged, and subscribe and unsubscribe requests wait in a pending queue.
 * The end of the last broadcast applies them in order and wakes the threads that wait for a
 * removal. Requests, list entries and spare nodes are the same node type, moved between the queue,
 * the list and a pool under the one lock.
 */
#include "controller/model/ListenerRegistry.h"

#include <new>

#include "common/ScopedLock.h"

// The queue is linked through next alone; prev is cleared because it has a meaning only in the
// listener list.
void CListenerRegistry::CPendingQueue::Push(Node* node) {
  node->next = nullptr;
  node->prev = nullptr;
  if (m_tail == nullptr) {
    m_head = node;
  } else {
    m_tail->next = node;
  }
  m_tail = node;
}

CListenerRegistry::Node* CListenerRegistry::CPendingQueue::PopFront() {
  Node* node = m_head;
  if (node == nullptr) return nullptr;
  m_head = node->next;
  // Without this the tail would still point at the node just handed out, and the next push would
  // hang its request on that one.
  if (m_head == nullptr) m_tail = nullptr;
  node->next = nullptr;
  return node;
}

CListenerRegistry::Node* CListenerRegistry::CPendingQueue::LastOf(const IMidiListener* listener) const {
  Node* last = nullptr;
  for (Node* node = m_head; node != nullptr; node = node->next) {
    if (node->listener == listener) last = node;
  }
  return last;
}

// Has to walk from the head, since the queue keeps no back links and the node before the target
// must be relinked. A target that is not queued changes nothing.
void CListenerRegistry::CPendingQueue::Remove(Node* target) {
  Node* previous = nullptr;
  for (Node* node = m_head; node != nullptr; previous = node, node = node->next) {
    if (node != target) continue;
    if (previous == nullptr) {
      m_head = node->next;
    } else {
      previous->next = node->next;
    }
    if (m_tail == node) m_tail = previous;
    node->next = nullptr;
    return;
  }
}

CListenerRegistry::CListenerRegistry() {
  // Fills the pool in advance so that requests can do without the heap until it runs out. A failed
  // allocation only leaves the pool smaller.
  for (int32_t i = 0; i < kReservedNodes; ++i) {
    Node* node = new (std::nothrow) Node;
    if (node == nullptr) break;
    FreeNode(node);
  }
}

CListenerRegistry::~CListenerRegistry() {
  while (Node* request = m_pending.PopFront()) delete request;
  DeleteChain(m_head);
  DeleteChain(m_pool);
}

void CListenerRegistry::Subscribe(IMidiListener* listener) { Request(listener, 1); }

void CListenerRegistry::Unsubscribe(IMidiListener* listener) { Request(listener, 0); }

bool CListenerRegistry::Queue(IMidiListener* listener, int32_t operation) {
  Node* request = AllocNode();
  if (request == nullptr) return false;
  request->listener = listener;
  request->operation = operation;
  m_pending.Push(request);
  ++m_requested;
  return true;
}

// While a broadcast runs a listener's requests are kept to those that
// change something, applied in order with the same result as all of them:
// at most an unsubscribe (it is listed) and a subscribe after it (back in at
// the tail). A repeat of its last request does nothing; a subscribe that
// meets its own pending subscribe, or an unsubscribe that meets one, cancels it.
void CListenerRegistry::QueueDuringBroadcast(IMidiListener* listener, int32_t operation) {
  // The newest pending request decides what state the listener will end in, so it counts before
  // the list does.
  Node* last = m_pending.LastOf(listener);
  if (last != nullptr && last->operation == operation) return;
  if (last != nullptr && operation == 0) {
    m_pending.Remove(last);
    FreeNode(last);
    return;
  }
  const bool listed = Find(listener) != nullptr;
  // With nothing pending, a request that asks for the present state is dropped: a subscribe when
  // listed, an unsubscribe when not.
  if (last == nullptr && listed == (operation == 1)) return;
  Queue(listener, operation);
}

void CListenerRegistry::Request(IMidiListener* listener, int32_t operation) {
  CLockAdapter lock(m_lock);
  lock.lock();
  // With no broadcast running the change takes effect before the call returns.
  if (m_depth == 0) {
    if (Queue(listener, operation)) ApplyPending();
    lock.unlock();
    return;
  }
  QueueDuringBroadcast(listener, operation);
  // A broadcast on another thread may still be about to call a listed
  // listener that is being removed; its owner may destroy it as soon as we return.
  const uint64_t ticket = m_requested;
  // Waits only for a removal, only if the listener is still listed, and only if this thread is not
  // itself broadcasting; otherwise it would wait for its own walk to end. The wait gives up the
  // lock, so the other thread can finish.
  if (operation == 0 && Find(listener) != nullptr && !IsWalkedByThisThread()) {
    m_appliedChanged.wait(lock, [&] { return m_applied >= ticket; });
  }
  lock.unlock();
}

void CListenerRegistry::BeginIteration() {
  CScopedLock lock(m_lock);
  // From here on requests are queued, which lets the walk read the list without the lock.
  ++m_depth;
  AddWalker(std::this_thread::get_id());
}

void CListenerRegistry::EndIteration() {
  CScopedLock lock(m_lock);
  // Has to run on the thread that began the walk, as the walker entry is found by thread id.
  RemoveWalker(std::this_thread::get_id());
  --m_depth;
  // With two broadcasts running, the first to end leaves the depth at 1 and the requests pending;
  // the second applies them.
  if (m_depth == 0) ApplyPending();
}

// The walkers are kept here rather than per thread: a thread-local variable
// of a loaded module costs a heap call on its first use by each thread, and
// the audio thread walks registries.
void CListenerRegistry::AddWalker(std::thread::id thread) {
  Walker* free = nullptr;
  for (Walker& walker : m_walkers) {
    if (walker.depth > 0 && walker.thread == thread) {
      ++walker.depth;
      return;
    }
    // The search goes on past a free entry because this thread's own entry may come later in the
    // table; taking the free one at once would list the thread twice.
    if (walker.depth == 0 && free == nullptr) free = &walker;
  }
  if (free == nullptr) {
    // The table is full, so the walk is merely counted; while this count is above 0, no
    // unsubscribe made during a broadcast waits.
    ++m_unlistedWalks;
    return;
  }
  free->thread = thread;
  free->depth = 1;
}

void CListenerRegistry::RemoveWalker(std::thread::id thread) {
  for (Walker& walker : m_walkers) {
    if (walker.depth > 0 && walker.thread == thread) {
      --walker.depth;
      return;
    }
  }
  if (m_unlistedWalks > 0) --m_unlistedWalks;
}

bool CListenerRegistry::IsWalkedByThisThread() const {
  // A walk that could not be listed may be ours: waiting could deadlock.
  if (m_unlistedWalks > 0) return true;
  const std::thread::id self = std::this_thread::get_id();
  for (const Walker& walker : m_walkers) {
    if (walker.depth > 0 && walker.thread == self) return true;
  }
  return false;
}

// Needs the lock held and no broadcast running, since it relinks the list that walks read.
void CListenerRegistry::ApplyPending() {
  if (m_pending.IsEmpty()) return;
  while (Node* request = m_pending.PopFront()) {
    if (request->operation == 1) {
      ApplySubscribe(request);
    } else {
      ApplyUnsubscribe(request);
    }
  }
  // The queue is empty now, so every request counted so far is settled and each waiting ticket is
  // reached.
  m_applied = m_requested;
  m_appliedChanged.notify_all();
}

void CListenerRegistry::ApplySubscribe(Node* request) {
  if (Find(request->listener) != nullptr) {
    FreeNode(request);
    return;
  }
  // The request node itself becomes the list entry, so a subscribe needs no second node.
  request->prev = m_tail;
  request->next = nullptr;
  if (m_tail == nullptr) {
    m_head = request;
  } else {
    m_tail->next = request;
  }
  m_tail = request;
  m_count.fetch_add(1, std::memory_order_relaxed);
}

void CListenerRegistry::ApplyUnsubscribe(Node* request) {
  // Looked up before the request is freed, because freeing wipes the listener it names. A removal
  // gives two nodes back to the pool.
  Node* node = Find(request->listener);
  FreeNode(request);
  if (node == nullptr) return;
  Unlink(node);
  FreeNode(node);
}

CListenerRegistry::Node* CListenerRegistry::Find(const IMidiListener* listener) const {
  for (Node* node = m_head; node != nullptr; node = node->next) {
    if (node->listener == listener) return node;
  }
  return nullptr;
}

void CListenerRegistry::Unlink(Node* node) {
  if (node->prev == nullptr) {
    m_head = node->next;
  } else {
    node->prev->next = node->next;
  }
  if (node->next == nullptr) {
    m_tail = node->prev;
  } else {
    node->next->prev = node->prev;
  }
  m_count.fetch_sub(1, std::memory_order_relaxed);
}

CListenerRegistry::Node* CListenerRegistry::AllocNode() {
  Node* node = m_pool;
  if (node == nullptr) return new (std::nothrow) Node;
  // The next pool node has to be taken before the wipe below clears the link.
  m_pool = node->next;
  *node = Node{};
  return node;
}

// The node must already be out of the queue and the list, because its links are overwritten here.
void CListenerRegistry::FreeNode(Node* node) {
  *node = Node{};
  node->next = m_pool;
  m_pool = node;
}

void CListenerRegistry::DeleteChain(Node* node) {
  while (node != nullptr) {
    Node* next = node->next;
    delete node;
    node = next;
  }
}

// The registry must outlive the cursor, whose destructor ends the broadcast.
CListenerCursor::CListenerCursor(CListenerRegistry& registry) : m_registry(registry) { m_registry.BeginIteration(); }

CListenerCursor::~CListenerCursor() { m_registry.EndIteration(); }

template <typename Call>
void CListenerCursor::Walk(Call call) {
  // The position is kept in the cursor, so one cursor carries one walk at a time; a listener that
  // broadcasts from inside a call needs a cursor of its own. A finished cursor can walk again from
  // the head.
  m_next = m_registry.GetHead();
  while (m_next != nullptr) {
    CListenerRegistry::Node* node = m_next;
    m_next = node->next;
    IMidiListener* listener = node->listener;
    if (listener == nullptr) return;
    call(listener);
  }
}

// This and the broadcasts below pass their arguments on unchanged and return after the last
// listener was called. Several sent through one cursor reach the same listeners, as the list
// cannot change between them.
void CListenerCursor::BroadcastNoteOn(int32_t key, int32_t velocity) {
  Walk([&](IMidiListener* l) { l->OnNoteOn(key, velocity); });
}
void CListenerCursor::BroadcastNoteOff(int32_t key, int32_t velocity) {
  Walk([&](IMidiListener* l) { l->OnNoteOff(key, velocity); });
}
void CListenerCursor::BroadcastProgramChange(int32_t program) {
  Walk([&](IMidiListener* l) { l->OnProgramChange(program); });
}
void CListenerCursor::BroadcastControlChange(int32_t controller, int32_t value) {
  Walk([&](IMidiListener* l) { l->OnControlChange(controller, value); });
}
void CListenerCursor::BroadcastRpn(int32_t msb, int32_t lsb, int32_t value, int32_t isMsb) {
  Walk([&](IMidiListener* l) { l->OnRpn(msb, lsb, value, isMsb); });
}
void CListenerCursor::BroadcastNrpn(int32_t msb, int32_t lsb, int32_t value, int32_t isMsb) {
  Walk([&](IMidiListener* l) { l->OnNrpn(msb, lsb, value, isMsb); });
}
void CListenerCursor::BroadcastPitchBend(int32_t value) {
  Walk([&](IMidiListener* l) { l->OnPitchBend(value); });
}
void CListenerCursor::BroadcastChannelPressure(int32_t value) {
  Walk([&](IMidiListener* l) { l->OnChannelPressure(value); });
}
void CListenerCursor::BroadcastReserved8(int32_t a, int32_t b) {
  Walk([&](IMidiListener* l) { l->OnReserved8(a, b); });
}
void CListenerCursor::BroadcastReserved9(int32_t a) {
  Walk([&](IMidiListener* l) { l->OnReserved9(a); });
}
void CListenerCursor::BroadcastSystemNotify(int32_t code) {
  Walk([&](IMidiListener* l) { l->OnSystemNotify(code); });
}
void CListenerCursor::BroadcastParameterChanged(int32_t paramId) {
  Walk([&](IMidiListener* l) { l->OnParameterChanged(paramId); });
}
void CListenerCursor::BroadcastPartNoteOn(int32_t part, int32_t key, int32_t velocity) {
  Walk([&](IMidiListener* l) { l->OnPartNoteOn(part, key, velocity); });
}
void CListenerCursor::BroadcastGm2Message(int32_t kind, int32_t a, int32_t b, int32_t c) {
  Walk([&](IMidiListener* l) { l->OnGm2Message(kind, a, b, c); });
}
void CListenerCursor::BroadcastControlChangeLearn(int32_t channel, int32_t controller) {
  Walk([&](IMidiListener* l) { l->OnControlChangeLearn(channel, controller); });
}
void CListenerCursor::BroadcastKeyStateChanged(int32_t part, int32_t pressed, int32_t key, int32_t zero) {
  Walk([&](IMidiListener* l) { l->OnKeyStateChanged(part, pressed, key, zero); });
}
