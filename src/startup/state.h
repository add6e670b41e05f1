#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/database.h"

// Fixed sizes of the in-memory tables.
constexpr int kScreenRows = 601;  // screen_table 0..600
constexpr int kIndexRows = 601;   // index_text_codes and index_entries 0..600

// One row of table struttura in memory.
struct ScreenRow {
    int32_t codice = 0;    // code of the screen
    std::string prefisso;  // stem of its media file names
    std::string testo;     // its title
    int32_t padre = 0;     // code of the parent screen
    std::string tipo;      // layout key
    int16_t visited = 0;   // 1 once the screen has been shown
};

// One kept row of table indice (tendina = 1, codice_testo neither 9999 nor 99999).
struct IndexEntry {
    int16_t indent = 0;     // level 0..4
    int16_t posizione = 0;  // slot in its panel
    int32_t salto = 0;      // target code
    int32_t padre = 0;      // salto of the parent entry
    std::string voce;       // text shown
    int16_t figli = 0;      // 1 when the entry has child entries
    int16_t immagini = 0;   // 1 when the entry has album pictures
    int16_t immagine = 0;   // 1 when the curtain item shows a picture
};

// One track of table musica.
struct MusicTrack {
    int16_t codice = 0;   // track number: "audio\" & codice & ".wav"
    std::string title;    // field musica
    double x = 0, y = 0;  // top-left corner of its label, stage pixels
};

// Shared variables owned by this subsystem; they are members of Guide.
struct StartupState {
    // ---- Start-up form and main window ----
    int16_t title_number = 0;  // 20, fixed by the start-up form
    int16_t print_ready = 0;
    int32_t font_scale = 1;
    int16_t tilt_max = 0, zoom_min = 0, zoom_max = 0;  // initial panorama bounds
    int16_t twips_per_pixel_x = 15, twips_per_pixel_y = 15;
    int16_t stage_left = 0, stage_top = 0;  // the stage's top-left corner on the screen, twips
    int16_t bars_intro_active = 0;          // 1 during the start-up pause

    // ---- INI settings (miravo.ini) ----
    // Written only by read_ini_settings; texts are at most 127 characters,
    // "" when missing; numbers are 0 when missing.
    std::string media_root;                            // pictures
    std::string data_folder;                           // data
    std::string media_missing_message;                 // messaggio
    std::string printer_error_line1;                   // messaggio_stampante_a
    std::string printer_error_line2;                   // messaggio_stampante_b
    std::string maps_setting;                          // mappe
    std::string colour_warning_line1;                  // messaggio 256a
    std::string colour_warning_line2;                  // messaggio 256b
    std::string database_name;                         // database
    std::string caption_help;                          // aiuto
    std::string caption_back;                          // indietro
    std::string caption_exit;                          // uscita
    std::string caption_main_menu;                     // menu
    std::string caption_index;                         // indici
    std::string caption_copy;                          // copia
    std::string caption_print;                         // stampa
    std::string title_text;                            // titolo
    int16_t win_mode = 0;                              // win
    int16_t audio_mode = 0;                            // audio
    int16_t help_page_count = 0;                       // pagine_help
    int16_t video_x = 0, video_y = 0;                  // x_video, y_video
    int16_t card_video_x = 0, card_video_y = 0;        // x_video_scheda, y_video_scheda
    int16_t opening_video_x = 0, opening_video_y = 0;  // x_video_sigla, y_video_sigla
    int16_t intro_video_x = 0, intro_video_y = 0;      // x_video_intro, y_video_intro
    std::string caption_music;                         // musica
    std::string caption_clear;                         // cancella
    std::string caption_reset;                         // reset
    int16_t panorama_box_left = 0;                     // xpan
    int16_t panorama_box_top = 0;                      // ypan
    int16_t panorama_box_height = 0;                   // apan
    int16_t panorama_box_width = 0;                    // lpan
    int16_t index_list_width = 0;                      // l_indice
    int16_t my_version = 0;                            // miaversione
    int16_t fast_mode = 0;                             // fast
    int16_t publisher_clip_enabled = 0;                // quib
    std::string copyright_text;                        // copyright
    // The application title: every message box shows it as its caption.
    std::string app_title;

    // ---- Database: the two data controls of the main window ----
    platform::RecordSet Data1;
    platform::RecordSet Data2;

    // ---- Tables loaded at start-up ----
    std::array<ScreenRow, kScreenRows> screen_table{};
    std::array<int32_t, kIndexRows> index_text_codes{};  // codice_testo of indice in contatore order
    std::array<IndexEntry, kIndexRows> index_entries{};
    int16_t index_entry_last = -1;  // number of kept index rows - 1

    // Colours of table parametri, as screen colours.
    platform::Color colour_curtain_hover = 0;      // tendina_attiva
    platform::Color colour_curtain = 0;            // tendina_disattiva
    platform::Color colour_index_hover = 0;        // indice_attivo
    platform::Color colour_index = 0;              // indice_disattivo
    platform::Color colour_not_seen = 0;           // novisto
    platform::Color colour_caption_visited = 0;    // testo_visto
    platform::Color colour_index_text = 0;         // testo_indice
    platform::Color colour_caption_unvisited = 0;  // icona_novista
    platform::Color colour_region_unvisited = 0;   // regione_novista
    platform::Color colour_region_visited = 0;     // regione_vista
    platform::Color colour_card_title = 0;         // tit_scheda
    platform::Color colour_link_visited = 0;       // ipervisto
    platform::Color colour_link_unvisited = 0;     // ipernovisto

    // Background music: track numbers by playlist position (1..playlist_length).
    std::array<int16_t, 13> playlist{};
    int16_t playlist_length = 0;
    int16_t music_track_count = 0;
};
