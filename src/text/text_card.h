#pragma once
#include <cstdint>
#include <string>

struct Guide;

// The main text card "scheda_testoimg" and the open routines of the card
// family. Callers set current_code and current_row (and, as they need them,
// picture_index, keep_mode, text_version and pending_text_scroll) first.

// Which row's picture a card shows as its background.
enum class CardBackground { Own, Parent, Grandparent };

// What a layout key of the main text card shows.
struct CardLayout {
    CardBackground background = CardBackground::Parent;
    // Levels up to the menu whose entry the card shows lit: 2 for "testo+menupadre",
    // 3 for "testo+menunonno", 4 for "testo+menubisnonno"; 0 for an ordinary card.
    int ancestor_levels = 0;
    bool pictures = true;      // the picture strip
    bool list = false;         // the sibling list
    bool list_arrows = false;  // its arrows and the card's row selected
    bool child_icons = false;  // "testo+img+approfondimento"
    std::string icon;          // icona_app(0): "video.bmp", "audio.bmp" or none
    bool narration_button = false;
};
CardLayout card_layout(const std::string& key);

void open_scheda_testoimg(Guide& g);
void build_scheda_testoimg(Guide& g);
// Also the close routine of "scheda_testoimgcitazioni".
void close_scheda_testoimg(Guide& g);

// The open routines of the other cards of the family; their builds stand with their cards.
void open_scheda_testoimgcitazioni(Guide& g);
void open_scheda_audiotestoimg(Guide& g);
void open_scheda_doppiotestoimg(Guide& g);
void open_scheda_lista(Guide& g);
void open_scheda_menu_img(Guide& g);
void open_scheda_testoicone(Guide& g);

// Registers the card kinds with their routines and hooks.
void register_text_card_kinds(Guide& g);
