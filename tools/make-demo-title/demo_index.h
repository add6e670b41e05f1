#pragma once
// The demo's index tree and search corpus.
//
// write_demo_index(db_path, media, error) runs after the database and the
// texts are written: it appends a section "Guida alle regioni" of 221 rows
// (20 regions, 5 towns each, one detail page under each town; levels 0 to 3)
// to table indice, shown only in the index list (tendina 0, so the curtain
// menus and the album tree keep their rows), writes their texts, then writes
// media/utility/indice.tls from table indice in contatore order (data value =
// salto; picture 0, the album icon, on the leaves that open a card, 1
// elsewhere) and media/text/vundrel.txt with the corpus writer.
#include <string>

namespace demo {

bool write_demo_index(const std::string& db_path, const std::string& media, std::string& error);

}  // namespace demo
