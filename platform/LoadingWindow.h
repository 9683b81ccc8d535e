#pragma once
#include <cstdint>
#include <string>

// The small window that shows the progress of the first instance's sample
// load. Until the editor's windowing layer gives it a face, it reports its
// progress on standard error; an installed observer (tests, later the editor)
// sees every call instead.
class ILoadingWindowObserver {
 public:
  virtual ~ILoadingWindowObserver() = default;
  virtual void OnShow(const std::string& /*caption*/, uint32_t /*range*/) {}
  virtual void OnStep(uint32_t /*steps*/, uint32_t /*percent*/) {}
  virtual void OnClose() {}
};

class CLoadingWindow {
 public:
  CLoadingWindow() = default;
  ~CLoadingWindow() { Close(); }
  CLoadingWindow(const CLoadingWindow&) = delete;
  CLoadingWindow& operator=(const CLoadingWindow&) = delete;

  // Range 0..steps and the caption text, then the window shows.
  void Show(const std::string& caption, uint32_t steps);
  // One step done.
  void Step();
  void Close();

  uint32_t Steps() const { return m_steps; }

 private:
  bool m_shown = false;
  uint32_t m_range = 0;
  uint32_t m_steps = 0;
};

// The standard-error form, for observers that cannot show a window; it
// writes nothing while the environment variable BELVANTINE_QUIET is set (to
// anything but "0"), as an offline host asked to be quiet sets it.
void WriteLoadingShow(const std::string& caption);
void WriteLoadingStep(uint32_t percent);
void WriteLoadingClose();

// Installs an observer (nullptr: back to standard error); returns the previous one.
ILoadingWindowObserver* SetLoadingWindowObserver(ILoadingWindowObserver* observer);
