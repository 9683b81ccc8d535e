#pragma once
#include <cstdint>
#include <memory>
#include <new>

struct SampleStream;

// A list of stream pointers with its room reserved up front, so adding and
// removing inside the block render never allocates. Keeps insertion order.
class CStreamList {
 public:
  CStreamList() = default;
  explicit CStreamList(uint32_t capacity) { Reserve(capacity); }

  // False when the room cannot be had (the list then holds nothing).
  bool Reserve(uint32_t capacity) {
    m_items.reset(new (std::nothrow) SampleStream*[capacity]);
    m_capacity = m_items ? capacity : 0;
    m_count = 0;
    return m_items != nullptr;
  }

  uint32_t Count() const { return m_count; }
  bool Empty() const { return m_count == 0; }
  uint32_t Capacity() const { return m_capacity; }
  SampleStream* At(uint32_t i) const { return m_items[i]; }
  SampleStream* const* Items() const { return m_items.get(); }
  void Clear() { m_count = 0; }

  bool Contains(const SampleStream* stream) const { return IndexOf(stream) >= 0; }

  // False when the list is full.
  bool Append(SampleStream* stream) {
    if (m_count >= m_capacity) return false;
    m_items[m_count++] = stream;
    return true;
  }

  // Appends `other`'s streams in order, as many as fit; false when not all did.
  bool AppendAll(const CStreamList& other) {
    const uint32_t room = m_capacity - m_count;
    const uint32_t count = other.m_count < room ? other.m_count : room;
    for (uint32_t i = 0; i < count; ++i) m_items[m_count + i] = other.m_items[i];
    m_count += count;
    return count == other.m_count;
  }

  // Appends unless the stream is listed already; true when it was added.
  bool AddUnique(SampleStream* stream) {
    if (Contains(stream)) return false;
    return Append(stream);
  }

  // True when the stream was listed.
  bool Remove(const SampleStream* stream) {
    int64_t index = IndexOf(stream);
    if (index < 0) return false;
    for (uint32_t i = static_cast<uint32_t>(index); i + 1 < m_count; ++i) m_items[i] = m_items[i + 1];
    --m_count;
    return true;
  }

  // Copies the list into `to`, which must have room for Count() entries.
  void CopyTo(SampleStream** to) const {
    for (uint32_t i = 0; i < m_count; ++i) to[i] = m_items[i];
  }

 private:
  int64_t IndexOf(const SampleStream* stream) const {
    for (uint32_t i = 0; i < m_count; ++i) {
      if (m_items[i] == stream) return i;
    }
    return -1;
  }

  std::unique_ptr<SampleStream*[]> m_items;
  uint32_t m_capacity = 0;
  uint32_t m_count = 0;
};
