/*
 * Fixes the byte sizes and identifiers of the performance format and declares the converter
 * between those bytes and the live controller. The converter borrows the model and the controller,
 * so both must outlive it. Whole-performance and snapshot calls check for a null controller, while
 * the part and effect helpers rely on their caller for that.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class CSynthModel;
class CSynthController;

// The performance body and file, and the part image of a part snapshot, as
// the model writes and reads them. All of it runs on the user-interface thread.
class CPerformanceImage {
 public:
  static constexpr int32_t kPartImageSize = 18681;
  static constexpr int32_t kEffectsSize = 108;
  static constexpr int32_t kBodySize0 = 306713;
  static constexpr int32_t kBodySize3 = 308756;
  // BodySize reports this for versions 1 and 2, although ReadBody refuses both.
  static constexpr int32_t kBodySize12 = 296770;
  static constexpr size_t kIdSize = 16;
  // The first 16 bytes of a file are compared with these identifiers, and the match decides which
  // body version is read.
  static constexpr uint8_t kCurrentId[kIdSize] = {0xFF, 0x51, 0x84, 0xC2, 0x5A, 0x42, 0x4E, 0x42,
                                                  0x83, 0x8D, 0x8F, 0xFE, 0x5C, 0xC7, 0xD1, 0xA8};
  static constexpr uint8_t kOlderId[kIdSize] = {0xF1, 0x9D, 0x39, 0x82, 0x1F, 0xD2, 0x46, 0x0D,
                                                0x83, 0xAF, 0x58, 0x1F, 0x4A, 0x70, 0x8D, 0x57};
  static constexpr uint8_t kRefusedId[kIdSize] = {0x15, 0x9C, 0xD6, 0x01, 0x6B, 0x3F, 0x43, 0x63,
                                                  0xA4, 0x86, 0xB1, 0xE4, 0xF5, 0x7A, 0x51, 0x14};

  CPerformanceImage(CSynthModel& model, CSynthController* controller) : m_model(model), m_controller(controller) {}

  static int32_t BodySize(int32_t version);
  static int32_t FileSize(int32_t version);

  int32_t WriteBody(uint8_t* destination) const;
  // The body must hold BodySize(version) bytes; LoadFile checks that.
  int32_t ReadBody(const uint8_t* body, int32_t version);
  int32_t SaveFile(std::vector<uint8_t>& out) const;
  int32_t LoadFile(const uint8_t* image, size_t length);

  // Needs a controller, a valid part number and kPartImageSize bytes at the image pointer; none of
  // these is checked here.
  void WritePart(uint32_t part, uint8_t* image) const;
  void ReadPart(uint32_t part, const uint8_t* image, int32_t version);
  int32_t SaveSnapshot(uint32_t part, std::vector<uint8_t>& out) const;
  bool RestoreSnapshot(uint32_t part, const uint8_t* image, size_t length);

 private:
  void WriteEffects(uint8_t* p) const;
  void ReadEffects(const uint8_t* p);
  void ReadOutputs(const uint8_t* p);
  void ReadPresetBytes(const uint8_t* p);
  void BroadcastAllChanged() const;

  CSynthModel& m_model;
  CSynthController* m_controller;
};
