#pragma once
#include "platform/control.h"
#include "platform/form.h"
#include "platform/image_box.h"
#include "platform/labels.h"
#include "platform/panorama.h"
#include "platform/richtext/rich_text.h"
#include "platform/shapes.h"
#include "platform/sound_player.h"
#include "platform/text_box.h"
#include "platform/tree_list.h"
#include "platform/video_player.h"

namespace forms {

using platform::ArrowShape;
using platform::CaptionLabel;
using platform::ControlArray;
using platform::ImageBox;
using platform::Label;
using platform::Timer;

// The full-screen window. It holds every control of every screen, all hidden
// at design time; the screens show, place and fill them.
class MainForm : public platform::Form {
public:
    MainForm();

    // Background picture and roll-over windows.
    ImageBox sfondo{"sfondo"};
    ImageBox fx_roll1{"fx_roll1"};
    ImageBox fx_roll2{"fx_roll2"};
    ImageBox fx_roll3{"fx_roll3"};
    // Zoom window: the wide picture and its roll-over, inside finestrazoom.
    ImageBox finestrazoom{"finestrazoom"};
    ImageBox zoom{"zoom"};
    ImageBox roll_zoom{"roll_zoom"};
    // Full-screen picture.
    ImageBox imgfull{"imgfull"};
    // Icons: element 0 brings the icons of an icon menu in one by one.
    ControlArray<ImageBox> icona{"icona", this, 1};
    // The album's thumbnail pane: it holds and clips the thumbnails icona(1..20).
    ImageBox sf_album{"sf_album"};
    // Card icons: element 0 the audio or video icon, 1..8 the child cards (loaded by the card).
    ControlArray<ImageBox> icona_app{"icona_app", this, 1};
    // World button of the cards and its timer.
    ImageBox mondo{"mondo"};
    Timer timer_mondo{this, "timer_mondo"};

    // Curtain menu: the bar and its four panels.
    ImageBox tendina{"tendina"};
    ImageBox tenda1{"tenda1"};
    ImageBox tenda2{"tenda2"};
    ImageBox tenda3{"tenda3"};
    ImageBox tenda4{"tenda4"};
    // Bar items and the bar's lower edge.
    ControlArray<Label> voce_tenda{"voce_tenda", &tendina, 8};
    platform::LineShape Line1{"Line1"};
    // Panel items, the markers of items with children, the frames.
    ControlArray<Label> voce_tenda_aperta{"voce_tenda_aperta", &tenda1, 25};
    ControlArray<Label> voce_tenda_aperta2{"voce_tenda_aperta2", &tenda2, 24};
    ControlArray<Label> voce_tenda_aperta3{"voce_tenda_aperta3", &tenda3, 15};
    ControlArray<Label> voce_tenda_aperta4{"voce_tenda_aperta4", &tenda4, 16};
    ControlArray<ArrowShape> triangolo{"triangolo", &tenda1, 25};
    ControlArray<ArrowShape> triangolo2{"triangolo2", &tenda2, 16};
    ControlArray<ArrowShape> triangolo3{"triangolo3", &tenda3, 15};
    platform::FrameShape Shape1{"Shape1"};
    platform::FrameShape Shape2{"Shape2"};
    platform::FrameShape Shape3{"Shape3"};
    platform::FrameShape Shape4{"Shape4"};
    platform::LineShape line1_shape1{"line1_shape1"};

    // Arrows: card pictures, full-screen picture, card sequence, text panes.
    ArrowShape scrollnext{"scrollnext"};
    ArrowShape scrollprevious{"scrollprevious"};
    ArrowShape scrollnext_full{"scrollnext_full"};
    ArrowShape scrollprev_full{"scrollprev_full"};
    ArrowShape next_scheda{"next_scheda"};
    ArrowShape previous_scheda{"previous_scheda"};
    ControlArray<ArrowShape> scrollup{"scrollup", this, 4};
    ControlArray<ArrowShape> scrolldown{"scrolldown", this, 4};
    // Scroll thumbs of the text panes.
    ControlArray<ImageBox> ascensore{"ascensore", this, 4};

    // Captions: hover caption, picture caption and counter, card title.
    CaptionLabel didascalia{"didascalia"};
    Label didaimg{"didaimg"};
    Label numero_img{"numero_img"};
    CaptionLabel didascheda{"didascheda"};

    // Command labels: transparent click zones over the command bar painted in
    // the backgrounds, and the underline shown under the label on hover.
    Label lbl_aiuto{"lbl_aiuto"};
    Label lbl_copia{"lbl_copia"};
    Label lbl_indice{"lbl_indice"};
    Label lbl_indietro{"lbl_indietro"};
    Label lbl_mainmenu{"lbl_mainmenu"};
    Label lbl_sceltamusica{"lbl_sceltamusica"};
    Label lbl_stampa{"lbl_stampa"};
    Label lbl_uscita{"lbl_uscita"};
    platform::LineShape Line2{"Line2"};

    // Music-choice screen: 1..8 the track labels, then the clear, remove-last and empty labels (loaded by the screen).
    ControlArray<CaptionLabel> labelmusica{"labelmusica", this, 1};

    // Rich-text panes: 0 the card text, 1 the second text, 2 and 3 the others.
    ControlArray<platform::RichText> testo{"testo", this, 4};

    // Lists: the text list of the cards and menus, the index tree, the album tree.
    platform::TreeList lista_testo{"lista_testo"};
    platform::TreeList listaindice{"listaindice"};
    platform::TreeList lista_album{"lista_album"};
    // The index screen's search box and its find-next and find-previous buttons
    // (transparent labels over arrows drawn in the background).
    platform::TextBox Text1{"Text1"};
    Label ricerca_next{"ricerca_next"};
    Label ricerca_previous{"ricerca_previous"};

    // The window's own font (size in points); its text width measures captions.
    double FontSize = 8.25;
    std::string FontName = "MS Sans Serif";
    bool FontBold = true;

    Timer timer_exit{this, "timer_exit"};
    // Repeat timers of the scroll arrows: the text panes (and the zoom-roll
    // picture), and the lists.
    Timer timer_scroll_testo{this, "timer_scroll_testo"};
    Timer timer_scroll_lista{this, "timer_scroll_lista"};

    // The panorama box: the panorama viewer draws into it.
    platform::PanoramaBox panorama{"panorama"};

    // The sound control: background music, narrations and the logo sound.
    platform::SoundPlayer SoundPlayer1{this, "SoundPlayer1"};

    // The slide timer: slide shows, the logo show and the menus' sprites.
    Timer timer_slide{this, "timer_slide"};
    // Full-screen picture: the panel over the stage; it holds imgfull, the
    // caption dida_immagine_full and the arrows scrollprev_full and scrollnext_full.
    platform::Control fullpict{"fullpict"};
    Label dida_immagine_full{"dida_immagine_full"};
    // The video control: every clip of the guide.
    platform::VideoPlayer video{"video"};
};

}  // namespace forms
