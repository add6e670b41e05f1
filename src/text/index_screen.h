#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Guide;

// The index screen "indice": the tree of every text of the title in
// listaindice (read from "utility\indice.tls"; row i belongs to
// index_text_codes(i), its ItemData is the card it opens), the chosen text in
// testo(0), and the search box above it. The expanded rows go to "index.bin"
// in the data folder at every close (through a temporary file and a rename)
// and come back from it when back rebuilds the screen; an in-memory copy
// stands in when the file could not be written or read.

void open_indice(Guide& g);
void build_indice(Guide& g);
void close_indice(Guide& g);
// Fills listaindice from the tree file (at most 601 rows); false when the file
// cannot be read whole.
bool load_index_tree(Guide& g);

// "index.bin": one line per row, "1" expanded or "0" not, each ended by CR LF.
std::string index_state_text(const std::vector<uint8_t>& expanded);
// The rows' states from the file's text: a line whose leading number is 1
// expands its row, any other line collapses it.
std::vector<uint8_t> parse_index_state(const std::string& text);
// The file's path: data_folder & "index.bin".
std::string index_state_path(const Guide& g);

// Registers "indice" and the history's access to the list and the search box.
void register_index_kind(Guide& g);

namespace main_form {
void listaindice_Click(Guide& g);
void listaindice_MarkClick(Guide& g, int32_t row);
void listaindice_MouseMove(Guide& g, int button, int shift, float x, float y);
void listaindice_MouseUp(Guide& g, int button, int shift, float x, float y);
void listaindice_Expand(Guide& g, int32_t row);
void listaindice_Collapse(Guide& g, int32_t row);
}  // namespace main_form
