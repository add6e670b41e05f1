#pragma once
#include <cstdint>

#include "engine/state.h"

// The one check after a pause. A routine that lets the loop turn (a pass of
// do_events, wait_seconds, show_background, play_sound, a fade) notes the
// screen it works for before its first pause:
//
//     const StillOnShow still(g);
//     g.rt.loop().do_events();
//     if (!still()) return;  // another screen took over
//
// still() is false once another screen has opened, or the one on show has
// closed (every open and every close starts a new screen generation); the
// routine then stops before it touches another control or lets input in. A
// close notes it at its start, after the generation its close began: a
// screen opened in one of its pauses makes it false too. It may be copied
// into a step that runs later (an event scheduled on the loop).
class StillOnShow {
public:
    explicit StillOnShow(const EngineState& screens) : screens_(&screens), generation_(screens.screen_generation) {}
    bool operator()() const { return screens_->screen_generation == generation_; }

private:
    const EngineState* screens_;
    uint64_t generation_;
};
