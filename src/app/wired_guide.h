#pragma once
#include "guide/guide.h"

// The guide as the program runs it: the shared state with every form event
// connected to its handler and every screen kind registered. The program and
// the tests make this one; a bare Guide has no handlers and no screen kinds.
struct WiredGuide : Guide {
    explicit WiredGuide(platform::Runtime& runtime);
};

// Connects every control event of the three forms to its handler.
void wire_forms(Guide& g);

// Registers the screen kinds of every subsystem and the services that one
// subsystem offers another through the engine.
void register_screen_kinds(Guide& g);

// Registers the records of the menu kinds (a part of register_screen_kinds).
void register_menu_kinds(Guide& g);
