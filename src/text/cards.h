#pragma once

struct Guide;

// The card kinds of the text-card family beside the main text card: the
// quotations card, the narrated and double-text cards, the list card, the
// menu-picture card and the icon-text card. Their open routines stand in
// text_card.h; the quotations card closes through close_scheda_testoimg.

void build_scheda_testoimgcitazioni(Guide& g);

void build_scheda_audiotestoimg(Guide& g);
void close_scheda_audiotestoimg(Guide& g);

void build_scheda_doppiotestoimg(Guide& g);
void close_scheda_doppiotestoimg(Guide& g);

void build_scheda_lista(Guide& g);
void close_scheda_lista(Guide& g);

void build_scheda_menu_img(Guide& g);
void close_scheda_menu_img(Guide& g);

void build_scheda_testoicone(Guide& g);
void close_scheda_testoicone(Guide& g);

// The multi-text card "scheda_testi_multipli": up to four texts, each in its
// own pane at the place the table testi_multipli gives.
void open_scheda_testi_multipli(Guide& g);
void build_scheda_testi_multipli(Guide& g);
void close_scheda_testi_multipli(Guide& g);

// The card with icon strip and list "scheda_testo_iconeimg".
void open_scheda_testo_iconeimg(Guide& g);
void build_scheda_testo_iconeimg(Guide& g);
void close_scheda_testo_iconeimg(Guide& g);
// Fills the strip's picture arrays and strip_icon_codes for the card's group
// (at most 20 pictures: the first 20 are kept) and creates the icons, those of
// the card on show in colour and the others dimmed.
void load_card_icon_strip(Guide& g);
// After the card on show changed in place: every strip icon gets its picture
// again, those of the new card in colour, the others dimmed. A picture that
// cannot be loaded is reported and leaves its icon as it was.
void recolour_strip_icons(Guide& g);

// Removes the icons icona_app(1..) that a card created (strip or child icons).
void remove_card_icons(Guide& g);
