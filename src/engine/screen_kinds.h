#pragma once
#include <string>

#include "engine/state.h"

struct Guide;

// The registry of screen kinds. Each subsystem registers the open, build and
// close routines of the kinds it owns; the screen opener, the lead-in routing,
// the history and the build and close dispatchers find them here by kind.

// Registers (or replaces) the routines of one kind.
void register_screen_kind(Guide& g, const std::string& kind, ScreenKindRoutines routines);

// The routines of a kind, or null when it is not registered.
const ScreenKindRoutines* find_screen_kind(const Guide& g, const std::string& kind);

// True when the kind has an open routine.
bool can_open_kind(const Guide& g, const std::string& kind);

// Runs the open routine of a kind: a new screen generation starts. Returns
// false (and changes nothing) when the kind has no open routine.
bool open_kind(Guide& g, const std::string& kind);
