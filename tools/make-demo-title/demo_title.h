#pragma once
#include <string>

namespace demo {

// Writes a complete demo title into `folder` (created when missing):
// miravo.ini, the database and the media tree. False with a message on failure.
bool make_demo_title(const std::string& folder, std::string& error);

}  // namespace demo
