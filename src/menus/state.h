#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Shared variables owned by this subsystem; they are members of Guide.
struct MenusState {
};
