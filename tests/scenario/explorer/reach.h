#pragma once
// What the walks of a set reached, kept across walks until reset_reach(): the screens of each title's
// tree on show, the kinds, the commands drawn, the controls clicked and dragged, the gestures, the
// clicks judged and the moments of scheduled input tried. The walks prefer what is not reached yet,
// and reach_report() prints it at the end of a set.
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/control.h"
#include "scenario/explorer/model.h"
#include "scenario/route_explorer.h"

namespace explore {

// What the walks of a set reached, kept across walks until reset_reach().
struct ReachLog {
    size_t walks = 0, steps = 0;
    std::map<Title, const Model*> models;
    std::map<Title, std::map<int32_t, std::set<std::string>>> shown;  // code -> the kinds it showed as
    std::map<Title, std::set<std::string>> kinds;                     // every kind on show, codes or not
    std::map<std::string, int> commands;                              // drawn
    std::map<std::string, int> clicked;                               // control under a press
    std::map<std::string, int> dragged;                               // control under a drag's press
    std::set<std::string> offered;                                    // on show at a step's start
    std::map<std::string, int> gestures;                              // typed words, scheduled input
    std::map<std::string, int> judged;                                // clicks judged, by what was clicked
    // What the model left unjudged, beside the totals it is part of: steps whose history entries it
    // took from the guide (of all steps), back steps to an entry it holds no view of (of the back
    // steps judged), label checks skipped at rest (of those due).
    int adopted_steps = 0, backs = 0, backs_unjudged = 0, label_checks = 0, label_checks_skipped = 0;
    std::map<Title, std::set<int32_t>> landed;  // screens whose open or build scheduled input landed in
    // The moments after the click on an item that scheduled input was set for, by the item's screen
    // (quarter seconds of the first five).
    std::map<Title, std::map<int32_t, std::set<int>>> later_moments;
    std::map<Title, std::map<int32_t, double>> coming_in;  // the longest open-to-built time seen, by screen
};

ReachLog& reach_log();

// A control on show, by name and index.
std::string control_name(const platform::Control& c);
// A control's name without its index: the reach counts controls, not elements.
std::string base_name(const platform::Control& c);

}  // namespace explore
