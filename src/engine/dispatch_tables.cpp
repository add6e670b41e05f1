#include "engine/dispatch_tables.h"

const std::vector<OpenerRow>& opener_table() {
    static const std::vector<OpenerRow> table = {
        /* 1 */ {{"testo+icone+lista"}, "scheda_testo_iconeimg"},
        /* 2 */ {{"video+menuroll"}, "menu", "sigla_video"},
        /* 3 */ {{"testo+menupadre", "testo+menunonno", "testo+menubisnonno"}, "scheda_testoimg"},
        /* 4 */
        {{"videoaudio+panorama+menu", "videoaudio+panorama+menupadre", "videoaudio+panorama+menunonno",
          "videoaudio+panorama+menubisnonno"},
         "panorama",
         "",
         kKeepViewer | kIntroPlayed},
        /* 5 */ {{"videoaudio+menunonno", "videoaudio+menupadre"}, "scheda_video", "", kKeepViewer},
        /* 6 */ {{"videofull+menu"}, "scheda_videomenu"},
        /* 7 */ {{"testo+sfd"}, "scheda_testoimg"},
        /* 8 */ {{"menu+lista", "menu+lista+testo", "menudoppio+testo"}, "menu"},
        /* 9 */ {{"testomultiplo"}, "scheda_testi_multipli"},
        /* 10 */ {{"slideaudio+lista"}, "scheda_lista", "slide_audio"},
        /* 11 */ {{"lista"}, "scheda_lista"},
        /* 12 */ {{"Videoaudio+menurighe"}, "menu", "sigla_video"},
        /* 13 */ {{"videoaudio+panorama"}, "panorama", "scheda_video", kStepNone, "menu_icone"},
        /* 14 */ {{"Brund+mappamenuicone"}, "menu_icone", "sigla_video"},
        /* 15 */ {{"slideaudio+mappa", "slideaudio+mappa_rollunico"}, "mappa", "slide_audio"},
        /* 16 */ {{"mezzoslide+menunoroll+dida"}, "slidemezzo_menunoroll"},
        /* 17 */ {{"slide+menunoroll+dida"}, "menunoroll", "slide_audio"},
        /* 18 */ {{"menu+zoomroll"}, "menu_zoomroll", "", kZoomLeftZeroUnlessZoomroll},
        /* 19 */ {{"menurighe+animazione", "menurighe+didaroll"}, "menu"},
        /* 20 */
        {{"slide+menunoroll+menuroll", "slide+menunoroll+menuroll+animazione"}, "menunoroll_menuroll", "slide_audio"},
        /* 21 */ {{"menunoroll+menuroll", "menunoroll+menuroll+animazione"}, "menunoroll_menuroll"},
        /* 22 */ {{"testo+img+approfondimento"}, "scheda_testoimg", "", kPictureIndexFirst},
        /* 23 */ {{"videoaudio+img+icone"}, "videoaudio_icone"},
        /* 24 */ {{"slide+img+icone"}, "scheda_menu_img", "slide_img_icone", kPictureIndexOnFinal},
        /* 25 */ {{"menunoroll", "menunoroll+dida", "menunoroll+dida+icoaudio"}, "menunoroll"},
        /* 26 */ {{"testo+img+citazioni"}, "scheda_testoimgcitazioni", "", kPictureIndexFirst},
        /* 27 */ {{"menuvideo"}, "menu_icone", "sigla_video"},
        /* 28 */ {{"menuicone"}, "menu_icone"},
        /* 29 */
        {{"video", "videofull", "video+testopadre", "video+pulsanti", "menu+video+pulsanti"}, "scheda_video"},
        /* 30 */ {{"slideaudio+menuicone"}, "menu_icone", "slide_audio"},
        /* 31 */ {{"slide+panorama"}, "panorama", "slide_audio", kStepNone, "menu_icone"},
        /* 32 */ {{"panorama", "panorama+menu", "panorama+menupadre"}, "panorama"},
        /* 33 */ {{"slide+testodoppio+img"}, "scheda_doppiotestoimg", "slide_audio", kPictureIndexOnFinal},
        /* 34 */ {{"mappa+castello-video", "mappa", "mappa_rollunico"}, "mappa"},
        /* 35 */ {{"slideaudio+menunoroll+didagabbia"}, "menunoroll", "slide_audio"},
        /* 36 */ {{"slide+menu", "slide+menu+animazione"}, "menu", "slide_noaudio"},
        /* 37 */
        {{"slideaudio+menu+didaroll+testo", "slideaudio+menu+didaroll+testo+scorrimento", "slideaudio+menu",
          "slideaudio+menu+didaroll", "slideaudio+menu+didaroll+scorrimento"},
         "menu",
         "slide_audio",
         kZoomLeftZero},
        /* 38 */ {{"slide"}, "slide_audio"},
        /* 39 */
        {{"slide+testo+img+sfd", "slide+testounico+img+sfd"}, "scheda_testoimg", "slide_audio", kPictureIndexOnFinal},
        /* 40 */ {{"slide+video+testo+img"}, "scheda_videotestoimg", "slide_audio"},
        /* 41 */ {{"slide+videoaudio+testo+img"}, "scheda_videoaudiotestoimg", "slide_audio"},
        /* 42 */ {{"Brund+menu"}, "menu_icone", "sigla_video"},
        /* 43 */ {{"menurighe", "menu+didaroll+scorrimento", "menuroll"}, "menu", "", kZoomLeftZero},
        /* 44 */ {{"menu"}, "menu_icone"},
        /* 45 */
        {{"testo+img", "testo+img+sfd", "testo+img+lista", "testo", "testo+lista", "testo+lista2",
          "testo+img+audioicona"},
         "scheda_testoimg",
         "",
         kPictureIndexFirst},
        /* 46 */ {{"video+testo+img+sfd"}, "scheda_videotestoimg", "", kPictureIndexFirst},
        /* 47 */ {{"videoaudioicona+testo+img"}, "scheda_testoimg", "", kPictureIndexFirst},
        /* 48 */
        {{"videoaudio+testo+img+sfd", "videoaudiotesto+testo+img+sfd", "videoaudio+testo+img",
          "videoaudiotesto+testo+img"},
         "scheda_videoaudiotestoimg"},
        /* 49 */ {{"video+testo+img"}, "scheda_videotestoimg"},
        /* 50 */
        {{"testo+img+audio"}, "scheda_testoimg", "", kPictureIndexFirst, "", "scheda_audiotestoimg"},
        /* 51 */
        {{"slide+testo+img", "slide+testounico+img"}, "scheda_testoimg", "slide_audio", kPictureIndexFirst},
        /* 52 */ {{"slide+testo+icone"}, "scheda_testoicone", "slide_audio"},
    };
    return table;
}

