#pragma once
#include "engine/cursors.h"
#include "engine/screen_names.h"
#include "engine/state.h"
#include "forms/check256_form.h"
#include "forms/depth_form.h"
#include "forms/main_form.h"
#include "forms/notfound_form.h"
#include "media/state.h"
#include "menus/state.h"
#include "pictures/state.h"
#include "platform/runtime.h"
#include "startup/state.h"
#include "text/state.h"

// The whole state of one run of the guide. Each subsystem declares its own
// state struct next to its code (its state.h holds data only); this header
// gathers them. The program's composition root (src/app/) wires the forms'
// events to their handlers and registers the screen kinds: see
// app/wired_guide.h.
//
// The whole state of one run of the guide: the shared variables of every
// subsystem (as members, so they read g.input_ready, g.media_root), the three
// forms, and the platform they run on.
struct Guide : StartupState, EngineState, CursorState, MenusState, TextState, PicturesState, MediaState {
    explicit Guide(platform::Runtime& runtime);
    Guide(const Guide&) = delete;
    Guide& operator=(const Guide&) = delete;

    platform::Runtime& rt;
    forms::MainForm main;
    forms::Check256Form check256;
    forms::NotFoundForm notfound;
    forms::DepthForm approfondimento;
};
