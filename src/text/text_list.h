#pragma once
#include <cstdint>

struct Guide;

// The text list lista_testo: the screens below a code, with its scroll arrows
// scrollup(1) and scrolldown(1).

// Fills lista_testo with the screens whose parent is code.
void fill_text_list(Guide& g, int32_t code);

// Shows scrolldown(1) while rows lie below the list's last visible row and
// scrollup(1) while the list is scrolled from its top.
void update_text_list_arrows(Guide& g);