const std::vector<LeadInRoute>& lead_in_routes() {
    static const std::vector<LeadInRoute> table = {
        // After a slide show with narration.
        {"slide_audio", {"slideaudio+lista"}, kStepNone, "scheda_lista"},
        {"slide_audio", {"slideaudio+mappa", "slideaudio+mappa_rollunico"}, kStepNone, "mappa"},
        {"slide_audio", {"slide+menunoroll+dida"}, kStepNone, "menunoroll"},
        {"slide_audio", {"slide+panorama"}, kStepNone, "panorama"},
        {"slide_audio", {"slideaudio+menuicone"}, kIntroPlayed, "menu_icone"},
        {"slide_audio", {"slide+video+testo+img"}, kStepNone, "scheda_videotestoimg"},
        {"slide_audio",
         {"slideaudio+menu+didaroll+testo", "slideaudio+menu+didaroll+testo+scorrimento", "slideaudio+menu",
          "slideaudio+menu+didaroll", "slideaudio+menu+didaroll+scorrimento"},
         kZoomLeftZero,
         "menu"},
        {"slide_audio", {"slideaudio+menunoroll+didagabbia"}, kStepNone, "menunoroll"},
        {"slide_audio", {"slide+videoaudio+testo+img"}, kStepNone, "scheda_videoaudiotestoimg"},
        {"slide_audio", {"slide+testodoppio+img"}, kPictureIndexFirst, "scheda_doppiotestoimg"},
        {"slide_audio",
         {"slide+testo+img+sfd", "slide+testounico+img+sfd", "slide+testo+img", "slide+testounico+img"},
         kPictureIndexFirst,
         "scheda_testoimg"},
        {"slide_audio", {"slide+testo+icone"}, kStepNone, "scheda_testoicone"},
        {"slide_audio", {"slide"}, kStepNone, ""},  // a plain slide show returns where it came from
        {"slide_audio",
         {"slide+menunoroll+menuroll", "slide+menunoroll+menuroll+animazione"},
         kStepNone,
         "menunoroll_menuroll"},
        // After a slide show without narration.
        {"slide_noaudio", {"slide+menu", "slide+menu+animazione"}, kStepNone, "menu"},
        // After a lead-in video.
        {"sigla_video", {"video+menuroll"}, kStepNone, "menu"},
        {"sigla_video",
         {"Brund+menu", "menuvideo", "Brund+mappamenuicone"},
         kIntroPlayed | kKeepModeOn,
         "menu_icone",
         kKeepModeOff},
        {"sigla_video", {"Videoaudio+menurighe"}, kStepNone, "menu"},
    };
    return table;
}

