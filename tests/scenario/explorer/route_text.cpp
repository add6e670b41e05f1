// A route as text: each step a letter and its numbers ("S 372 148; C; W idle; K indietro"), read back
// as written, so that a walk's route replays it exactly.
#include <sstream>

#include "scenario/route_explorer.h"

namespace explore {

// The kind's enum value is its letter, written first; parse_route reads the same fields in the
// same order for that letter.
std::string to_text(const Step& s) {
    std::ostringstream o;
    o << char(s.kind);
    switch (s.kind) {
        case Step::slow_move:
        case Step::jump:
        case Step::jump_back:
        case Step::drag:
            o << ' ' << s.x << ' ' << s.y;
            break;
        case Step::type:
            o << ' ' << s.name;
            break;
        case Step::later:
            // Only a "click" carries a position, and the parser reads x and y only for that name.
            o << ' ' << s.secs << ' ' << s.name;
            if (s.name == "click") o << ' ' << s.x << ' ' << s.y;
            break;
        case Step::click:
        case Step::double_click:
            break;
        case Step::command:
            o << ' ' << s.name;
            break;
        case Step::hold:
            o << ' ' << s.name << ' ' << s.n << ' ' << s.secs;
            break;
        case Step::thumb:
            o << ' ' << s.n << ' ' << s.y;
            break;
        case Step::open:
            o << ' ' << s.n;
            break;
        case Step::wait:
            // Any negative secs is written as "idle", which reads back as exactly -1.
            if (s.secs < 0)
                o << " idle";
            else
                o << ' ' << s.secs;
            break;
    }
    return o.str();
}

std::string to_text(const Route& r) {
    std::string out;
    // Steps are joined by "; "; an empty route gives an empty string.
    for (const Step& s : r) out += (out.empty() ? "" : "; ") + to_text(s);
    return out;
}

bool parse_route(const std::string& text, Route& out) {
    // The route is cleared first, so after a false return it holds the steps parsed before the bad
    // one.
    out.clear();
    std::istringstream all(text);
    std::string item;
    // Each piece between semicolons is read with >>, which skips the spaces around "; ". A
    // trailing or doubled ';' makes an empty piece that is skipped. Tokens after a step's fields
    // are ignored.
    while (std::getline(all, item, ';')) {
        std::istringstream in(item);
        char k = 0;
        if (!(in >> k)) continue;  // an empty step
        Step s;
        s.kind = Step::Kind(k);
        switch (k) {
            case 'S':
            case 'J':
            case 'B':
            case 'G':
                if (!(in >> s.x >> s.y)) return false;
                break;
            case 'Y':
                if (!(in >> s.name)) return false;
                break;
            case 'L':
                if (!(in >> s.secs >> s.name)) return false;
                if (s.name == "click" && !(in >> s.x >> s.y)) return false;
                break;
            case 'C':
            case 'D':
                break;
            case 'K':
                if (!(in >> s.name)) return false;
                break;
            case 'H':
                if (!(in >> s.name >> s.n >> s.secs)) return false;
                break;
            case 'T':
                if (!(in >> s.n >> s.y)) return false;
                break;
            case 'O':
                if (!(in >> s.n)) return false;
                break;
            case 'W': {
                std::string v;
                if (!(in >> v)) return false;
                // A word that is neither "idle" nor a number makes std::stod throw instead of
                // returning false.
                s.secs = v == "idle" ? -1 : std::stod(v);
                break;
            }
            default:
                // An unknown letter rejects the whole text.
                return false;
        }
        out.push_back(s);
    }
    return true;
}

}  // namespace explore
