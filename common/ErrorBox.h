#pragma once
#include <string>

// The product caption of every start-up and error box.
inline constexpr const char* kProductCaption = "TALVEN Belvantine";

// Shows an error box (error icon, OK) with the product caption.
void ShowErrorBox(const char* text);

// Tells the user that a user file could not be saved (the old one stays whole).
void ShowSaveFailedBox(const std::string& path);
