#pragma once

// The product caption of every start-up and error box.
inline constexpr const char* kProductCaption = "TALVEN Belvantine";

// Shows an error box (error icon, OK) with the product caption.
void ShowErrorBox(const char* text);
