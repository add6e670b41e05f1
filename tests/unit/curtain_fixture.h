#pragma once
// The curtain's tests: index entries written one to a call, and a guide given
// the curtain's two colours and a list of entries.
#include <string>
#include <vector>

#include "guide/guide.h"

namespace curtain_test {

constexpr int T = platform::kTwipsPerPixel;

// An entry of the index as the curtain reads it; every entry shows a picture (immagine 1).
inline IndexEntry entry(int indent, int posizione, int32_t salto, int32_t padre, const std::string& voce,
                        int figli = 0) {
    IndexEntry e;
    e.indent = static_cast<int16_t>(indent);
    e.posizione = static_cast<int16_t>(posizione);
    e.salto = salto;
    e.padre = padre;
    e.voce = voce;
    e.figli = static_cast<int16_t>(figli);
    e.immagine = 1;
    return e;
}

// White items, lit in amber, over the given entries (in table order).
inline void set_entries(Guide& g, const std::vector<IndexEntry>& entries) {
    g.colour_curtain = platform::rgb(255, 255, 255);
    g.colour_curtain_hover = platform::rgb(255, 200, 0);
    for (size_t i = 0; i < entries.size(); ++i) g.index_entries[i] = entries[i];
    g.index_entry_last = static_cast<int16_t>(entries.size()) - 1;
}

}  // namespace curtain_test
