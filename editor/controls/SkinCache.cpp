#include "editor/controls/SkinCache.h"

#include <memory>
#include <vector>

#include "editor/controls/SkinBitmap.h"
#include "editor/controls/SkinImageList.h"

namespace {

struct SkinStore {
  std::vector<std::unique_ptr<CSkinImageList>> imageLists;
  std::vector<std::unique_ptr<CSkinBitmap>> bitmaps;
  std::vector<std::unique_ptr<CSkinFilmstrip>> filmstrips;
  int editors = 0;

  void Clear() {
    imageLists.clear();
    bitmaps.clear();
    filmstrips.clear();
  }
  ~SkinStore() { Clear(); }
};

SkinStore& Store() {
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
  list.push_back(std::move(item));
  return list.back().get();
}

}  // namespace

CSkinBitmap* CSkinCache::GetBitmap(int resourceId) {
  if (CSkinBitmap* found = Find(Store().bitmaps, resourceId)) return found;
  return LoadInto(Store().bitmaps, [&](CSkinBitmap& b) { return b.Load(resourceId); });
}

CSkinFilmstrip* CSkinCache::GetFilmstrip(int resourceId, int frameCount) {
  if (CSkinFilmstrip* found = Find(Store().filmstrips, resourceId)) return found;
  return LoadInto(Store().filmstrips, [&](CSkinFilmstrip& f) { return f.Load(resourceId, frameCount); });
}

CSkinImageList* CSkinCache::GetImageList(int resourceId, int frameWidth, int frameHeight, COLORREF keyColour) {
  if (CSkinImageList* found = Find(Store().imageLists, resourceId)) return found;
  return LoadInto(Store().imageLists,
                  [&](CSkinImageList& l) { return l.Load(resourceId, frameWidth, frameHeight, keyColour); });
}

bool CSkinCache::HasBitmap(int resourceId) { return Find(Store().bitmaps, resourceId) != nullptr; }
bool CSkinCache::HasFilmstrip(int resourceId) { return Find(Store().filmstrips, resourceId) != nullptr; }
bool CSkinCache::HasImageList(int resourceId) { return Find(Store().imageLists, resourceId) != nullptr; }

void CSkinCache::AddEditor() { ++Store().editors; }

int CSkinCache::ReleaseEditor() {
  SkinStore& store = Store();
  if (store.editors > 0) --store.editors;
  if (store.editors > 0) return store.editors;
  FreeAll();
  return 0;
}

void CSkinCache::FreeAll() { Store().Clear(); }
