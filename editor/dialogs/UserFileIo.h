#pragma once
#include <cstdint>
#include <string>

class CSynthModel;
class CWnd;

// The editor's side of the user files: asks for a file name, confirms a load,
// reads or writes the whole file and reports failures in message boxes. The
// model's readers and writers make and check the images.
class CUserFileIo {
 public:
  enum Kind : int32_t {
    kUserTone = 0,
    kReverbPreset = 1,
    kChorusPreset = 2,
    kCcMap = 3,
    kPerformance = 4,
    kKindCount = 5,
  };
  // The largest file a load reads; every user file is far smaller.
  static constexpr size_t kMaxFileSize = 4u << 20;

  // owner: the editor's main window, the parent of the file dialog.
  explicit CUserFileIo(CSynthModel& model, CWnd* owner = nullptr);
  virtual ~CUserFileIo() = default;

  // 1 when a file was written (a map with its listing); 0 when the user
  // cancelled or it failed.
  int32_t Save(int32_t kind);
  // 1 when the model took the file; 0 otherwise.
  int32_t Load(int32_t kind);
  // The chosen path, or "" when the dialog was cancelled. Virtual so that a
  // test can stand in for the user.
  virtual std::string AskFileName(bool open, int32_t kind);
  // 1 unless the user chose Cancel.
  int32_t ConfirmLoad(int32_t kind);
  void ShowError(const std::string& text);
  // Writes the control-change map's text listing; 1 when written.
  int32_t WriteCcMapListing(const std::string& path);

  // The message of a file failure (errno `error`), naming the file where the message has room for it.
  static std::string FileErrorText(int error, bool creating, const std::string& path);

 private:
  // A box with the product caption; the button chosen.
  int Ask(const std::string& text, uint32_t style);
  bool WriteFile(const std::string& path, const void* data, size_t size);

  CSynthModel& m_model;
  CWnd* m_owner;
};
