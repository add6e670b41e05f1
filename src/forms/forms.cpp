/*
 * Builds the control trees of the main window and of the message box. MainForm's constructor adds
 * each control to its parent in a fixed order, and later additions lie over earlier ones: the
 * background, the clip, the roll-overs and zoom window, the curtain menu, the arrows, the captions
 * and command labels, the lists, the full-screen panel, then the album pane. ZOrder calls then
 * adjust that stacking, and the constructor sets fonts, shape kinds and design sizes.
 * NotFoundForm::set_Picture stores a picture and paints it on the cleared window.
 */
#include "forms/check256_form.h"
#include "forms/main_form.h"
#include "forms/notfound_form.h"

namespace forms {

MainForm::MainForm() : platform::Form("main") {
    BackColor = platform::rgb(0, 0, 0);
    KeyPreview = true;  // the keyboard guard of the text pane sees every key first
    add_child(&sfondo);
    add_child(&video);  // the clip: over the background, under everything else
    video.Move(7080, 960, 135, 135);
    // Added after the clip, so the roll-overs and the zoom window lie above it.
    for (ImageBox* c : {&fx_roll1, &fx_roll2, &fx_roll3, &finestrazoom}) add_child(c);
    add_child(&mondo);
    add_child(&panorama);
    panorama.AutoSize = false;  // placed by the panorama screen, whatever its still picture
    icona_app[0].ZOrder(0);     // over the background
    finestrazoom.add_child(&zoom);
    finestrazoom.add_child(&roll_zoom);
    // The zoom window keeps the size that is set for it rather than taking the size of the wide
    // picture inside it.
    finestrazoom.AutoSize = false;
    for (ImageBox* c : {&tendina, &tenda1, &tenda2, &tenda3, &tenda4}) {
        add_child(c);
        // The bar and the four panels keep the sizes the curtain menu gives them, so their items
        // and frames lie within those bounds.
        c->AutoSize = false;
    }
    tendina.add_child(&Line1);
    tenda1.add_child(&Shape1);
    tenda1.add_child(&line1_shape1);
    tenda2.add_child(&Shape2);
    tenda3.add_child(&Shape3);
    tenda4.add_child(&Shape4);
    // All eight bar items share one bold Arial font and grow to fit their captions.
    for (int i = 0; i < 8; ++i) {
        Label& l = voce_tenda[i];
        l.AutoSize = true;
        l.FontName = "Arial";
        l.FontSize = 9.75;
        l.FontBold = true;
    }
    for (ControlArray<Label>* items :
         {&voce_tenda_aperta, &voce_tenda_aperta2, &voce_tenda_aperta3, &voce_tenda_aperta4})
        items->for_each([](int, Label& l) { l.AutoSize = true; });
    // Only the first panel's items take the window's own font name; the other panels keep theirs.
    voce_tenda_aperta.for_each([this](int, Label& l) { l.FontName = FontName; });
    for (ControlArray<ArrowShape>* marks : {&triangolo, &triangolo2, &triangolo3})
        marks->for_each([](int, ArrowShape& a) { a.ShapeKind = 4; });  // pointing right
    Shape1.Visible = Shape2.Visible = Shape3.Visible = Shape4.Visible = true;
    Line1.Visible = line1_shape1.Visible = true;
    for (ArrowShape* a : {&scrollnext, &scrollprevious, &next_scheda, &previous_scheda}) add_child(a);
    // The next arrows of the card pictures, the full-screen picture and the card sequence share
    // one kind, and the previous arrows share another, so they all draw alike.
    scrollnext.ShapeKind = scrollnext_full.ShapeKind = next_scheda.ShapeKind = 9;
    scrollprevious.ShapeKind = scrollprev_full.ShapeKind = previous_scheda.ShapeKind = 11;
    // The same sizes apply to each of the four text panes. The thumbs keep these sizes (AutoSize
    // off) and paint an opaque back.
    for (int i = 0; i < 4; ++i) {
        scrollup[i].ShapeKind = 10;
        scrolldown[i].ShapeKind = 12;
        scrollup[i].Width = scrolldown[i].Width = 1455;  // design sizes, twips
        scrollup[i].Height = scrolldown[i].Height = 735;
        ascensore[i].Width = 1215;
        ascensore[i].Height = 495;
        ascensore[i].AutoSize = false;
        ascensore[i].BackOpaque = true;
    }
    for (platform::Control* c :
         std::initializer_list<platform::Control*>{&didascalia, &didaimg, &numero_img, &didascheda})
        add_child(c);
    didascalia.FontName = "ARIAL";
    didascalia.AutoSize = true;  // the hover caption grows to its text
    for (platform::Control* c :
         std::initializer_list<platform::Control*>{&lbl_aiuto, &lbl_copia, &lbl_indice, &lbl_indietro, &lbl_mainmenu,
                                                   &lbl_sceltamusica, &lbl_stampa, &lbl_uscita, &Line2})
        add_child(c);
    Line2.BorderColor = platform::rgb(255, 255, 255);
    for (platform::TreeList* l : {&lista_testo, &listaindice, &lista_album}) add_child(l);
    for (platform::Control* c : std::initializer_list<platform::Control*>{&Text1, &ricerca_next, &ricerca_previous})
        add_child(c);
    // The full-screen picture panel, in front of everything else.
    add_child(&fullpict);
    fullpict.BackOpaque = true;
    for (platform::Control* c :
         std::initializer_list<platform::Control*>{&imgfull, &dida_immagine_full, &scrollprev_full, &scrollnext_full})
        fullpict.add_child(c);
    dida_immagine_full.Alignment = 2;
    // The album's pane and its thumbnails, under the full-screen panel.
    add_child(&sf_album);
    // load(i) creates thumbnail i; the pane becomes its parent, so the pane holds and clips all
    // twenty thumbnails.
    for (int i = 1; i <= 20; ++i) sf_album.add_child(&icona.load(i));
    // fullpict was added before sf_album, so this lifts it back over the album pane.
    fullpict.ZOrder(0);
}

NotFoundForm::NotFoundForm() : platform::Form("notfound") { BackColor = platform::rgb(255, 255, 255); }

void NotFoundForm::set_Picture(const platform::Picture& pic) {
    Picture = pic;
    // Cls runs before the paint, so no part of an earlier, larger picture stays on the window.
    Cls();
    // Converting pixels to twips draws the picture at one screen pixel per picture pixel.
    if (pic) PaintPicture(pic, 0, 0, pic->width * platform::kTwipsPerPixel, pic->height * platform::kTwipsPerPixel);
}

}  // namespace forms
