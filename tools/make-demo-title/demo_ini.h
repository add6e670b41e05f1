#pragma once
#include <string>
#include <utility>
#include <vector>

namespace demo {

// The values of the demo title's miravo.ini, in the order the engine reads its keys.
std::vector<std::pair<std::string, std::string>> demo_ini_values();

// Number of help pages ("utility\help1.jpg" ...), the INI key pagine_help.
constexpr int kHelpPageCount = 3;

// The media and data folders as the INI names them (relative to the title folder).
constexpr const char* kMediaFolder = "media\\";
constexpr const char* kDataFolder = "data\\";
constexpr const char* kDatabaseName = "guida";

// Writes `folder`/miravo.ini (one section, [parameters]). False with a message on failure.
bool write_demo_ini(const std::string& folder, std::string& error);

}  // namespace demo
