#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct Guide;

// The title's INI file: "miravo.ini" in the current directory, section
// "parameters", forty keys. The program only reads it.
namespace ini {

// An INI file larger than this (1 MB) reads as a missing one.
constexpr size_t kMaxIniBytes = 1024 * 1024;

// The value of one key, as the profile reader gives it: section and key names
// match without regard to case, the value comes without the blanks around it
// and without one pair of enclosing quotes, cut to 127 characters; "" for a
// missing file, section or key. The first occurrence of a key wins.
std::string read_profile_string(const std::string& path, const std::string& section, const std::string& key);

// The leading number of a text: blanks anywhere are skipped; an optional sign,
// digits, a decimal part and an exponent; "&H" and "&O" introduce hexadecimal
// and octal numbers. Reading stops at the first character that cannot go on
// with the number; no number at all gives 0.
double leading_number(const std::string& text, bool radix_prefixes = true);

// A number key: the leading number rounded to the nearest integer (halves to
// the even neighbour), held within -32768..32767.
int16_t to_int16(const std::string& text);

}  // namespace ini

// Reads all forty keys into their variables, then sets the application title.
void read_ini_settings(Guide& g);
// The same from a given file (the program passes "miravo.ini" of the current directory).
void read_ini_settings_from(Guide& g, const std::string& path);
