#pragma once

struct Guide;

// Opens the title's database (data_folder & database_name & ".mdb") read-only
// in both data controls, Data1 and Data2.
void open_database(Guide& g);

// The start-up loaders, run once in this order after open_database. Each reads
// one table through Data1 into the shared tables of the Guide. A loader that
// meets bad data stops at that row: what it stored before stays, the rest of
// it is skipped, no message box is shown, and one line on standard error names
// the table and the row.
void load_screen_table(Guide& g);         // struttura -> screen_table; indice -> index_text_codes
void load_colours_and_toolbar(Guide& g);  // parametri -> the thirteen colours, command labels, Line2
void load_index_entries(Guide& g);        // indice -> index_entries, index_entry_last
void load_music_playlist(Guide& g);       // musica -> playlist
