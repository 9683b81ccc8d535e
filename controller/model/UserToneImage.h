#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class CPatchLibrary;
class CSynthController;

// The user tone file: every user patch and user rhythm set of the library
// with their part defaults, behind a 16-byte identifier.
class CUserToneImage {
 public:
  static constexpr size_t kIdSize = 16;
  static constexpr uint8_t kId[kIdSize] = {0x26, 0xD5, 0x3F, 0x71, 0xC6, 0x30, 0x49, 0xF3,
                                           0x8A, 0x5E, 0x20, 0xDB, 0x9C, 0xFB, 0xC4, 0x11};
  static constexpr size_t kFileSize = 652802;

  CUserToneImage(CPatchLibrary* library, CSynthController* controller) : m_library(library), m_controller(controller) {}

  int32_t Save(std::vector<uint8_t>& out) const;
  int32_t Load(const uint8_t* image, size_t length);

 private:
  bool LoadRecords(const uint8_t* image);

  CPatchLibrary* m_library;
  CSynthController* m_controller;
};
