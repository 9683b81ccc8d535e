#pragma once
#include <cstdint>

#include "editor/controls/SkinControl.h"

class CSkinImageList;
struct LayoutRecord;

// A row of the lamp style table: an image list of two frames, off and on.
struct LampStyle {
  int bitmapId;
  int frameCount;
  int frameWidth;
  int frameHeight;
  COLORREF keyColour;
};

// Rows by code 500..505 (500 is empty); null for any other code.
const LampStyle* LampStyleForCode(int code);

// A lamp that is on while its value reaches the threshold. It draws at once
// through a window context, so that the tick's pushed values cost little.
class CSkinLamp : public CSkinControl {
 public:
  void Init(ParamId id, int x, int y, int threshold, const LampStyle& style);
  bool Create(CSkinPanel* owner) override;
  void SetValue(int value) override;
  void Refresh() override;
  void Draw(CDC* dc) override;
  // Lamps take no controller assignment.
  void OnRButtonDown(UINT, CPoint) override { Default(); }

  // The model's value for the live identifier.
  virtual int GetParamValue();
  bool IsOn() const { return m_on; }
  int GetThreshold() const { return m_threshold; }

 protected:
  int OnCreate(LPCREATESTRUCT createStruct) override;
  // Draws now through a window context.
  void DrawNow();
  // Sets on and draws when it changed.
  void Show(bool on);

  int m_threshold = 0;
  bool m_on = false;
  CSkinImageList* m_images = nullptr;
};

// A lamp that stays on for a hold time after the last value that reached the
// threshold. It only shows pushed values.
class CHoldLamp : public CSkinLamp {
 public:
  explicit CHoldLamp(uint32_t holdMs) : m_holdMs(holdMs) {}
  void SetValue(int value) override;
  void Refresh() override {}

 private:
  uint32_t m_holdMs;
  uint32_t m_reachedAt = 0;
};

// Holds a peak for five seconds.
class CPeakLamp : public CHoldLamp {
 public:
  static constexpr uint32_t kHoldMs = 5000;
  CPeakLamp() : CHoldLamp(kHoldMs) {}
};

// Flickers with MIDI activity: holds for a tenth of a second.
class CActivityLamp : public CHoldLamp {
 public:
  static constexpr uint32_t kHoldMs = 100;
  CActivityLamp() : CHoldLamp(kHoldMs) {}
};

// Codes 501 and 505 make a plain lamp, 502 an activity lamp, 503 and 504 a peak lamp.
CSkinControl* MakeLamp(const LayoutRecord& record);
