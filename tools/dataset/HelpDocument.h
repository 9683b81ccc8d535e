#pragma once
#include <string>

// The help document the editor's HELP button opens: one HTML page of ours
// in the data folder. Its tables of panels and controls, of the default
// control-change map and of the banks are made from the program's own
// tables (the panels' layouts, the parameter names, the map and the tone
// menu), so the help says what the program does.
class CHelpDocument {
 public:
  // Where it goes inside the data folder, as the registry's "HelpIndex" names it.
  static constexpr const char* kFileName = "help/index.html";

  static std::string Html();
  // Writes it into the data folder; false when it cannot be written.
  static bool Write(const std::string& dataFolder);
};
