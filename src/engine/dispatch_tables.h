#pragma once
#include <string>
#include <vector>

// The engine's routing tables, as data. The routines they name are found in
// the registry of screen kinds (engine/screen_kinds.h) when a row acts.

// Steps that a row takes right before it calls an open routine.
enum RouteStep : unsigned {
    kStepNone = 0,
    kPictureIndexFirst = 1u << 0,       // picture_index := 1, also before a lead-in
    kPictureIndexOnFinal = 1u << 1,     // picture_index := 1 on the way to the final kind only
    kKeepViewer = 1u << 2,              // keep_mode := keep::viewer when the screen on show lets its viewer be kept
    kIntroPlayed = 1u << 3,             // intro_played := 1
    kZoomLeftZero = 1u << 4,            // zoom.Left := 0
    kZoomLeftZeroUnlessKept = 1u << 5,  // zoom.Left := 0 unless the screen on show keeps the zoom's place
    kKeepModeOn = 1u << 6,              // keep_mode := keep::viewer
    kKeepModeOff = 1u << 7,             // keep_mode := 0
};

// One row of the screen opener: the layout keys it holds and the kinds it opens.
struct OpenerRow {
    OpenerRow(std::vector<std::string> k, std::string final, std::string lead = {}, unsigned st = kStepNone,
              std::string win31 = {}, std::string unvisited = {})
        : keys(std::move(k)),
          final_kind(std::move(final)),
          lead_in(std::move(lead)),
          steps(st),
          final_kind_win31(std::move(win31)),
          final_kind_unvisited(std::move(unvisited)) {}
    std::vector<std::string> keys;
    std::string final_kind;  // opened when intro_played is 1, or always without a lead-in
    std::string lead_in;     // opened while intro_played is 0; empty: no lead-in
    unsigned steps = kStepNone;
    std::string final_kind_win31;      // final kind instead when win_mode is 31; empty: none
    std::string final_kind_unvisited;  // final kind instead while the row is not visited; empty: none
};

// The layout keys in the order the screen opener tests them (first match acts).
const std::vector<OpenerRow>& opener_table();

// One row of the lead-in routing: after a lead-in of kind lead_in_kind on a
// row whose layout key is one of keys, opens opens (empty: the back step).
struct LeadInRoute {
    LeadInRoute(std::string lead, std::vector<std::string> k, unsigned bef, std::string op, unsigned aft = kStepNone)
        : lead_in_kind(std::move(lead)), keys(std::move(k)), before(bef), opens(std::move(op)), after(aft) {}
    std::string lead_in_kind;
    std::vector<std::string> keys;
    unsigned before = kStepNone;
    std::string opens;
    unsigned after = kStepNone;
};

const std::vector<LeadInRoute>& lead_in_routes();

// The kinds that the engine's own commands, fallbacks and route steps name.
struct EngineRoutes {
    std::string main_menu;     // the main-menu command; the fallback of a missing background
    std::string world_map;     // the remembered target 55555
    std::string index;         // the index command
    std::string music_choice;  // the music command
};
const EngineRoutes& engine_routes();
