/*
 * Keeps loaded skin pictures in one process-wide store and hands out plain pointers to them. A
 * request looks for the resource id first and loads only when it is not there, all under one lock.
 * Editors are counted in and out, and when none remains the store is emptied, after which pointers
 * handed out earlier must not be used.
 */
#include "editor/controls/SkinCache.h"

#include <memory>
#include <mutex>
#include <vector>

#include "editor/controls/SkinBitmap.h"
#include "editor/controls/SkinImageList.h"

namespace {

struct SkinStore {
  std::vector<std::unique_ptr<CSkinImageList>> imageLists;
  std::vector<std::unique_ptr<CSkinBitmap>> bitmaps;
  std::vector<std::unique_ptr<CSkinFilmstrip>> filmstrips;
  int editors = 0;
  // Hosts create and delete instances on several threads at once, and each
  // instance's editor object takes its skins when it is made.
  std::mutex mutex;

  void Clear() {
    imageLists.clear();
    bitmaps.clear();
    filmstrips.clear();
  }
  ~SkinStore() { Clear(); }
};

SkinStore& Store() {
  // Built on first use; C++ makes this initialisation safe when several threads arrive together.
  static SkinStore store;
  return store;
}

template <typename T>
T* Find(const std::vector<std::unique_ptr<T>>& list, int resourceId) {
  for (const auto& item : list) {
    if (item->ResourceId() == resourceId) return item.get();
  }
  return nullptr;
}

// Keeps a loaded object; a half-made one is dropped and the caller gets null.
template <typename T, typename Loader>
T* LoadInto(std::vector<std::unique_ptr<T>>& list, Loader load) {
  auto item = std::make_unique<T>();
  if (!load(*item)) return nullptr;
  // The vector may move its unique_ptrs as it grows, but the objects stay where they are, so
  // pointers given out earlier remain valid.
  list.push_back(std::move(item));
  return list.back().get();
}

}  // namespace

CSkinBitmap* CSkinCache::GetBitmap(int resourceId) {
  // Held across both search and load, so two threads asking for the same id cannot load it twice.
  // The mutex is not recursive: a Load that called back into the cache would deadlock.
  std::lock_guard<std::mutex> lock(Store().mutex);
  if (CSkinBitmap* found = Find(Store().bitmaps, resourceId)) return found;
  return LoadInto(Store().bitmaps, [&](CSkinBitmap& b) { return b.Load(resourceId); });
}

CSkinFilmstrip* CSkinCache::GetFilmstrip(int resourceId, int frameCount) {
  std::lock_guard<std::mutex> lock(Store().mutex);
  if (CSkinFilmstrip* found = Find(Store().filmstrips, resourceId)) return found;
  return LoadInto(Store().filmstrips, [&](CSkinFilmstrip& f) { return f.Load(resourceId, frameCount); });
}

CSkinImageList* CSkinCache::GetImageList(int resourceId, int frameWidth, int frameHeight, COLORREF keyColour) {
  std::lock_guard<std::mutex> lock(Store().mutex);
  if (CSkinImageList* found = Find(Store().imageLists, resourceId)) return found;
  return LoadInto(Store().imageLists,
                  [&](CSkinImageList& l) { return l.Load(resourceId, frameWidth, frameHeight, keyColour); });
}

template <typename T>
bool Has(const std::vector<std::unique_ptr<T>>& list, int resourceId) {
  // Callers must not hold the lock already, since it is taken here.
  std::lock_guard<std::mutex> lock(Store().mutex);
  return Find(list, resourceId) != nullptr;
}

bool CSkinCache::HasBitmap(int resourceId) { return Has(Store().bitmaps, resourceId); }
bool CSkinCache::HasFilmstrip(int resourceId) { return Has(Store().filmstrips, resourceId); }
bool CSkinCache::HasImageList(int resourceId) { return Has(Store().imageLists, resourceId); }

void CSkinCache::AddEditor() {
  std::lock_guard<std::mutex> lock(Store().mutex);
  ++Store().editors;
}

int CSkinCache::ReleaseEditor() {
  SkinStore& store = Store();
  std::lock_guard<std::mutex> lock(store.mutex);
  // Never drops below 0, so an unmatched call still ends in an empty store and returns 0.
  if (store.editors > 0) --store.editors;
  if (store.editors > 0) return store.editors;
  store.Clear();
  return 0;
}

void CSkinCache::FreeAll() {
  std::lock_guard<std::mutex> lock(Store().mutex);
  // The editor count is left as it is; editors still open are counted out later as usual.
  Store().Clear();
}
