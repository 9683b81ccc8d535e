#pragma once
#include <cstdint>

class CSynthEngine;
class CCriticalSection;

// Holds an engine's lock for a scope; with no engine (a voice bound to a lone
// generator, a preview not linked yet) it holds nothing. The one guard for
// the engine lock: every hold, on any thread, goes through it.
//
// Threads and locks of one instance, taken only in this order:
//   1. the plug-in lock: the host's audio thread only, for the whole of
//      processEvents, process and processReplacing (event queue, render
//      buffers, left-over frames). No other thread takes it.
//   2. the engine lock (this guard). The audio thread: each block's MIDI
//      dispatch with the controller's block step, and the block render.
//      The user-interface thread and host threads: only short steps that
//      start, stop or select on parts and voices (note and phrase previews,
//      program selection, a performance's or template's parts swapped in,
//      a tone stored into the part that plays it, silencing, rate switches).
//      Under it: no file, no message box, no window, no wait on another
//      thread and no host callback (a host may hold its own lock while its
//      audio thread waits for this one); listeners may hear of changes, as
//      editor listeners only post a message. Records are read, built and
//      checked before it is taken and only copied in under it. The longest
//      holds by the editor are a few tens of microseconds (bench/EditorAudioBench).
//   3. a voice list's, an effect unit's (part equaliser, chorus, reverb) or a
//      listener registry's own lock: a few field updates each; nothing
//      is called under them that takes a lock.
// Not under any lock: the posted-message queue of the windowing layer, the
// controller-echo queue, the host parameter's waiting value, the part and
// master settings (each value read and written whole) and the meters.
// The patch library's record lock is taken by the editor for a rewrite of
// user records and only tried by a program change, which comes back a block
// later rather than wait; it is taken after the engine lock when both are held.
class CEngineLock {
 public:
  explicit CEngineLock(CSynthEngine* engine);
  explicit CEngineLock(CSynthEngine& engine) : CEngineLock(&engine) {}
  ~CEngineLock();
  CEngineLock(const CEngineLock&) = delete;
  CEngineLock& operator=(const CEngineLock&) = delete;

  // Measuring seam for tests and benchmarks: called after every hold ends
  // with its length in nanoseconds, on the thread that held it. Nothing is
  // timed while no observer is set.
  using HoldObserver = void (*)(int64_t nanoseconds);
  static void SetHoldObserver(HoldObserver observer);

 private:
  CCriticalSection* m_lock;
  int64_t m_start = 0;
};
