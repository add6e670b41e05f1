#pragma once
// The commands judge: the command labels and the help pages.
//   - The mode table: the open of a kind sets the labels' mode (mode_of(); the main menu hides its own
//     label), a back step brings the mode of the entry it reopens, the other kinds keep the labels
//     they found; the labels on show at rest are exactly those of the mode the route set. The
//     lead-ins hide every label for their time and give back those they found at their close.
//   - The help's pages (the INI's pagine_help): an arrow turns to the next or the previous page, none
//     past either end; the close zone is a back step.
// It reads from the guide the labels' Visible flags and, after input it did not follow, the page on
// show from the background's file name.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "scenario/explorer/expect.h"
#include "scenario/explorer/history_judge.h"
#include "scenario/explorer/stage.h"

namespace explore {

class CommandsJudge {
public:
    CommandsJudge(Stage& stage, const HistoryJudge& history) : st_(stage), model_(stage.model()), history_(history) {}

    // A screen opens: the labels' mode it leaves (`r` made by a back step brings its entry's).
    void opening(const Guide& gg, const OpenRecord& r);
    // The labels on show at rest.
    void check_labels();
    // A click on the help page at p.
    std::optional<Expect> help_click(harness::Point p, const std::string& on);
    // Input the model does not follow landed: the page on show is read again at the next help click.
    void forget_help_page() { help_page_ = 0; }

    int16_t mode() const { return labels_mode_; }
    bool main_hidden() const { return labels_main_hidden_; }
    // The labels a history entry made now records: under a lead-in, those it found.
    int16_t entry_mode() const { return before_lead_in_ ? before_lead_in_->first : labels_mode_; }
    bool entry_main_hidden() const { return before_lead_in_ ? before_lead_in_->second : labels_main_hidden_; }

private:
    int16_t mode_of(const std::string& kind, int32_t code) const;
    Guide& guide() const { return st_.guide(); }

    Stage& st_;
    const Model& model_;
    const HistoryJudge& history_;
    int16_t labels_mode_ = 1;          // the command labels' mode, as the route set it
    bool labels_main_hidden_ = false;  // the labels' mode was set on the main menu
    int help_page_ = 1;                // the help page on show, by the route
    // The labels a lead-in on show found (mode, main menu's own hidden), given back at its close.
    std::optional<std::pair<int16_t, bool>> before_lead_in_;
};

}  // namespace explore
