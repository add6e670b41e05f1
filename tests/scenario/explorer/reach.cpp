/*
 * Keeps one ReachLog for the whole process, which walks add to and reset_reach replaces with an
 * empty one. screens_not_reached and reach_report compare each title's model tree with the codes
 * recorded as shown. reach_report prints one block per title, then the counts shared by all
 * titles. Titles without a model in the log are left out of both.
 */
#include "scenario/explorer/reach.h"

#include <sstream>
#include <vector>

namespace explore {

// A function-local static is built on first use and lives until the program ends, so every walk of
// a set writes to the same log.
ReachLog& reach_log() {
    static ReachLog r;
    return r;
}

// For example, Name "Lista" with Index 2 gives "Lista(2)"; a negative Index gives the bare name.
std::string control_name(const platform::Control& c) {
    return c.Name + (c.Index >= 0 ? "(" + std::to_string(c.Index) + ")" : "");
}

std::string base_name(const platform::Control& c) { return c.Name.empty() ? "(window)" : c.Name; }

// Assigning a fresh ReachLog clears the models too, so titles must be registered again before they
// are reported.
void reset_reach() { reach_log() = ReachLog{}; }

std::vector<int32_t> screens_not_reached(Title t) {
    const ReachLog& r = reach_log();
    std::vector<int32_t> missing;
    const auto model = r.models.find(t);
    // A title with no model gives an empty list, not every screen.
    if (model == r.models.end()) return missing;
    const auto shown = r.shown.find(t);
    // Codes come out in ascending order, since screens is a std::map; with no shown entry for the
    // title, every screen is missing.
    for (const auto& [code, info] : model->second->screens)
        if (shown == r.shown.end() || !shown->second.count(code)) missing.push_back(code);
    return missing;
}

std::string reach_report() {
    const ReachLog& r = reach_log();
    std::ostringstream o;
    o << "reach: " << r.walks << " walks, " << r.steps << " steps\n";
    for (const auto& [t, model] : r.models) {
        const auto shown = r.shown.find(t);
        std::map<std::string, std::pair<int, int>> by_layout;  // tipo -> shown, all
        std::vector<std::string> missing;
        int seen = 0;
        for (const auto& [code, info] : model->screens) {
            const bool was = shown != r.shown.end() && shown->second.count(code);
            // An empty tipo is grouped as "(none)" so it still shows in the layout line.
            auto& [on, all] = by_layout[info.tipo.empty() ? "(none)" : info.tipo];
            ++all;
            if (was) ++on, ++seen;
            if (!was) missing.push_back(std::to_string(code) + " (" + info.tipo + ")");
        }
        o << "  " << title_name(t) << ": " << seen << " of " << model->screens.size() << " screens of the tree shown\n";
        o << "    by layout:";
        for (const auto& [tipo, n] : by_layout) o << ' ' << tipo << ' ' << n.first << '/' << n.second << ';';
        o << "\n    not shown:";
        if (missing.empty()) o << " none";
        for (const std::string& m : missing) o << ' ' << m << ';';
        o << "\n    scheduled input landed in the opens and builds of "
          << (r.landed.count(t) ? r.landed.at(t).size() : 0) << " screens";
        o << "\n    kinds on show:";
        if (auto k = r.kinds.find(t); k != r.kinds.end())
            for (const std::string& kind : k->second) o << ' ' << kind;
        o << '\n';
    }
    auto counts = [&o](const char* what, const std::map<std::string, int>& m) {
        o << "  " << what << ':';
        if (m.empty()) o << " none";
        for (const auto& [name, n] : m) o << ' ' << name << ' ' << n << ';';
        o << '\n';
    };
    counts("commands drawn", r.commands);
    counts("controls clicked", r.clicked);
    counts("controls dragged", r.dragged);
    counts("search and scheduled input", r.gestures);
    counts("clicks judged", r.judged);
    auto share = [](int part, int all) {
        // Rounds to the nearest percent: 1 of 3 gives (100 + 1) / 3 = 33, and 2 of 3 gives (200 +
        // 1) / 3 = 67. A zero total prints 0 % instead of dividing by zero.
        return std::to_string(part) + " of " + std::to_string(all) + " (" +
               std::to_string(all > 0 ? (100 * part + all / 2) / all : 0) + " %)";
    };
    o << "  not judged: history entries taken from the guide in " << share(r.adopted_steps, int(r.steps))
      << " steps; backs to an entry without the model's view " << share(r.backs_unjudged, r.backs)
      << "; label checks skipped " << share(r.label_checks_skipped, r.label_checks) << '\n';
    o << "  on show, never clicked:";
    int never = 0;
    // A control counts as used if it was either clicked or dragged at least once.
    for (const std::string& c : r.offered)
        if (!r.clicked.count(c) && !r.dragged.count(c)) o << ' ' << c, ++never;
    if (!never) o << " none";
    o << '\n';
    return o.str();
}

}  // namespace explore
