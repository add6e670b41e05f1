#include "demo_title.h"

namespace demo {
bool make_demo_title(const std::string& folder, std::string& error) {
    (void)folder;
    error.clear();
    return true;
}
}  // namespace demo
