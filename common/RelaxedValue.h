#pragma once
#include <atomic>

// One setting that several threads read and write: the audio thread's MIDI
// and voice set-up, the editor and the host. Every read and write is whole
// (a relaxed atomic, a plain move on the processors we build for), so no
// reader sees half of a value; it orders nothing else, which a record of
// independent settings does not need. Copying reads and writes value by value.
template <typename T>
class CRelaxedValue {
 public:
  constexpr CRelaxedValue(T value = T()) noexcept : m_value(value) {}
  CRelaxedValue(const CRelaxedValue& other) noexcept : m_value(other.Load()) {}
  CRelaxedValue& operator=(const CRelaxedValue& other) noexcept {
    Store(other.Load());
    return *this;
  }
  CRelaxedValue& operator=(T value) noexcept {
    Store(value);
    return *this;
  }
  operator T() const noexcept { return Load(); }

  T Load() const noexcept { return m_value.load(std::memory_order_relaxed); }
  void Store(T value) noexcept { m_value.store(value, std::memory_order_relaxed); }

 private:
  std::atomic<T> m_value;
};
