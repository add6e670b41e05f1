#pragma once
#include <cstdint>

struct Guide;

// The curtain menu: a bar of the top-level index entries across the top edge
// of the screen and four levels of panels that drop from it. Positions are
// screen pixels (no stage offset), turned into twips of the window.

// Lays the bar out once at start-up: its items, their targets, and the look
// of the panels' markers and items. The bar stays hidden.
void init_curtain_bar(Guide& g);

// Fill, size, place and show panel 1..4 for the item hovered one level up
// (the `hovered` slot of that level).
void open_curtain_panel_1(Guide& g);
void open_curtain_panel_2(Guide& g);
void open_curtain_panel_3(Guide& g);
void open_curtain_panel_4(Guide& g);

// Event handlers of the bar, the panels and their items.
namespace main_form {
void voce_tenda_MouseMove(Guide& g, int index);
void voce_tenda_Click(Guide& g, int index);
void voce_tenda_aperta_MouseMove(Guide& g, int index);
void voce_tenda_aperta_Click(Guide& g, int index);
void voce_tenda_aperta2_MouseMove(Guide& g, int index);
void voce_tenda_aperta2_Click(Guide& g, int index);
void voce_tenda_aperta3_MouseMove(Guide& g, int index);
void voce_tenda_aperta3_Click(Guide& g, int index);
void voce_tenda_aperta4_MouseMove(Guide& g, int index);
void voce_tenda_aperta4_Click(Guide& g, int index);
void tendina_MouseMove(Guide& g);
void tendina_Click(Guide& g);
void tenda1_MouseMove(Guide& g);
}  // namespace main_form
