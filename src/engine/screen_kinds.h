#pragma once
#include <string>

#include "engine/state.h"

struct Guide;

// The registry of screen kinds. Each subsystem registers the open, build and
// close routines of the kinds it owns, and the hooks through which they take
// part in the engine's shared behaviour (history, window click, background,
// sound: see ScreenKindHooks). The screen opener, the lead-in routing, the
// history and the build and close dispatchers find them here by kind.

// Registers (or replaces) the routines of one kind; its hooks stay as they are.
void register_screen_kind(Guide& g, const std::string& kind, ScreenKindRoutines routines);
// Registers (or replaces) the routines and the hooks of one kind.
void register_screen_kind(Guide& g, const std::string& kind, ScreenKindRoutines routines, ScreenKindHooks hooks);

// Sets (or replaces) the hooks of one kind; its routines stay as they are, so
// a kind may have its hooks before its routines are built.
void set_kind_hooks(Guide& g, const std::string& kind, ScreenKindHooks hooks);

// The routines of a kind, or null when it is not registered.
const ScreenKindRoutines* find_screen_kind(const Guide& g, const std::string& kind);

// The hooks of a kind, or null when it has none.
const ScreenKindHooks* find_kind_hooks(const Guide& g, const std::string& kind);

// The hooks of the kind on show (screen_kind); an empty set when it has none.
const ScreenKindHooks& hooks_on_show(const Guide& g);

// True when the kind has an open routine.
bool can_open_kind(const Guide& g, const std::string& kind);

// Runs the open routine of a kind: a new screen generation starts. Returns
// false (and changes nothing) when the kind has no open routine.
bool open_kind(Guide& g, const std::string& kind);
