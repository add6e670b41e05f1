/*
 * Builds the title's miravo.ini. demo_ini_values gathers its key/value pairs, mostly fixed Italian
 * texts and flags. The help page count and the video, card clip and panorama box positions come
 * from shared constants, so the INI follows them when they change. write_demo_ini turns the pairs
 * into one [parameters] section.
 */
#include "demo_ini.h"

#include "demo_files.h"
#include "demo_panorama.h"
#include "demo_video_screens.h"

namespace demo {

std::vector<std::pair<std::string, std::string>> demo_ini_values() {
    // Converted to text once so that every value in the list is a string.
    const std::string help_pages = std::to_string(kHelpPageCount);
    // Texts are kept to plain ASCII so that they read the same in any 8-bit code page.
    return {
        {"pictures", kMediaFolder},
        {"data", kDataFolder},
        {"messaggio", "Inserire il CD-ROM della Guida d'Italia nel lettore e premere OK."},
        {"messaggio_stampante_a", "Impossibile stampare."},
        {"messaggio_stampante_b", "Controllare che la stampante sia accesa e collegata."},
        {"mappe", "mappa\\"},
        {"messaggio 256a", "La Guida d'Italia non funziona con uno schermo a 256 colori."},
        {"messaggio 256b", "Impostare lo schermo a migliaia di colori e riavviare la guida."},
        {"database", kDatabaseName},
        {"aiuto", "Aiuto"},
        {"indietro", "Indietro"},
        {"uscita", "Uscita"},
        {"menu", "Menu"},
        {"indici", "Indice"},
        {"copia", "Copia"},
        {"stampa", "Stampa"},
        {"titolo", "Guida d'Italia"},
        {"win", "0"},
        {"audio", "0"},
        {"pagine_help", help_pages},
        {"x_video", std::to_string(kVideoX)},
        {"y_video", std::to_string(kVideoY)},
        {"x_video_scheda", std::to_string(kCardClipX)},
        {"y_video_scheda", std::to_string(kCardClipY)},
        {"x_video_sigla", "160"},
        {"y_video_sigla", "120"},
        {"x_video_intro", "160"},
        {"y_video_intro", "120"},
        {"musica", "Musica"},
        {"cancella", "Cancella"},
        {"reset", "Ripristina"},
        {"xpan", std::to_string(kPanoramaBoxX)},
        {"ypan", std::to_string(kPanoramaBoxY)},
        {"apan", std::to_string(kPanoramaBoxH)},
        {"lpan", std::to_string(kPanoramaBoxW)},
        {"l_indice", "300"},
        {"miaversione", "1"},
        {"fast", "0"},
        {"quib", "1"},
        {"copyright", "2025 Guida d'Italia, edizione dimostrativa"},
    };
}

bool write_demo_ini(const std::string& folder, std::string& error) {
    std::string text = "[parameters]\n";
    // One "key=value" line per pair, in the vector's order; for example, the first two lines are
    // "pictures=media\" and "data=data\".
    for (const auto& [key, value] : demo_ini_values()) text += key + '=' + value + '\n';
    // Returns write_bytes's result, so its failure and message go straight to the caller.
    return write_bytes(folder + "/miravo.ini", text, error);
}

}  // namespace demo
