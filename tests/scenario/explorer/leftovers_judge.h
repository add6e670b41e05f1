#pragma once
// The leftovers judge: the controls of the main window on show, judged at each build's end and after
// every step at rest.
//   - By the table: every control on show is one the screen may show (leftovers_table(), one row for
//     every control, from the kind on show, its layout, the labels' mode the route set, the curtain
//     bar and the screen it took the place of); a control the table does not name is a finding.
//   - By owner: a control the screen before left on show, unchanged since that screen's close, is a
//     finding whatever the kind on show may show (the command bar and the curtain belong to no screen).
// It reads from the guide the controls on show, their look, and the closes of the kinds.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "scenario/explorer/commands_judge.h"
#include "scenario/explorer/stage.h"

namespace explore {

class LeftoversJudge {
public:
    LeftoversJudge(Stage& stage, const CommandsJudge& commands)
        : st_(stage), model_(stage.model()), commands_(commands) {}

    // A screen of `kind` has closed: what it leaves on show is noted with its look.
    void closed(Guide& gg, const std::string& kind);
    // The controls on show over the screen of `kind`, built or at rest.
    void check(const std::string& kind, bool at_rest);

private:
    // The screen whose controls are judged: its kind, the layout key of its code, whether the
    // guide is at rest on it (not only at the end of its build), the command labels' mode as
    // the route set it, whether the curtain bar is down, and the screen it took the place of.
    struct Judged {
        std::string kind, layout;
        bool at_rest = false;
        int16_t mode = -1;
        bool bar = false;
        std::string in_place_of;  // the kind of the screen of its row, or of a child's, it was opened from
    };
    // Which screens may show a control of the main window, by the control's name.
    struct MayShow {
        const char* control;
        std::function<bool(const Judged&)> on;
    };

    static const std::vector<MayShow>& leftovers_table();
    std::string in_place_of() const;
    static uint64_t look_of(const platform::Control& c);
    static bool of_no_screen(const platform::Control& c, const forms::MainForm& m);
    void check_owners(const std::string& kind, bool at_rest);
    Guide& guide() const { return st_.guide(); }

    // What a closing screen left on show: each control with what it showed (its place, size and what
    // its painting depends on). The command bar, its underline and the curtain belong to no screen; the
    // background control is the next screen's from its open on.
    struct Carried {
        uint64_t generation = 0;  // the screen the close was for
        std::string kind;         // the screen closed
        int32_t code = 0;
        std::vector<std::pair<const platform::Control*, uint64_t>> controls;
    };

    Stage& st_;
    const Model& model_;
    const CommandsJudge& commands_;
    std::optional<Carried> carried_;
};

}  // namespace explore
