#pragma once
#include <cstdint>
#include <string>

#include "engine/state.h"

struct Guide;

// The registry of screen kinds. Each kind's owner registers its record
// (ScreenKind in engine/state.h) in one call from the kind's own file: its
// open, build and close routines, the hooks through which it takes part in the
// engine's shared behaviour (history, window click, background, sound), its
// pointer and timer entries and its flags. The screen opener, the lead-in
// routing, the history, the build and close dispatchers and the event handlers
// find it here by kind.

// Registers (or replaces) the record of one kind; the file of the call is kept as its owner.
// (The compiler's built-in file name of the call: std::source_location is not
// there for every compiler the project builds with.)
void register_screen_kind(Guide& g, const std::string& kind, ScreenKind record, const char* file = __builtin_FILE());

// The record of a kind, or null when it is not registered.
const ScreenKind* find_screen_kind(const Guide& g, const std::string& kind);

// The record of the kind on show (screen_kind); an empty record when it has none.
const ScreenKind& kind_on_show(const Guide& g);

// True when the kind has an open routine.
bool can_open_kind(const Guide& g, const std::string& kind);

// Starts a new screen generation, as every open does (an open routine that is
// also called directly starts its own); returns it.
uint64_t new_screen_generation(Guide& g);

// Runs the open routine of a kind: a new screen generation starts. Returns
// false (and changes nothing) when the kind has no open routine. While the
// routine runs, opening_kind names the kind.
bool open_kind(Guide& g, const std::string& kind);
