/*
 * Holds the engine's routing as three static tables of names. opener_table maps a row's layout key
 * to the kind it opens, with an optional lead-in kind, the route steps to take first, and kinds
 * that replace the final one on win_mode 31 or while the row is not visited. lead_in_routes says
 * which kind follows once a lead-in ends, with steps before and after. engine_routes names the
 * kinds behind the engine's own commands. A screen with a lead-in therefore passes through both
 * tables: its opener row picks the lead-in, then the matching route picks what opens after it.
 */
#include "engine/dispatch_tables.h"

#include "engine/screen_names.h"

// Built once, on the first call, as a function-local static and returned by reference, so it stays
// valid for the rest of the run. Trailing arguments fill OpenerRow's constructor in order:
// lead-in, steps, win31 kind, unvisited kind. An empty string stands for none, so row 4 passes ""
// to reach its steps and row 50 passes "" twice to reach its unvisited kind.
const std::vector<OpenerRow>& opener_table() {
    // Traced for row 10: with intro_played 0, a slideaudio_lista row opens slide_audio, and when
    // that ends the slide_audio route for slideaudio_lista opens scheda_lista. With intro_played
    // 1, scheda_lista opens at once. Row 13 opens menu_icone instead of panorama when win_mode is
    // 31. Rows 25, 32, 34 and 44 list kind names (kind::menunoroll, kind::panorama, kind::mappa,
    // kind::menu) among their keys, matched like any layout key.
    static const std::vector<OpenerRow> table = {
        /* 1 */ {{layout::testo_icone_lista}, kind::scheda_testo_iconeimg},
        /* 2 */ {{layout::video_menuroll}, kind::menu, kind::sigla_video},
        /* 3 */ {{layout::testo_menupadre, layout::testo_menunonno, layout::testo_menubisnonno}, kind::scheda_testoimg},
        /* 4 */
        {{layout::videoaudio_panorama_menu, layout::videoaudio_panorama_menupadre,
          layout::videoaudio_panorama_menunonno, layout::videoaudio_panorama_menubisnonno},
         kind::panorama,
         "",
         kKeepViewer | kIntroPlayed},
        /* 5 */ {{layout::videoaudio_menunonno, layout::videoaudio_menupadre}, kind::scheda_video, "", kKeepViewer},
        /* 6 */ {{layout::videofull_menu}, kind::scheda_videomenu},
        /* 7 */ {{layout::testo_sfd}, kind::scheda_testoimg},
        /* 8 */ {{layout::menu_lista, layout::menu_lista_testo, layout::menudoppio_testo}, kind::menu},
        /* 9 */ {{layout::testomultiplo}, kind::scheda_testi_multipli},
        /* 10 */ {{layout::slideaudio_lista}, kind::scheda_lista, kind::slide_audio},
        /* 11 */ {{layout::lista}, kind::scheda_lista},
        /* 12 */ {{layout::Videoaudio_menurighe}, kind::menu, kind::sigla_video},
        /* 13 */ {{layout::videoaudio_panorama}, kind::panorama, kind::scheda_video, kStepNone, kind::menu_icone},
        /* 14 */ {{layout::Brund_mappamenuicone}, kind::menu_icone, kind::sigla_video},
        /* 15 */ {{layout::slideaudio_mappa, layout::slideaudio_mappa_rollunico}, kind::mappa, kind::slide_audio},
        /* 16 */ {{layout::mezzoslide_menunoroll_dida}, kind::slidemezzo_menunoroll},
        /* 17 */ {{layout::slide_menunoroll_dida}, kind::menunoroll, kind::slide_audio},
        /* 18 */ {{layout::menu_zoomroll}, kind::menu_zoomroll, "", kZoomLeftZeroUnlessKept},
        /* 19 */ {{layout::menurighe_animazione, layout::menurighe_didaroll}, kind::menu},
        /* 20 */
        {{layout::slide_menunoroll_menuroll, layout::slide_menunoroll_menuroll_animazione},
         kind::menunoroll_menuroll,
         kind::slide_audio},
        /* 21 */ {{layout::menunoroll_menuroll, layout::menunoroll_menuroll_animazione}, kind::menunoroll_menuroll},
        /* 22 */ {{layout::testo_img_approfondimento}, kind::scheda_testoimg, "", kPictureIndexFirst},
        /* 23 */ {{layout::videoaudio_img_icone}, kind::videoaudio_icone},
        /* 24 */ {{layout::slide_img_icone}, kind::scheda_menu_img, kind::slide_img_icone, kPictureIndexOnFinal},
        /* 25 */ {{kind::menunoroll, layout::menunoroll_dida, layout::menunoroll_dida_icoaudio}, kind::menunoroll},
        /* 26 */ {{layout::testo_img_citazioni}, kind::scheda_testoimgcitazioni, "", kPictureIndexFirst},
        /* 27 */ {{layout::menuvideo}, kind::menu_icone, kind::sigla_video},
        /* 28 */ {{layout::menuicone}, kind::menu_icone},
        /* 29 */
        {{layout::video, layout::videofull, layout::video_testopadre, layout::video_pulsanti,
          layout::menu_video_pulsanti},
         kind::scheda_video},
        /* 30 */ {{layout::slideaudio_menuicone}, kind::menu_icone, kind::slide_audio},
        /* 31 */ {{layout::slide_panorama}, kind::panorama, kind::slide_audio, kStepNone, kind::menu_icone},
        /* 32 */ {{kind::panorama, layout::panorama_menu, layout::panorama_menupadre}, kind::panorama},
        /* 33 */
        {{layout::slide_testodoppio_img}, kind::scheda_doppiotestoimg, kind::slide_audio, kPictureIndexOnFinal},
        /* 34 */ {{layout::mappa_castello_video, kind::mappa, layout::mappa_rollunico}, kind::mappa},
        /* 35 */ {{layout::slideaudio_menunoroll_didagabbia}, kind::menunoroll, kind::slide_audio},
        /* 36 */ {{layout::slide_menu, layout::slide_menu_animazione}, kind::menu, kind::slide_noaudio},
        /* 37 */
        {{layout::slideaudio_menu_didaroll_testo, layout::slideaudio_menu_didaroll_testo_scorrimento,
          layout::slideaudio_menu, layout::slideaudio_menu_didaroll, layout::slideaudio_menu_didaroll_scorrimento},
         kind::menu,
         kind::slide_audio,
         kZoomLeftZero},
        /* 38 */ {{layout::slide}, kind::slide_audio},
        /* 39 */
        {{layout::slide_testo_img_sfd, layout::slide_testounico_img_sfd},
         kind::scheda_testoimg,
         kind::slide_audio,
         kPictureIndexOnFinal},
        /* 40 */ {{layout::slide_video_testo_img}, kind::scheda_videotestoimg, kind::slide_audio},
        /* 41 */ {{layout::slide_videoaudio_testo_img}, kind::scheda_videoaudiotestoimg, kind::slide_audio},
        /* 42 */ {{layout::Brund_menu}, kind::menu_icone, kind::sigla_video},
        /* 43 */
        {{layout::menurighe, layout::menu_didaroll_scorrimento, layout::menuroll}, kind::menu, "", kZoomLeftZero},
        /* 44 */ {{kind::menu}, kind::menu_icone},
        /* 45 */
        {{layout::testo_img, layout::testo_img_sfd, layout::testo_img_lista, layout::testo, layout::testo_lista,
          layout::testo_lista2, layout::testo_img_audioicona},
         kind::scheda_testoimg,
         "",
         kPictureIndexFirst},
        /* 46 */ {{layout::video_testo_img_sfd}, kind::scheda_videotestoimg, "", kPictureIndexFirst},
        /* 47 */ {{layout::videoaudioicona_testo_img}, kind::scheda_testoimg, "", kPictureIndexFirst},
        /* 48 */
        {{layout::videoaudio_testo_img_sfd, layout::videoaudiotesto_testo_img_sfd, layout::videoaudio_testo_img,
          layout::videoaudiotesto_testo_img},
         kind::scheda_videoaudiotestoimg},
        /* 49 */ {{layout::video_testo_img}, kind::scheda_videotestoimg},
        /* 50 */
        {{layout::testo_img_audio}, kind::scheda_testoimg, "", kPictureIndexFirst, "", kind::scheda_audiotestoimg},
        /* 51 */
        {{layout::slide_testo_img, layout::slide_testounico_img},
         kind::scheda_testoimg,
         kind::slide_audio,
         kPictureIndexFirst},
        /* 52 */ {{layout::slide_testo_icone}, kind::scheda_testoicone, kind::slide_audio},
    };
    // Rows 24, 33 and 39 set picture_index only on the way to the final kind, so a lead-in keeps
    // the index it had. Rows 22, 26, 45, 46, 47, 50 and 51 set it before a lead-in too. Rows 48
    // and 49 leave it as it is.
    return table;
}

