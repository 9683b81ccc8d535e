#pragma once
#include <cstdint>
#include <string>

// The languages of the module's string tables, by their language ids (the
// resource id of each table).
enum class StringLanguage : uint32_t { English = 1033, Japanese = 1041 };

// The language the module's texts are shown in. Nothing in the installed
// settings chooses another, so it is English; the Japanese table holds the
// same ids.
inline constexpr StringLanguage kModuleLanguage = StringLanguage::English;

// The text of string id in that language's table. False, with `text` emptied,
// when the table has no such string.
bool LoadString(uint32_t id, StringLanguage language, std::string& text);

// The text of string id in the module's language, or "" when it is missing.
std::string LoadString(uint32_t id);