const std::vector<BuildRow>& build_table() {
    static const std::vector<BuildRow> table = {
        {"scheda_testo_iconeimg"},
        {"panorama"},
        {"scelta_musica"},
        {"scheda_testi_multipli"},
        {"scheda_lista"},
        {"slidemezzo_menunoroll"},
        {"menu_zoomroll"},
        {"menunoroll_menuroll"},
        {"videoaudio_icone"},
        {"scheda_menu_img"},
        {"slide_img_icone"},
        {"menunoroll"},
        {"scheda_testoimgcitazioni"},
        {"scheda_video"},
        {"sigla_cd_video"},
        {"scheda_videoaudiotestoimg"},
        {"scheda_doppiotestoimg"},
        {"album"},
        {"indice"},
        {"mappa"},
        {"scheda_testoicone"},
        {"slide_audio", true},
        {"scheda_audiotestoimg"},
        {"scheda_videotestoimg"},
        {"scheda_testoimg"},
        {"menu_icone"},
        {"sigla_video"},
        {"mainmenu"},
        {"menu"},
        {"slide_noaudio", true},
    };
    return table;
}

const std::vector<CloseRow>& close_table() {
    static const std::vector<CloseRow> table = {
        {{"scheda_testo_iconeimg"}, "scheda_testo_iconeimg"},
        {{"scheda_videomenu"}, "scheda_videomenu"},
        {{"scelta_musica"}, "scelta_musica"},
        {{"scheda_testi_multipli"}, "scheda_testi_multipli"},
        {{"scheda_lista"}, "scheda_lista"},
        {{"menu_zoomroll"}, "menu_zoomroll"},
        {{"menunoroll_menuroll"}, "menunoroll_menuroll"},
        {{"videoaudio_icone"}, "videoaudio_icone"},
        {{"scheda_menu_img"}, "scheda_menu_img"},
        {{"slide_img_icone"}, "slide_img_icone"},
        {{"menunoroll"}, "menunoroll"},
        {{"scheda_video"}, "scheda_video"},
        {{"menu", "mainmenu"}, "menu"},
        {{"sigla_cd_video"}, "sigla_cd_video"},
        {{"scheda_videoaudiotestoimg"}, "scheda_videoaudiotestoimg"},
        {{"panorama"}, "panorama"},
        {{"scheda_doppiotestoimg"}, "scheda_doppiotestoimg"},
        {{"indice"}, "indice"},
        {{"album"}, "album"},
        {{"slide_noaudio"}, "slide_noaudio"},
        {{"sigla_video"}, "sigla_video"},
        {{"menu_icone"}, "menu_icone"},
        {{"scheda_testoimg", "scheda_testoimgcitazioni"}, "scheda_testoimg"},
        {{"scheda_videotestoimg"}, "scheda_videotestoimg"},
        {{"scheda_audiotestoimg"}, "scheda_audiotestoimg"},
        {{"scheda_testoicone"}, "scheda_testoicone"},
        {{"slide_audio"}, "slide_audio"},
        {{"mappa"}, "mappa"},
    };
    return table;
}