// Built once like opener_table. Each route pairs a lead-in kind with keys of opener rows that name
// that lead-in, and its opens repeats those rows' final kind. For example, slide_panorama with
// slide_audio opens panorama, as row 31 does, so the two tables change together.
const std::vector<LeadInRoute>& lead_in_routes() {
    // Route steps mirror the opener rows' steps for the final kind. The slideaudio_menu family
    // carries kZoomLeftZero as row 37 does, and slide_testodoppio_img and the slide_testo_img
    // family set picture_index before their card opens, as rows 33, 39 and 51 do on the final
    // kind. The sigla_video route for Brund_menu, menuvideo and Brund_mappamenuicone sets
    // intro_played and keep_mode := keep::viewer before menu_icone opens, and its after field puts
    // keep_mode back to 0.
    static const std::vector<LeadInRoute> table = {
        // After a slide show with narration.
        {kind::slide_audio, {layout::slideaudio_lista}, kStepNone, kind::scheda_lista},
        {kind::slide_audio, {layout::slideaudio_mappa, layout::slideaudio_mappa_rollunico}, kStepNone, kind::mappa},
        {kind::slide_audio, {layout::slide_menunoroll_dida}, kStepNone, kind::menunoroll},
        {kind::slide_audio, {layout::slide_panorama}, kStepNone, kind::panorama},
        {kind::slide_audio, {layout::slideaudio_menuicone}, kIntroPlayed, kind::menu_icone},
        {kind::slide_audio, {layout::slide_video_testo_img}, kStepNone, kind::scheda_videotestoimg},
        {kind::slide_audio,
         {layout::slideaudio_menu_didaroll_testo, layout::slideaudio_menu_didaroll_testo_scorrimento,
          layout::slideaudio_menu, layout::slideaudio_menu_didaroll, layout::slideaudio_menu_didaroll_scorrimento},
         kZoomLeftZero,
         kind::menu},
        {kind::slide_audio, {layout::slideaudio_menunoroll_didagabbia}, kStepNone, kind::menunoroll},
        {kind::slide_audio, {layout::slide_videoaudio_testo_img}, kStepNone, kind::scheda_videoaudiotestoimg},
        {kind::slide_audio, {layout::slide_testodoppio_img}, kPictureIndexFirst, kind::scheda_doppiotestoimg},
        {kind::slide_audio,
         {layout::slide_testo_img_sfd, layout::slide_testounico_img_sfd, layout::slide_testo_img,
          layout::slide_testounico_img},
         kPictureIndexFirst,
         kind::scheda_testoimg},
        {kind::slide_audio, {layout::slide_testo_icone}, kStepNone, kind::scheda_testoicone},
        {kind::slide_audio, {layout::slide}, kStepNone, ""},  // a plain slide show returns where it came from
        {kind::slide_audio,
         {layout::slide_menunoroll_menuroll, layout::slide_menunoroll_menuroll_animazione},
         kStepNone,
         kind::menunoroll_menuroll},
        // After a slide show without narration.
        {kind::slide_noaudio, {layout::slide_menu, layout::slide_menu_animazione}, kStepNone, kind::menu},
        // After a lead-in video.
        {kind::sigla_video, {layout::video_menuroll}, kStepNone, kind::menu},
        {kind::sigla_video,
         {layout::Brund_menu, layout::menuvideo, layout::Brund_mappamenuicone},
         kIntroPlayed | kKeepModeOn,
         kind::menu_icone,
         kKeepModeOff},
        {kind::sigla_video, {layout::Videoaudio_menurighe}, kStepNone, kind::menu},
    };
    return table;
}

// A single static set of kind names, built once like the tables and returned by reference. The
// designated initializers keep each field paired with its kind, whatever the order of
// EngineRoutes' members.
const EngineRoutes& engine_routes() {
    static const EngineRoutes routes = {
        .main_menu = kind::mainmenu,
        .world_map = kind::mondo,
        .index = kind::indice,
        .music_choice = kind::scelta_musica,
    };
    return routes;
}
