#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <thread>

// A value that the audio thread reads without a lock while another thread
// replaces it. A writer copies the value, changes the copy and publishes it
// whole; the old copy is freed once no reader is inside it, so a reader never
// sees half of a change and never waits. Writers are serialised by the caller
// and wait for the readers of the old copy, whose reads are a few copies long.
template <typename T>
class CPublishedValue {
 public:
  CPublishedValue() : m_current(new T()) {}
  ~CPublishedValue() { delete m_current.load(); }
  CPublishedValue(const CPublishedValue&) = delete;
  CPublishedValue& operator=(const CPublishedValue&) = delete;

  // Calls reader with the value as published now and returns what it returns.
  template <typename Reader>
  auto Read(Reader&& reader) const {
    CReaderMark mark(m_readers);
    return reader(static_cast<const T&>(*m_current.load()));
  }

  // Calls writer on a copy, then publishes the copy. False, with nothing
  // changed, when there is no memory for the copy.
  template <typename Writer>
  bool Write(Writer&& writer) {
    std::unique_ptr<T> copy(new (std::nothrow) T(*m_current.load()));
    if (!copy) return false;
    writer(*copy);
    T* old = m_current.exchange(copy.release());
    // A reader that counted itself before the exchange may still hold the old copy.
    while (m_readers.load() != 0) std::this_thread::yield();
    delete old;
    return true;
  }

 private:
  class CReaderMark {
   public:
    explicit CReaderMark(std::atomic<int32_t>& readers) : m_readers(readers) { m_readers.fetch_add(1); }
    ~CReaderMark() { m_readers.fetch_sub(1); }
    CReaderMark(const CReaderMark&) = delete;
    CReaderMark& operator=(const CReaderMark&) = delete;

   private:
    std::atomic<int32_t>& m_readers;
  };

  mutable std::atomic<int32_t> m_readers{0};
  std::atomic<T*> m_current;
};
