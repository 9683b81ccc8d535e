#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A user file that is read at start and written at close. Several host
// processes may use the same file: each writes it at close only when it
// changed what it loaded, so that a change another process made to a file
// this one left alone survives (where both changed it, the last to close
// wins). A file that was there but not taken is the user's and is never
// replaced; a missing one is written, since nothing can be lost by it.
class CUserFileAtClose {
 public:
  // After the start-up load: whether a file that was there was refused, and
  // the image a save would write now.
  void Loaded(bool refused, const uint8_t* image, size_t size);
  void Loaded(bool refused, const std::vector<uint8_t>& image) { Loaded(refused, image.data(), image.size()); }

  // At close, with the image as it is now (nullptr when it could not be
  // made). True when the file holds what it should: written, or left as it
  // was. False when nothing was written: no path, a refused file, or a save
  // that failed, which is reported naming the file.
  bool Save(const std::string& path, const uint8_t* image, size_t size) const;
  bool Save(const std::string& path, const std::vector<uint8_t>& image) const {
    return Save(path, image.data(), image.size());
  }

  bool Refused() const { return m_refused; }

 private:
  bool m_refused = false;
  std::vector<uint8_t> m_loaded;
};
